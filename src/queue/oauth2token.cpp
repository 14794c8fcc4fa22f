#include "queue/oauth2token.h"

#include "platform/error.h"
#include "platform/readablefile.h"
#include "queue/curleasy.h"
#include "queue/deliveryfailure.h"
#include "queue/oneline.h"
#include "queue/trustedauthorities.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace tresvia {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// An answer is a few hundred bytes; anything far larger is no token endpoint's.
constexpr qsizetype kLargestAnswer = 1 << 20;
// A token is renewed this long before it expires, so that it does not expire mid-conversation.
constexpr auto kRenewalMargin = std::chrono::seconds(60);
// However long an endpoint says its token lasts, it is asked again a day later at the latest.
constexpr double kLongestLifetimeSeconds = 24 * 60 * 60;

using Kind = DeliveryFailure::Kind;

struct Answer {
    long status = 0;
    QByteArray body;
};

size_t collectBody(char* data, size_t size, size_t count, void* answer) {
    QByteArray& body = static_cast<Answer*>(answer)->body;
    const auto bytes = static_cast<qsizetype>(size * count);
    if (body.size() + bytes > kLargestAnswer) return 0;  // ends the transfer with an error
    body.append(data, bytes);
    return size * count;
}

// Values of a form body, each encoded whole: a secret with "&" or "=" stays one value.
QByteArray formBody(const QList<QPair<QString, QString>>& fields) {
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

DeliveryFailure unobtainable(const QString& url, const QString& reason, Kind kind) {
    return DeliveryFailure(QStringLiteral("No se pudo obtener el token de acceso de %1: %2").arg(url, reason), reason, kind);
}

DeliveryFailure timeLimitReached(const QString& url, const SmtpServer& trust) {
    return unobtainable(url, QStringLiteral("se superó el límite de %1 s (LIMITE_SMTP_S)").arg(trust.timeLimitSeconds),
                        Kind::Passing);
}

Answer post(const QString& url, const QByteArray& body, const SmtpServer& trust, Deadline deadline) {
    const AuthorityStore authorities = TrustedAuthorities(trust);
    const CurlEasy easy = NewCurlEasy();
    CURL* curl = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Answer answer;
    SetCurlOption(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    SetCurlOption(curl, CURLOPT_NOSIGNAL, 1L);
    // The secret goes to this URL and nowhere else: no other scheme, no redirect.
    SetCurlOption(curl, CURLOPT_PROTOCOLS_STR, "https");
    SetCurlOption(curl, CURLOPT_FOLLOWLOCATION, 0L);
    SetCurlOption(curl, CURLOPT_URL, url.toUtf8().constData());
    // The row's time limit covers the token as well as the conversation it is for.
    if (!LimitTransfer(curl, deadline, kConnectTimeoutSeconds)) throw timeLimitReached(url, trust);
    UseAuthorities(curl, authorities);
    SetCurlOption(curl, CURLOPT_POSTFIELDS, body.constData());
    SetCurlOption(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    CurlList headers;
    AppendToCurlList(headers, QStringLiteral("Accept: application/json"));
    SetCurlOption(curl, CURLOPT_HTTPHEADER, headers.get());
    SetCurlOption(curl, CURLOPT_WRITEFUNCTION, collectBody);
    SetCurlOption(curl, CURLOPT_WRITEDATA, &answer);

    const CURLcode result = curl_easy_perform(curl);
    if (DeadlineReached(result, deadline)) throw timeLimitReached(url, trust);
    // An endpoint unreachable or gone silent is an outage that passes, as a mail server's is.
    if (result != CURLE_OK)
        throw unobtainable(url, CurlFailureText(errorBuffer, result),
                           IsPassingCurlFailure(result) ? Kind::Passing : Kind::Lasting);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

// The endpoint's own words may echo what it was sent; the secrets never reach the log.
QString withSecretsMasked(QString text, const QStringList& secrets) {
    for (const QString& secret : secrets)
        if (!secret.isEmpty()) text.replace(secret, QStringLiteral("****"));
    return text;
}

// The endpoint's own refusals of the client, its grant or its scope stay until the operator
// mends the settings; an outage it owns up to (5xx, too many requests, "try later") passes.
Kind refusalKind(long status, const QString& code) {
    static const QStringList lasting{QStringLiteral("invalid_client"), QStringLiteral("invalid_grant"),
                                     QStringLiteral("invalid_scope"), QStringLiteral("unauthorized_client")};
    static const QStringList passing{QStringLiteral("temporarily_unavailable"), QStringLiteral("server_error")};
    if (lasting.contains(code)) return Kind::Lasting;
    return status >= 500 || status == 429 || passing.contains(code) ? Kind::Passing : Kind::Lasting;
}

DeliveryFailure refusal(const QString& url, const Answer& answer, const QStringList& secrets) {
    const QJsonObject json = QJsonDocument::fromJson(answer.body).object();
    const QString code = OneLine(json.value(u"error").toString());
    const Kind kind = refusalKind(answer.status, code);
    if (code.isEmpty()) {
        const QString reason = QStringLiteral("El servidor de tokens %1 respondió HTTP %2 sin un error de OAuth 2.0")
                                   .arg(url)
                                   .arg(answer.status);
        return DeliveryFailure(reason, reason, kind);
    }
    const QString description = OneLine(json.value(u"error_description").toString());
    const QString text = withSecretsMasked(description.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(code, description), secrets);
    return DeliveryFailure(QStringLiteral("El servidor de tokens %1 rechazó la petición: %2").arg(url, text), text, kind);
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

// The kept refresh token names the credential it descends from, so that a credential the
// operator replaces wins over a token kept from the old one.
QByteArray credentialDigest(const QString& refreshToken) {
    return QCryptographicHash::hash(refreshToken.toUtf8(), QCryptographicHash::Sha256).toHex();
}

}  // namespace

OAuth2Token::OAuth2Token(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

QString OAuth2Token::accessToken(const OAuth2Settings& settings, const SmtpServer& trust, const Log& log,
                                 Deadline deadline) {
    if (!token_.isEmpty() && now_() < renewAt_) return token_;
    token_.clear();

    const QString refresh = refreshToken(settings, log);
    QList<QPair<QString, QString>> fields;
    if (refresh.isEmpty()) {
        fields = {{QStringLiteral("grant_type"), QStringLiteral("client_credentials")},
                  {QStringLiteral("client_id"), settings.clientId},
                  {QStringLiteral("client_secret"), settings.clientSecret},
                  {QStringLiteral("scope"), settings.scope}};
    } else {
        fields = {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                  {QStringLiteral("client_id"), settings.clientId},
                  {QStringLiteral("client_secret"), settings.clientSecret},
                  {QStringLiteral("refresh_token"), refresh}};
        if (!settings.scope.isEmpty()) fields.append({QStringLiteral("scope"), settings.scope});
    }
    const QStringList secrets{settings.clientSecret, settings.refreshToken, refresh};
    const Answer answer = post(settings.tokenUrl, formBody(fields), trust, deadline);
    if (answer.status != 200) throw refusal(settings.tokenUrl, answer, secrets);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw malformed(settings.tokenUrl, QStringLiteral("no es un objeto JSON"));
    const QJsonObject json = document.object();
    const QString token = json.value(u"access_token").toString();
    if (token.isEmpty()) throw malformed(settings.tokenUrl, QStringLiteral("falta access_token"));
    if (!isTokenText(token)) throw malformed(settings.tokenUrl, QStringLiteral("access_token contiene caracteres no válidos"));
    const QString type = json.value(u"token_type").toString(QStringLiteral("Bearer"));
    if (type.compare(u"Bearer", Qt::CaseInsensitive) != 0)
        throw malformed(settings.tokenUrl, QStringLiteral("token_type no es Bearer"));
    const qint64 lifetime = expiresIn(json.value(u"expires_in"), settings.tokenUrl);

    const QString rotated = json.value(u"refresh_token").toString();
    if (!refresh.isEmpty() && !rotated.isEmpty() && rotated != refresh) keepRotatedRefreshToken(settings, rotated, log);
    token_ = token;
    // Without a lifetime, or one shorter than the margin, the token serves this message only.
    renewAt_ = now_() + std::chrono::seconds(std::max<qint64>(lifetime, 0)) - kRenewalMargin;
    return token_;
}

void OAuth2Token::discard() { token_.clear(); }

QString OAuth2Token::refreshToken(const OAuth2Settings& settings, const Log& log) {
    if (refreshTokenLoaded_ || settings.refreshToken.isEmpty() || settings.refreshTokenFile.isEmpty())
        return refreshToken_.isEmpty() ? settings.refreshToken : refreshToken_;
    refreshTokenLoaded_ = true;
    QFile file(settings.refreshTokenFile);
    if (!file.exists()) return settings.refreshToken;
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("No se pudo leer el token de refresco guardado en %1: %2; se usa la credencial OAUTH2_REFRESCO")
                .arg(settings.refreshTokenFile, file.errorString()));
        return settings.refreshToken;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Kept from another credential: the operator has given a new one since.
    if (lines.size() < 2 || lines[0] != credentialDigest(settings.refreshToken) || lines[1].isEmpty())
        return settings.refreshToken;
    refreshToken_ = QString::fromUtf8(lines[1]);
    return refreshToken_;
}

void OAuth2Token::keepRotatedRefreshToken(const OAuth2Settings& settings, const QString& rotated, const Log& log) {
    refreshToken_ = rotated;
    refreshTokenLoaded_ = true;
    if (settings.refreshTokenFile.isEmpty()) {
        if (!warnedUnkept_)
            log(QStringLiteral("El servidor de tokens renovó el token de refresco: se usa en esta ejecución, pero no se "
                               "guarda (OAUTH2_GUARDAR_REFRESCO) y el de la credencial OAUTH2_REFRESCO puede caducar"));
        warnedUnkept_ = true;
        return;
    }
    const QString failure = WritePrivateFile(settings.refreshTokenFile,
                                             credentialDigest(settings.refreshToken) + '\n' + rotated.toUtf8() + '\n');
    if (!failure.isEmpty())
        log(QStringLiteral("No se pudo guardar el token de refresco renovado en %1: %2; se usa en esta ejecución y el "
                           "guardado puede caducar")
                .arg(settings.refreshTokenFile, failure));
}

}  // namespace tresvia
