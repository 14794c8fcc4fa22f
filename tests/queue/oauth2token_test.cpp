#include "queue/oauth2token.h"

#include "platform/error.h"
#include "queue/deliveryfailure.h"
#include "support/mail/mailserver.h"
#include "support/mail/tokenendpoint.h"
#include "support/qstringprinting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::TokenEndpoint;
using tresvia::test::TokenEndpointOptions;

namespace {

const QString kScope = QStringLiteral("https://outlook.office365.com/.default");
const QString kRefresh = QStringLiteral("1//refresco&inicial=");

class AccessToken : public testing::Test {
protected:
    OAuth2Settings clientCredentials(const TokenEndpoint& endpoint) const {
        return {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret, kScope, {}, {}};
    }
    OAuth2Settings refreshGrant(const TokenEndpoint& endpoint) const {
        return {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret, {}, kRefresh, {}};
    }
    QString tokenFrom(OAuth2Token& token, const OAuth2Settings& settings) {
        return token.accessToken(settings, trust, [this](const QString& line) { log << line; },
                                 std::chrono::steady_clock::now() + std::chrono::seconds(trust.timeLimitSeconds));
    }
    // The error's text; `passing` tells whether it may pass by itself.
    QString errorOf(const OAuth2Settings& settings) {
        OAuth2Token token([this] { return now; });
        passing = false;
        try {
            tokenFrom(token, settings);
        } catch (const DeliveryFailure& failure) {
            passing = failure.passing();
            return failure.message();
        } catch (const Error& error) {
            return error.message();
        }
        return {};
    }
    bool passing = false;

    OAuth2Token::Clock::time_point now{};
    SmtpServer trust{QStringLiteral("localhost"), 465, MailServer::caFile(), {}};
    QStringList log;
};

TEST_F(AccessToken, ClientCredentialsGrantSendsEveryValueFormEncoded) {
    TokenEndpoint endpoint({.scope = kScope});
    OAuth2Token token([this] { return now; });
    EXPECT_TRUE(tokenFrom(token, clientCredentials(endpoint)).startsWith("tok.1."));

    const auto requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, "/token");
    // The secret's "&", "=", "+" and "%20" arrive as they are: one field each.
    const QMap<QString, QStringList> expected{{"grant_type", {"client_credentials"}},
                                              {"client_id", {TokenEndpoint::kClient}},
                                              {"client_secret", {TokenEndpoint::kSecret}},
                                              {"scope", {kScope}}};
    EXPECT_EQ(requests[0].fields, expected);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(AccessToken, IsKeptUntilAMinuteBeforeItExpiresAndAskedAgainWhenRefused) {
    TokenEndpoint endpoint({.scope = kScope, .expiresIn = 600});
    OAuth2Token token([this] { return now; });
    const QString first = tokenFrom(token, clientCredentials(endpoint));
    now += std::chrono::seconds(539);
    EXPECT_EQ(tokenFrom(token, clientCredentials(endpoint)), first);
    EXPECT_EQ(endpoint.requests().size(), 1);

    now += std::chrono::seconds(1);
    const QString second = tokenFrom(token, clientCredentials(endpoint));
    EXPECT_NE(second, first);
    EXPECT_EQ(endpoint.requests().size(), 2);

    token.discard();
    EXPECT_NE(tokenFrom(token, clientCredentials(endpoint)), second);
    EXPECT_EQ(endpoint.requests().size(), 3);
}

// However an endpoint writes how long its token lasts: a fraction is rounded down, less than
// nothing or nothing at all serves this message only, and no lifetime goes beyond a day.
TEST_F(AccessToken, TakesWhatAnEndpointSaysOfTheTokensLifetime) {
    struct Case {
        QString expiresIn;  // as JSON
        int keptSeconds;    // asked again this long after; 0: at once
    };
    const Case cases[] = {
        {"3600", 3540}, {"3599.5", 3539}, {"\"3600\"", 3540}, {"\" 3599.9 \"", 3539}, {"0", 0},
        {"-5", 0},      {"absent", 0},    {"null", 0},          {"1e300", 86340},        {"\"1e300\"", 86340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expiresIn.toStdString());
        TokenEndpoint endpoint({.scope = kScope, .expiresInJson = c.expiresIn});
        OAuth2Token token([this] { return now; });
        const QString first = tokenFrom(token, clientCredentials(endpoint));
        if (c.keptSeconds > 0) {
            now += std::chrono::seconds(c.keptSeconds - 1);
            EXPECT_EQ(tokenFrom(token, clientCredentials(endpoint)), first);
            EXPECT_EQ(endpoint.requests().size(), 1);
            now += std::chrono::seconds(1);
        }
        EXPECT_NE(tokenFrom(token, clientCredentials(endpoint)), first);
        EXPECT_EQ(endpoint.requests().size(), 2);
    }
}

TEST_F(AccessToken, RefreshTokenGrantUsesTheRefreshToken) {
    TokenEndpoint endpoint({.refreshToken = kRefresh});
    OAuth2Token token([this] { return now; });
    EXPECT_FALSE(tokenFrom(token, refreshGrant(endpoint)).isEmpty());
    const auto requests = endpoint.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].fields.value("grant_type"), QStringList{"refresh_token"});
    EXPECT_EQ(requests[0].fields.value("refresh_token"), QStringList{kRefresh});
    EXPECT_EQ(requests[0].fields.value("client_secret"), QStringList{TokenEndpoint::kSecret});
    EXPECT_FALSE(requests[0].fields.contains("scope"));
}

