#include "queue/mailsubmission.h"

#include "platform/error.h"
#include "queue/deliveryfailure.h"
#include "queue/oauth2token.h"
#include "queue/smtpdelivery.h"
#include "support/mail/mailserver.h"
#include "support/mail/tokenendpoint.h"
#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::TokenEndpoint;
using tresvia::test::TokenEndpointOptions;

namespace {

const QString kScope = QStringLiteral("https://outlook.office365.com/.default");

MailMessage sampleMessage() {
    MailMessage message;
    message.date = QDateTime(QDate(2024, 1, 15), QTime(14, 30), Qt::OffsetFromUTC, -4 * 3600);
    message.from = QString::fromLatin1(MailServer::kUser);
    message.recipients = {"a@x.test"};
    message.subject = "Lista de Precio";
    message.bodyLine = "Archivo Lista.pdf en adjunto";
    return message;
}

MailSettings oauthSettings(const MailServer& server, const TokenEndpoint& endpoint) {
    MailSettings settings;
    settings.senderAddress = QString::fromLatin1(MailServer::kUser);
    settings.server = {QStringLiteral("localhost"), server.port(), MailServer::caFile(), {}};
    settings.authentication = SmtpAuthentication::OAuth2;
    settings.oauth2 = {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret, kScope, {}, {}};
    return settings;
}

class Submission : public testing::Test {
protected:
    void submit(const MailSettings& settings, OAuth2Token* token) {
        SubmitMessage(settings, token, [this](const QString& line) { log << line; }, sampleMessage());
    }
    // The error's text; `passing` tells whether the row would wait for another try.
    QString errorOf(const MailSettings& settings, OAuth2Token* token) {
        passing = false;
        try {
            submit(settings, token);
        } catch (const DeliveryFailure& failure) {
            passing = failure.passing();
            return failure.message();
        } catch (const Error& error) {
            return error.message();
        }
        return {};
    }
    QStringList log;
    bool passing = false;
};

// As Microsoft 365 takes it: STARTTLS, then XOAUTH2 with a client-credentials token.
TEST_F(Submission, LogsInWithXOAuth2AsTheSenderAndKeepsTheToken) {
    MailServer server({.tls = test::MailServerTls::StartTls, .tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.scope = kScope});
    OAuth2Token token;
    MailSettings settings = oauthSettings(server, endpoint);
    settings.server.tls = SmtpTls::StartTls;
    submit(settings, &token);
    submit(settings, &token);

    const auto received = server.messages();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].mechanism, "XOAUTH2");
    EXPECT_EQ(received[0].login, MailServer::kUser);
    EXPECT_EQ(endpoint.requests().size(), 1);
}

// The server refuses a token the endpoint still calls good: one new token, and no more.
TEST_F(Submission, AsksForOneNewTokenWhenTheServerRefusesIt) {
    struct Case {
        int bornExpired;
        bool delivered;
    };
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.bornExpired);
        MailServer server({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
        TokenEndpoint endpoint({.scope = kScope, .bornExpired = c.bornExpired});
        OAuth2Token token;
        const QString error = errorOf(oauthSettings(server, endpoint), &token);
        EXPECT_EQ(error.isEmpty(), c.delivered) << error.toStdString();
        EXPECT_EQ(server.messages().size(), c.delivered ? 1 : 0);
        EXPECT_EQ(endpoint.requests().size(), 2);
    }
}

// LIMITE_SMTP_S bounds the whole row: a slow token endpoint uses up the time of the conversation
// it is for, and of the second token and conversation after a refused token. An endpoint that
// slow is an outage that may pass: the row waits for another try.
TEST_F(Submission, KeepsTheTokenRequestsWithinTheTimeLimit) {
    struct Case {
        const char* name;
        double endpointDelay;
        int bornExpired;
        QString error;  // the start of it
    };
    const Case cases[] = {
        {"the token alone takes too long", 3, 0, "No se pudo obtener el token de acceso de "},
        {"the second token after a refused one", 1.2, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailServer server({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
        TokenEndpoint endpoint({.scope = kScope, .bornExpired = c.bornExpired, .delaySeconds = c.endpointDelay});
        MailSettings settings = oauthSettings(server, endpoint);
        settings.server.timeLimitSeconds = 2;
        OAuth2Token token;
        const QString error = errorOf(settings, &token);
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_TRUE(error.endsWith("superó el límite de 2 s (LIMITE_SMTP_S)")) << error.toStdString();
        EXPECT_TRUE(passing);
        EXPECT_TRUE(server.messages().isEmpty());
    }
}

TEST_F(Submission, NeverSendsWithSettingsThatHaveAProblem) {
    MailServer server;
    MailSettings settings;
    settings.senderAddress = QString::fromLatin1(MailServer::kUser);
    settings.senderPassword = QString::fromLatin1(MailServer::kPassword);
    settings.server = {QStringLiteral("localhost"), server.port(), MailServer::caFile(), {}};
    settings.problem = "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_CLIENTE";
    EXPECT_EQ(errorOf(settings, nullptr), settings.problem);
    EXPECT_TRUE(server.messages().isEmpty());
}

}  // namespace
