/*
 * Starts the token endpoint script over HTTPS with the shared test certificates and a fresh
 * temporary folder where the script records each request. The constructor turns
 * TokenEndpointOptions into command-line flags and blocks until the script reports its port. url()
 * builds the address from that port. requests() reads back the recorded files.
 */
#include "support/mail/tokenendpoint.h"

#include "support/mail/scriptserver.h"
#include "support/mail/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace tresvia::test {

// The record folder has to exist before the script starts, because its path is passed to the
// script as --folder.
TokenEndpoint::TokenEndpoint(TokenEndpointOptions options) {
    if (!folder_.isValid()) throw std::runtime_error("cannot create the token endpoint's record folder");
    const TestCertificates& certificates = testCertificates();
    // The certificate and key come from testCertificates(), so a client that trusts the test
    // authority accepts this endpoint.
    QStringList arguments{QStringLiteral("--cert"), certificates.serverCertificateFile,
                          QStringLiteral("--key-file"), certificates.serverKeyFile,
                          QStringLiteral("--folder"), folder_.path(),
                          QStringLiteral("--key"), QString::fromLatin1(kKey),
                          QStringLiteral("--client"), QString::fromLatin1(kClient),
                          QStringLiteral("--secret"), QString::fromLatin1(kSecret),
                          QStringLiteral("--expires-in"), QString::number(options.expiresIn),
                          QStringLiteral("--expired"), QString::number(options.bornExpired)};
    // Each optional flag is passed only when its option is non-empty, true or above zero, so a
    // default-built options object adds none of them.
    if (!options.scope.isEmpty()) arguments << QStringLiteral("--scope") << options.scope;
    if (!options.refreshToken.isEmpty()) arguments << QStringLiteral("--refresh") << options.refreshToken;
    if (options.rotate) arguments << QStringLiteral("--rotate");
    if (!options.answer.isEmpty()) arguments << QStringLiteral("--answer") << options.answer;
    if (options.spoiled > 0) arguments << QStringLiteral("--spoiled") << QString::number(options.spoiled);
    if (!options.expiresInJson.isEmpty()) arguments << QStringLiteral("--expires-in-json") << options.expiresInJson;
    if (options.delaySeconds > 0) arguments << QStringLiteral("--delay") << QString::number(options.delaySeconds);
    // ScriptServer's constructor returns only after the port line is read and throws otherwise, so
    // url() is usable from here on.
    process_ = std::make_unique<ScriptServer>(QStringLiteral(TRESVIA_TOKEN_ENDPOINT_SCRIPT), arguments);
}

TokenEndpoint::~TokenEndpoint() = default;

// Uses "localhost" rather than the address because the server certificate is issued for that name.
QString TokenEndpoint::url() const { return QStringLiteral("https://localhost:%1/token").arg(process_->port()); }

// Reads the files fresh on each call, so a later call also sees requests made since the previous
// one. The order comes from sorting the file names.
QList<TokenRequest> TokenEndpoint::requests() const {
    QList<TokenRequest> requests;
    const QDir folder(folder_.path());
    for (const QString& name : folder.entryList({QStringLiteral("request-*.json")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
        // A file that is not a JSON object yields an empty object, giving a request with an empty
        // path and no fields.
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        TokenRequest request{json[u"path"].toString(), {}};
        const QJsonObject fields = json[u"fields"].toObject();
        // Each field's value is expected as a JSON array. A non-string element is stored as an
        // empty string.
        for (auto field = fields.begin(); field != fields.end(); ++field)
            for (const QJsonValue& value : field.value().toArray()) request.fields[field.key()] << value.toString();
        requests << request;
    }
    return requests;
}

}  // namespace tresvia::test
