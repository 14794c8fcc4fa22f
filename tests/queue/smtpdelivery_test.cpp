#include "queue/smtpdelivery.h"

#include "platform/error.h"
#include "support/qstringprinting.h"
#include "support/mail/mailserver.h"

#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::MailServerOptions;

namespace {

// Another store than the test authority: libcurl's own, which the test server is not in.
const QString kOtherAuthorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

SmtpServer trustingServer(const MailServer& server) {
    return {QStringLiteral("localhost"), server.port(), MailServer::caFile(), {}};
}

const SmtpLogin kLogin{QString::fromLatin1(MailServer::kUser), QString::fromLatin1(MailServer::kPassword)};

MailMessage sampleMessage() {
    MailMessage message;
    message.date = QDateTime(QDate(2024, 1, 15), QTime(14, 30), Qt::OffsetFromUTC, -4 * 3600);
    message.from = QString::fromLatin1(MailServer::kUser);
    message.recipients = {"b@x.test", "a@x.test", "b@x.test"};
    message.subject = "Lista de Precio";
    message.bodyLine = "Año: ñandú";
    return message;
}

QString errorOf(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message) {
    try {
        SendMail(server, login, message);
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

}  // namespace

TEST(SendMail, DeliversTheMessageAsComposed) {
    MailServer server;
    MailMessage message = sampleMessage();
    message.attachmentName = "Pedido_00000101.pdf";
    message.attachment = QByteArray("%PDF-1.4\n\x00\xff binary\r\n", 22);
    SendMail(trustingServer(server), kLogin, message);

    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1);
    const auto& got = received[0];
    EXPECT_EQ(got.mechanism, "LOGIN");
    EXPECT_EQ(got.login, MailServer::kUser);
    EXPECT_EQ(got.mailFrom, MailServer::kUser);
    EXPECT_EQ(got.recipients, message.recipients);
    EXPECT_EQ(got.header("Date"), "Mon, 15 Jan 2024 14:30:00 -0400");
    EXPECT_EQ(got.header("From"), MailServer::kUser);
    EXPECT_EQ(got.header("Reply-To"), MailServer::kUser);
    EXPECT_EQ(got.header("To"), "b@x.test, a@x.test, b@x.test");
    EXPECT_EQ(got.header("Subject"), "Lista de Precio");
    ASSERT_EQ(got.parts.size(), 2);
    EXPECT_EQ(got.parts[0].contentType, "text/plain");
    EXPECT_EQ(got.parts[0].charset, "iso-8859-1");
    EXPECT_EQ(got.parts[0].text, "Año: ñandú");
    EXPECT_EQ(got.parts[1].contentType, "application/pdf");
    EXPECT_EQ(got.parts[1].fileName, "Pedido_00000101.pdf");
    EXPECT_EQ(got.parts[1].data, message.attachment);
}

TEST(SendMail, EncodesSubjectAndFileNameOutsideAscii) {
    MailServer server;
    MailMessage message = sampleMessage();
    message.subject = "Analisis de Vencimiento Cliente: Ñ01";
    message.attachmentName = "Analisis_De_Vencimiento_Ñ01.pdf";
    message.attachment = "%PDF";
    SendMail(trustingServer(server), kLogin, message);

    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].header("Subject"), message.subject);
    ASSERT_EQ(received[0].parts.size(), 2);
    EXPECT_EQ(received[0].parts[1].fileName, message.attachmentName);
    // Nothing but ASCII on the wire: the reader cannot guess a charset wrongly.
    for (const char byte : received[0].raw) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
}

TEST(SendMail, TrustsTheSystemStoreAndTheOperatorsAuthoritiesWithTheHostName) {
    MailServer server;
    struct Case {
        const char* name;
        QString host;
        QString caBundle;
        QString systemCaBundle;
        bool delivered;
    };
    const Case cases[] = {
        {"authority unknown", "localhost", "", "", false},
        {"operator's authority", "localhost", MailServer::caFile(), "", true},
        {"system store kept beside the operator's", "localhost", kOtherAuthorities, MailServer::caFile(), true},
        {"host name not in the certificate", "127.0.0.1", MailServer::caFile(), "", false},
    };
    for (const Case& c : cases) {
        const QString error = errorOf({c.host, server.port(), c.caBundle, c.systemCaBundle}, kLogin, sampleMessage());
        EXPECT_EQ(error.isEmpty(), c.delivered) << c.name << ": " << error.toStdString();
    }
    EXPECT_EQ(server.messages().size(), 2);
}

TEST(SendMail, ReportsAnUnreadableAuthorityFile) {
    MailServer server;
    SmtpServer settings = trustingServer(server);
    settings.caBundle = "/nonexistent/ca.pem";
    EXPECT_TRUE(errorOf(settings, kLogin, sampleMessage()).contains("CA_SMTP"));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SendMail, LogsInWithLoginOnly) {
    struct Case {
        const char* name;
        MailServerOptions options;
        SmtpLogin login;
        bool delivered;
    };
    const Case cases[] = {
        {"wrong password", {}, {kLogin.user, "equivocada"}, false},
        // The password goes by LOGIN or not at all.
        {"server without LOGIN", {{}, false, true}, kLogin, false},
        {"no user name, server wants a login", {}, {}, false},
        {"no user name, open server", {{}, true, false}, {}, true},
    };
    for (const Case& c : cases) {
        MailServer server(c.options);
        const QString error = errorOf(trustingServer(server), c.login, sampleMessage());
        EXPECT_EQ(error.isEmpty(), c.delivered) << c.name << ": " << error.toStdString();
        EXPECT_EQ(server.messages().size(), c.delivered ? 1 : 0) << c.name;
    }
}