// A rotated refresh token replaces the old one for the run; kept in a file only when the
// operator allows it, and then only for the credential it descends from.
TEST_F(AccessToken, KeepsARotatedRefreshTokenOnlyWhereAllowed) {
    TokenEndpoint endpoint({.refreshToken = kRefresh, .rotate = true, .expiresIn = 0});
    OAuth2Settings settings = refreshGrant(endpoint);
    {
        OAuth2Token token([this] { return now; });
        tokenFrom(token, settings);
        tokenFrom(token, settings);
        tokenFrom(token, settings);
        ASSERT_EQ(endpoint.requests().size(), 3);
        EXPECT_EQ(endpoint.requests()[1].fields.value("refresh_token"), QStringList{"refresh-1"});
        EXPECT_EQ(endpoint.requests()[2].fields.value("refresh_token"), QStringList{"refresh-2"});
        // Once per run, and without the token.
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains("OAUTH2_REFRESCO puede caducar")) << log[0].toStdString();
        EXPECT_FALSE(log[0].contains("refresh-")) << log[0].toStdString();
    }

    QTemporaryDir base;
    settings.refreshTokenFile = QDir(base.path()).filePath("OAUTH2_REFRESCO");
    {
        OAuth2Token token([this] { return now; });
        tokenFrom(token, settings);  // the credential kRefresh, rotated to refresh-4
    }
    QFile kept(settings.refreshTokenFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(kept.readAll().endsWith("\nrefresh-4\n"));
    log.clear();
    {
        // The next start goes on from the kept token.
        OAuth2Token token([this] { return now; });
        tokenFrom(token, settings);
        EXPECT_EQ(endpoint.requests().last().fields.value("refresh_token"), QStringList{"refresh-4"});
    }
    {
        // A new credential from the operator wins over a token kept from the old one.
        OAuth2Settings renewed = settings;
        renewed.refreshToken = "refresh-5";
        OAuth2Token token([this] { return now; });
        tokenFrom(token, renewed);
        EXPECT_EQ(endpoint.requests().last().fields.value("refresh_token"), QStringList{"refresh-5"});
    }
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(AccessToken, ReportsWhatWentWrongWithoutASecret) {
    quint16 closedPort = 0;
    {
        TokenEndpoint gone;
        closedPort = QUrl(gone.url()).port();
    }
    // An outage passes, as a mail server's does; what the operator must mend does not.
    struct Case {
        const char* name;
        TokenEndpointOptions options;
        QString secret;
        QString error;
        bool passing;
    };
    const Case cases[] = {
        {"wrong secret", {.scope = kScope}, "otro&secreto", "rechazó la petición: invalid_client (Invalid client secret provided.)", false},
        {"client not allowed the grant", {.scope = kScope, .answer = "unauthorized-client"}, TokenEndpoint::kSecret,
         "rechazó la petición: unauthorized_client (The client may not use this grant.)", false},
        {"not JSON", {.scope = kScope, .answer = "not-json"}, TokenEndpoint::kSecret, "no es un objeto JSON", false},
        {"server error page", {.scope = kScope, .answer = "server-error"}, TokenEndpoint::kSecret, "respondió HTTP 503 sin un error de OAuth 2.0", true},
        {"temporarily unavailable", {.scope = kScope, .answer = "temporarily-unavailable"}, TokenEndpoint::kSecret,
         "rechazó la petición: temporarily_unavailable (The service is temporarily unavailable.)", true},
        {"server_error", {.scope = kScope, .answer = "server-error-json"}, TokenEndpoint::kSecret,
         "rechazó la petición: server_error (Internal error.)", true},
        // The endpoint's words on one line: a line break would forge log lines.
        {"description with line breaks", {.scope = kScope, .answer = "broken-description"}, TokenEndpoint::kSecret,
         "rechazó la petición: invalid_request (Bad request. Finalizo Empezo)", false},
        {"no access token", {.scope = kScope, .answer = "no-token"}, TokenEndpoint::kSecret, "falta access_token", false},
        {"expiry not a number", {.scope = kScope, .answer = "bad-expiry"}, TokenEndpoint::kSecret, "expires_in no es un número", false},
        {"token with control characters", {.scope = kScope, .answer = "bad-token"}, TokenEndpoint::kSecret, "access_token contiene caracteres no válidos", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TokenEndpoint endpoint(c.options);
        OAuth2Settings settings = clientCredentials(endpoint);
        settings.clientSecret = c.secret;
        const QString error = errorOf(settings);
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_FALSE(error.contains(u'\n') || error.contains(u'\r')) << error.toStdString();
        EXPECT_EQ(passing, c.passing);
        EXPECT_TRUE(error.contains(endpoint.url())) << error.toStdString();
        EXPECT_FALSE(error.contains(c.secret)) << error.toStdString();
        EXPECT_FALSE(error.contains("tok.")) << error.toStdString();
    }

    TokenEndpoint endpoint({.scope = kScope});
    OAuth2Settings down = clientCredentials(endpoint);
    down.tokenUrl = QStringLiteral("https://localhost:%1/token").arg(closedPort);
    EXPECT_TRUE(errorOf(down).startsWith("No se pudo obtener el token de acceso de " + down.tokenUrl + ": "));
    EXPECT_TRUE(passing) << "an endpoint unreachable";

    // The endpoint's certificate is checked like the mail server's.
    trust.caBundle.clear();
    EXPECT_TRUE(errorOf(clientCredentials(endpoint)).startsWith("No se pudo obtener el token de acceso"));
    EXPECT_FALSE(passing) << "an endpoint not trusted";
    EXPECT_TRUE(endpoint.requests().isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

}  // namespace
