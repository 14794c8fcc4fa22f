#include "queue/tokenanswer.h"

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

// Far beyond any endpoint's (an hour is usual), and short enough for the clock to count from
// any moment: a longer claim is read as this.
constexpr qint64 kLongestLifetime = 366 * 24 * 3600;

// Seconds the token lasts; -1 when the answer does not say. Some endpoints send it as text.
qint64 expiresIn(const QJsonValue& value, const QString& url) {
    if (value.isUndefined() || value.isNull()) return -1;
    const double number = value.toDouble();
    bool ok = value.isDouble() && number >= 0 && number == std::floor(number);
    qint64 seconds = ok ? static_cast<qint64>(std::min(number, double(kLongestLifetime))) : 0;
    if (value.isString()) seconds = value.toString().toLongLong(&ok);
    if (!ok || seconds < 0) throw malformed(url, QStringLiteral("expires_in no es un número de segundos"));
    return std::min(seconds, kLongestLifetime);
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

Error TokenRefusal(const QString& url, long status, const QByteArray& body, const QStringList& secrets) {
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    const QString code = json.value(u"error").toString();
    if (code.isEmpty())
        return Error(QStringLiteral("El servidor de tokens %1 respondió HTTP %2 sin un error de OAuth 2.0")
                         .arg(url)
                         .arg(status));
    const QString description = json.value(u"error_description").toString();
    const QString text = description.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, description);
    return Error(QStringLiteral("El servidor de tokens %1 rechazó la petición: %2").arg(url, withSecretsMasked(text, secrets)));
}

}  // namespace tresvia