TEST(SendMail, SendsWithAnEmptySenderWhenNoneIsConfigured) {
    MailServer server({{}, true, false});
    MailMessage message = sampleMessage();
    message.from.clear();
    SendMail(trustingServer(server), {}, message);
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].mailFrom, "<>");
    EXPECT_EQ(received[0].mechanism, "");
}

TEST(SendMail, FailsWithoutRecipientsOrWithARefusedOne) {
    MailServer server({{"a@x.test"}});
    MailMessage none = sampleMessage();
    none.recipients.clear();
    EXPECT_FALSE(errorOf(trustingServer(server), kLogin, none).isEmpty());
    EXPECT_FALSE(errorOf(trustingServer(server), kLogin, sampleMessage()).isEmpty());
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SendMail, RefusesASenderThatCannotStandInTheEnvelope) {
    MailServer server;
    for (const QString sender : {"envios@tresvia.test\r\nBcc: otro@x.test", "envíos@tresvia.test"}) {
        MailMessage message = sampleMessage();
        message.from = sender;
        EXPECT_FALSE(errorOf(trustingServer(server), kLogin, message).isEmpty()) << sender.toStdString();
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

namespace {

struct Failure {
    QString message;
    int replyCode = -1;
    QString reply;
    bool passing = false;
};

// The failure of one attempt; a test failure when the message went through.
Failure failureOf(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message) {
    try {
        SendMail(server, login, message);
    } catch (const SmtpFailure& failure) {
        return {failure.message(), failure.replyCode(), failure.reply(), failure.passing()};
    }
    ADD_FAILURE() << "delivered";
    return {};
}

SmtpServer startTlsServer(const MailServer& server) {
    SmtpServer settings = trustingServer(server);
    settings.tls = SmtpTls::StartTls;
    return settings;
}

}  // namespace

TEST(SendMail, UpgradesAPlainConnectionWithStartTls) {
    MailServer server({.tls = test::MailServerTls::StartTls});
    SendMail(startTlsServer(server), kLogin, sampleMessage());
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].mechanism, "LOGIN");
    EXPECT_EQ(received[0].recipients, sampleMessage().recipients);

    // The certificate is checked after the upgrade just as with implicit TLS.
    SmtpServer untrusted = startTlsServer(server);
    untrusted.caBundle.clear();
    EXPECT_FALSE(failureOf(untrusted, kLogin, sampleMessage()).passing);
    EXPECT_EQ(server.messages().size(), 1);
}

TEST(SendMail, NeverFallsBackToPlainTextWhenStartTlsIsNotOffered) {
    MailServer server({.requireLogin = false, .tls = test::MailServerTls::None});
    const Failure failure = failureOf(startTlsServer(server), kLogin, sampleMessage());
    EXPECT_TRUE(failure.message.contains("STARTTLS")) << failure.message.toStdString();
    EXPECT_FALSE(failure.passing);
    EXPECT_TRUE(server.messages().isEmpty());
}

// Which failures may pass by themselves: a 4xx reply, a connection refused or lost. A 5xx
// reply, and anything about trust or TLS, is for good.
TEST(SendMail, TellsPassingFailuresFromLastingOnes) {
    quint16 closedPort = 0;
    {
        MailServer gone;
        closedPort = gone.port();
    }
    struct Case {
        const char* name;
        MailServerOptions options;
        SmtpLogin login;
        int replyCode;
        QString reply;  // the start of it
        bool passing;
    };
    const Case cases[] = {
        {"421", {.mailReplies = {"421 4.7.0 Too many connections"}}, kLogin, 421, "421 4.7.0 Too many connections", true},
        {"451", {.mailReplies = {"451 4.3.0 Try again later"}}, kLogin, 451, "451 4.3.0 Try again later", true},
        {"550", {.mailReplies = {"550 5.7.1 Sender not allowed"}}, kLogin, 550, "550 5.7.1 Sender not allowed", false},
        {"535", {}, {kLogin.user, "equivocada"}, 535, "535 5.7.8", false},
        {"connection dropped", {.mailReplies = {"CLOSE"}}, kLogin, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailServer server(c.options);
        const Failure failure = failureOf(trustingServer(server), c.login, sampleMessage());
        EXPECT_EQ(failure.replyCode, c.replyCode);
        EXPECT_TRUE(failure.reply.startsWith(c.reply)) << failure.reply.toStdString();
        EXPECT_FALSE(failure.reply.isEmpty());
        EXPECT_EQ(failure.passing, c.passing);
        EXPECT_TRUE(server.messages().isEmpty());
    }
    SmtpServer refused{QStringLiteral("localhost"), closedPort, MailServer::caFile(), {}};
    const Failure failure = failureOf(refused, kLogin, sampleMessage());
    EXPECT_TRUE(failure.passing) << failure.message.toStdString();
    EXPECT_EQ(failure.replyCode, 0);
}

TEST(SendMail, CutsAServerThatTricklesAtTheTimeLimit) {
    MailServer server({.trickle = true});
    SmtpServer settings = trustingServer(server);
    settings.timeLimitSeconds = 1;
    const Failure failure = failureOf(settings, kLogin, sampleMessage());
    EXPECT_EQ(failure.message, "La conversación con el servidor SMTP superó el límite de 1 s (LIMITE_SMTP_S)");
    EXPECT_TRUE(failure.passing);
}

TEST(SendMail, LogsInWithXOAuth2WhenGivenAToken) {
    MailServer server({.tokenKey = "clave", .oauthOnly = true});
    // A token the server did not sign: refused with 535, and the password is never offered.
    const Failure failure = failureOf(trustingServer(server), {kLogin.user, kLogin.password, "tok.1.9999999999.00"},
                                      sampleMessage());
    EXPECT_EQ(failure.replyCode, 535);
    EXPECT_FALSE(failure.message.contains("tok.1")) << failure.message.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}
