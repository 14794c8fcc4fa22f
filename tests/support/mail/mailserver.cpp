#include "support/mail/mailserver.h"

#include "support/mail/scriptserver.h"
#include "support/mail/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tresvia::test {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

QString textOrEmpty(const QJsonValue& value) { return value.isString() ? value.toString() : QString(); }

ReceivedPart readPart(const QJsonObject& json) {
    return {textOrEmpty(json[u"content_type"]),
            textOrEmpty(json[u"charset"]),
            textOrEmpty(json[u"filename"]),
            textOrEmpty(json[u"transfer_encoding"]),
            textOrEmpty(json[u"text"]),
            QByteArray::fromBase64(json[u"data"].toString().toLatin1())};
}

ReceivedMessage readMessage(const QString& jsonPath, const QString& rawPath) {
    const QJsonObject json = QJsonDocument::fromJson(readFile(jsonPath)).object();
    ReceivedMessage message;
    message.mailFrom = textOrEmpty(json[u"mail_from"]);
    for (const QJsonValue& recipient : json[u"rcpt_tos"].toArray()) message.recipients << recipient.toString();
    message.mechanism = textOrEmpty(json[u"mechanism"]);
    message.login = textOrEmpty(json[u"login"]);
    for (const QJsonValue& header : json[u"headers"].toArray())
        message.headers.append({header[0].toString(), header[1].toString()});
    message.date = QDateTime::fromString(textOrEmpty(json[u"date"]), Qt::ISODate);
    for (const QJsonValue& part : json[u"parts"].toArray()) message.parts << readPart(part.toObject());
    message.raw = readFile(rawPath);
    return message;
}

}  // namespace

QStringList ReceivedMessage::headerValues(const QString& name) const {
    QStringList values;
    for (const auto& [headerName, value] : headers)
        if (headerName.compare(name, Qt::CaseInsensitive) == 0) values << value;
    return values;
}

QString ReceivedMessage::header(const QString& name) const {
    const QStringList values = headerValues(name);
    EXPECT_LE(values.size(), 1) << "header " << name.toStdString() << " repeated";
    return values.value(0);
}

MailServer::MailServer(MailServerOptions options) {
    if (!folder_.isValid()) throw std::runtime_error("cannot create the mail record folder");
    const TestCertificates& certificates = testCertificates();
    QStringList arguments{QStringLiteral("--cert"), certificates.serverCertificateFile,
                          QStringLiteral("--key"), certificates.serverKeyFile,
                          QStringLiteral("--folder"), folder_.path(),
                          QStringLiteral("--user"), QString::fromLatin1(kUser),
                          QStringLiteral("--password"), QString::fromLatin1(kPassword)};
    for (const QString& recipient : options.refusedRecipients) arguments << QStringLiteral("--refuse") << recipient;
    if (!options.offerLogin) arguments << QStringLiteral("--no-login");
    if (!options.requireLogin) arguments << QStringLiteral("--open");
    if (options.tls == MailServerTls::StartTls) arguments << QStringLiteral("--tls") << QStringLiteral("starttls");
    if (options.tls == MailServerTls::None) arguments << QStringLiteral("--tls") << QStringLiteral("none");
    for (const QString& reply : options.mailReplies) arguments << QStringLiteral("--mail-reply") << reply;
    if (!options.tokenKey.isEmpty()) arguments << QStringLiteral("--token-key") << options.tokenKey;
    if (options.oauthOnly) arguments << QStringLiteral("--oauth-only");
    if (options.trickle) arguments << QStringLiteral("--trickle");
    for (const QString& reply : options.dataReplies) arguments << QStringLiteral("--data-reply") << reply;
    if (!options.mechanisms.isEmpty()) arguments << QStringLiteral("--mechanisms") << options.mechanisms.join(u',');
    process_ = std::make_unique<ScriptServer>(QStringLiteral(TRESVIA_MAIL_SERVER_SCRIPT), arguments);
}

// The server ends with its process.
MailServer::~MailServer() = default;

quint16 MailServer::port() const { return process_->port(); }

QString MailServer::caFile() { return testCertificates().caFile; }

QList<ReceivedMessage> MailServer::messages() const {
    QList<ReceivedMessage> messages;
    const QDir folder(folder_.path());
    const QStringList records = folder.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name);
    for (const QString& record : records) {
        QString raw = record;
        raw.replace(QStringLiteral(".json"), QStringLiteral(".eml"));
        messages << readMessage(folder.filePath(record), folder.filePath(raw));
    }
    return messages;
}

}  // namespace tresvia::test
