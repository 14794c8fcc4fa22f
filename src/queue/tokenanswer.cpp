#include "queue/tokenanswer.h"

#include "queue/oneline.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tresvia {
namespace {

constexpr auto kRenewalMargin = std::chrono::seconds(60);

// The endpoint's own words may echo what it was sent; the secrets never reach the log.
QString withSecretsMasked(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("****"));
    return text;
}

Error malformed(const QString& url, const QString& reason) {
    return Error(QStringLiteral("Respuesta no válida del servidor de tokens %1: %2").arg(url, reason));
}

// The token goes into the XOAUTH2 string between \x01 separators: visible ASCII only.
bool isTokenText(const QString& token) {
    if (token.isEmpty()) return false;
    for (const QChar c : token)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
    return true;
}

// However long an endpoint says its token lasts, it is asked again a day later at the latest;
// a day is also a figure the renewal clock counts from any moment.
constexpr double kLongestLifetimeSeconds = 24 * 60 * 60;

// Whole seconds the token lasts (a fraction rounded down, at most a day); -1 when the answer
// does not say or gives less than nothing, and the token serves this message only. Some
// endpoints send the number as text.
qint64 expiresIn(const QJsonValue& value, const QString& url) {
    if (value.isUndefined() || value.isNull()) return -1;
    bool ok = value.isDouble();
    double seconds = value.toDouble();
    if (value.isString()) seconds = value.toString().trimmed().toDouble(&ok);
    if (!ok || std::isnan(seconds)) throw malformed(url, QStringLiteral("expires_in no es un número de segundos"));
    if (seconds < 0) return -1;
    return static_cast<qint64>(std::floor(std::min(seconds, kLongestLifetimeSeconds)));
}

using Kind = DeliveryFailure::Kind;

// The endpoint's own refusals of the client, its grant or its scope stay until the operator
// mends the settings; an outage it owns up to (5xx, too many requests, "try later") passes.
Kind refusalKind(long status, const QString& code) {
    static const QStringList lasting{QStringLiteral("invalid_client"), QStringLiteral("invalid_grant"),
                                     QStringLiteral("invalid_scope"), QStringLiteral("unauthorized_client")};
    static const QStringList passing{QStringLiteral("temporarily_unavailable"), QStringLiteral("server_error")};
    if (lasting.contains(code)) return Kind::Lasting;
    return status >= 500 || status == 429 || passing.contains(code) ? Kind::Passing : Kind::Lasting;
}

}  // namespace

TokenAnswer ReadTokenAnswer(const QByteArray& body, const QString& url) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw malformed(url, QStringLiteral("no es un objeto JSON"));
    const QJsonObject json = document.object();
    TokenAnswer answer;
    answer.accessToken = json.value(u"access_token").toString();
    if (answer.accessToken.isEmpty()) throw malformed(url, QStringLiteral("falta access_token"));
    if (!isTokenText(answer.accessToken))
        throw malformed(url, QStringLiteral("access_token contiene caracteres no válidos"));
    const QString type = json.value(u"token_type").toString(QStringLiteral("Bearer"));
    if (type.compare(u"Bearer", Qt::CaseInsensitive) != 0) throw malformed(url, QStringLiteral("token_type no es Bearer"));
    answer.lifetime = expiresIn(json.value(u"expires_in"), url);
    answer.refreshToken = json.value(u"refresh_token").toString();
    return answer;
}

std::chrono::steady_clock::time_point TokenAnswer::renewalTime(std::chrono::steady_clock::time_point now) const {
    return now + std::chrono::seconds(std::max<qint64>(lifetime, 0)) - kRenewalMargin;
}

DeliveryFailure TokenRefusal(const QString& url, long status, const QByteArray& body, const QStringList& secrets) {
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    const QString code = OneLine(json.value(u"error").toString());
    const Kind kind = refusalKind(status, code);
    if (code.isEmpty()) {
        const QString reason =
            QStringLiteral("El servidor de tokens %1 respondió HTTP %2 sin un error de OAuth 2.0").arg(url).arg(status);
        return DeliveryFailure(reason, reason, kind);
    }
    const QString description = OneLine(json.value(u"error_description").toString());
    const QString text =
        withSecretsMasked(description.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, description), secrets);
    return DeliveryFailure(QStringLiteral("El servidor de tokens %1 rechazó la petición: %2").arg(url, text), text, kind);
}

}  // namespace tresvia
