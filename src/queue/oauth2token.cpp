/*
 * Obtains the XOAUTH2 access token and caches it. accessToken returns the cached token until
 * renewAt_. Otherwise it picks a grant, posts a form through libcurl within the row's deadline and
 * reads the answer. The refresh token in effect comes from the settings, then from the kept file
 * (checked against a digest of that setting), then from whatever the endpoint rotated to.
 * refreshToken and keepRotatedRefreshToken share refreshToken_ and refreshTokenLoaded_ for this.
 * discard clears only the access token.
 */
#include "queue/oauth2token.h"

#include "platform/error.h"
#include "platform/readablefile.h"
#include "queue/curleasy.h"
#include "queue/deliveryfailure.h"
#include "queue/oneline.h"
#include "queue/tokenanswer.h"
#include "queue/trustedauthorities.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <algorithm>

namespace tresvia {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// An answer is a few hundred bytes; anything far larger is no token endpoint's.
constexpr qsizetype kLargestAnswer = 1 << 20;
using Kind = DeliveryFailure::Kind;

struct Answer {
    long status = 0;
    QByteArray body;
};

// This is the libcurl write callback. Returning less than size*count aborts the transfer. For
// example, with 1,048,000 bytes held, a 1,000-byte chunk makes 1,049,000, which is more than
// 1,048,576, so the transfer stops.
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
        // Both name and value are percent-encoded. A secret a&b=c is sent as a%26b%3Dc.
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
    // libcurl needs at least CURL_ERROR_SIZE bytes here, and they must live until perform returns.
    // The buffer is zero-filled so an untouched one reads as empty.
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
    // libcurl does not copy POSTFIELDS, so body must stay alive through curl_easy_perform. The
    // explicit size spares a strlen.
    SetCurlOption(curl, CURLOPT_POSTFIELDS, body.constData());
    SetCurlOption(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    CurlList headers;
    AppendToCurlList(headers, QStringLiteral("Accept: application/json"));
    SetCurlOption(curl, CURLOPT_HTTPHEADER, headers.get());
    SetCurlOption(curl, CURLOPT_WRITEFUNCTION, collectBody);
    SetCurlOption(curl, CURLOPT_WRITEDATA, &answer);

    const CURLcode result = curl_easy_perform(curl);
    // This is checked before the general failure, so a transfer cut short by the deadline reports
    // the time limit, not curl's own text.
    if (DeadlineReached(result, deadline)) throw timeLimitReached(url, trust);
    // An endpoint unreachable or gone silent is an outage that passes, as a mail server's is.
    if (result != CURLE_OK)
        throw unobtainable(url, CurlFailureText(errorBuffer, result),
                           IsPassingCurlFailure(result) ? Kind::Passing : Kind::Lasting);
    // Without CURLOPT_FAILONERROR, libcurl succeeds on 4xx and 5xx answers too, so the caller
    // judges the status.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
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
    // A token is used only while it is non-empty and before renewAt_. After discard() the next
    // call asks again, even inside that window.
    if (!token_.isEmpty() && now_() < renewAt_) return token_;
    // The token is cleared first so that a request failing below leaves no stale token for the
    // next call.
    token_.clear();

    const QString refresh = refreshToken(settings, log);
    QList<QPair<QString, QString>> fields;
    // With no refresh token in effect, the client-credentials grant is used, and it sends scope
    // even when scope is empty.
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
    // The configured and the effective refresh tokens are both listed, because they differ once a
    // kept or rotated one is in use.
    const QStringList secrets{settings.clientSecret, settings.refreshToken, refresh};
    const Answer answer = post(settings.tokenUrl, formBody(fields), trust, deadline);
    if (answer.status != 200) throw TokenRefusal(settings.tokenUrl, answer.status, answer.body, secrets);
    const TokenAnswer read = ReadTokenAnswer(answer.body, settings.tokenUrl);

    const QString& rotated = read.refreshToken;
    // Only a refresh grant can rotate a token. An absent or unchanged one leaves everything as it
    // was.
    if (!refresh.isEmpty() && !rotated.isEmpty() && rotated != refresh) keepRotatedRefreshToken(settings, rotated, log);
    token_ = read.accessToken;
    renewAt_ = read.renewalTime(now_());
    return token_;
}

void OAuth2Token::discard() { token_.clear(); }

// Returns the refresh token in effect; an empty result selects the client-credentials grant. The
// file is read at most once per object, and only when both a configured token and a file path are
// set.
QString OAuth2Token::refreshToken(const OAuth2Settings& settings, const Log& log) {
    if (refreshTokenLoaded_ || settings.refreshToken.isEmpty() || settings.refreshTokenFile.isEmpty())
        return refreshToken_.isEmpty() ? settings.refreshToken : refreshToken_;
    // This is set before reading, so a missing or unreadable file is not tried again.
    refreshTokenLoaded_ = true;
    QFile file(settings.refreshTokenFile);
    if (!file.exists()) return settings.refreshToken;
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("No se pudo leer el token de refresco guardado en %1: %2; se usa la credencial OAUTH2_REFRESCO")
                .arg(settings.refreshTokenFile, file.errorString()));
        return settings.refreshToken;
    }
    // keepRotatedRefreshToken writes the digest line, then the token line, then a newline. The
    // split leaves that newline as a third, empty entry.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Kept from another credential: the operator has given a new one since.
    if (lines.size() < 2 || lines[0] != credentialDigest(settings.refreshToken) || lines[1].isEmpty())
        return settings.refreshToken;
    refreshToken_ = QString::fromUtf8(lines[1]);
    return refreshToken_;
}

void OAuth2Token::keepRotatedRefreshToken(const OAuth2Settings& settings, const QString& rotated, const Log& log) {
    // The rotated token takes effect at once, whether or not it can be saved. The flag stops a
    // later call from reading the file back over it.
    refreshToken_ = rotated;
    refreshTokenLoaded_ = true;
    if (settings.refreshTokenFile.isEmpty()) {
        if (!warnedUnkept_)
            log(QStringLiteral("El servidor de tokens renovó el token de refresco: se usa en esta ejecución, pero no se "
                               "guarda (OAUTH2_GUARDAR_REFRESCO) y el de la credencial OAUTH2_REFRESCO puede caducar"));
        warnedUnkept_ = true;
        return;
    }
    // The file is keyed by the digest of the configured token, not of the rotated one. The next
    // start, reading the same setting, then recognizes the file.
    const QString failure = WritePrivateFile(settings.refreshTokenFile,
                                             credentialDigest(settings.refreshToken) + '\n' + rotated.toUtf8() + '\n');
    // A failed save is logged rather than thrown, so the access token just obtained is still
    // stored and returned.
    if (!failure.isEmpty())
        log(QStringLiteral("No se pudo guardar el token de refresco renovado en %1: %2; se usa en esta ejecución y el "
                           "guardado puede caducar")
                .arg(settings.refreshTokenFile, failure));
}

}  // namespace tresvia
