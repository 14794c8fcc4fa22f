// The access token the service logs in to the mail server with (XOAUTH2): asked of the
// provider's OAuth 2.0 token endpoint over HTTPS, with the client-credentials grant (Microsoft
// 365) or the refresh-token grant (Gmail), and kept in memory until shortly before it expires.
#pragma once

#include "queue/mailsettings.h"

#include <QString>
#include <chrono>
#include <functional>

namespace tresvia {

class OAuth2Token {
public:
    using Clock = std::chrono::steady_clock;
    using Log = std::function<void(const QString& line)>;

    explicit OAuth2Token(std::function<Clock::time_point()> now = Clock::now);

    // The token in hand while it has a minute left, else a new one from the endpoint named by
    // the settings, whose certificate is checked against the same authorities as the mail
    // server's, asked by the deadline. Throws DeliveryFailure with the endpoint's error and
    // description on one line, passing for an outage (the endpoint unreachable or silent, a 5xx
    // answer, "temporarily_unavailable", "server_error"); Error for a malformed answer. No text
    // it throws or logs holds the client secret, a refresh token or an access token.
    QString accessToken(const OAuth2Settings& settings, const SmtpServer& trust, const Log& log, Deadline deadline);

    // The server refused the token in hand: the next call asks for a new one.
    void discard();

private:
    QString refreshToken(const OAuth2Settings& settings, const Log& log);
    void keepRotatedRefreshToken(const OAuth2Settings& settings, const QString& rotated, const Log& log);

    std::function<Clock::time_point()> now_;
    QString token_;
    Clock::time_point renewAt_{};
    // The refresh token of this run once the settings' one is replaced: by the kept file at
    // the first grant, by the endpoint at any grant.
    QString refreshToken_;
    bool refreshTokenLoaded_ = false;
    bool warnedUnkept_ = false;
};

}  // namespace tresvia
