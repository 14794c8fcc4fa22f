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
    static const char binary[] = "%PDF-1.4\n\x00\xff binary\r\n";
    message.attachment = QByteArray(binary, sizeof binary - 1);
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

// The password goes by LOGIN, or by PLAIN to a server that offers only that, and always inside
// TLS; a server that offers neither (or no XOAUTH2 for a token) is told apart from a wrong password.
TEST(SendMail, LogsInWithLoginOrPlainAndNamesWhatTheServerOffersInstead) {
    struct Case {
        const char* name;
        MailServerOptions options;
        SmtpLogin login;
        QString mechanism;  // the one used; empty: not delivered
        QString error;      // the start of it
    };
    const Case cases[] = {
        {"wrong password", {}, {kLogin.user, "equivocada"}, {}, "Login denied"},
        {"LOGIN and PLAIN offered", {}, kLogin, "LOGIN", {}},
        {"only PLAIN offered", {.mechanisms = {"PLAIN"}}, kLogin, "PLAIN", {}},
        {"only CRAM-MD5 offered", {.mechanisms = {"CRAM-MD5"}}, kLogin, {},
         "El servidor SMTP no ofrece AUTH LOGIN ni PLAIN, sino: CRAM-MD5"},
        {"no XOAUTH2 for a token", {}, {kLogin.user, {}, "tok.1.9999999999.00"}, {},
         "El servidor SMTP no ofrece AUTH XOAUTH2, sino: "},
        {"no user name, server wants a login", {}, {}, {}, "MAIL failed: 530"},
        {"no user name, open server", {{}, true, false}, {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailServer server(c.options);
        const QString error = errorOf(trustingServer(server), c.login, sampleMessage());
        const auto received = server.messages();
        if (c.error.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received[0].mechanism, c.mechanism);
        } else {
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
            EXPECT_TRUE(received.isEmpty());
        }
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
    DeliveryFailure::Kind kind = DeliveryFailure::Kind::Lasting;
};

// The failure of one attempt; a test failure when the message went through.
Failure failureOf(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message) {
    try {
        SendMail(server, login, message);
    } catch (const SmtpFailure& failure) {
        return {failure.message(), failure.replyCode(), failure.reply(), failure.passing(), failure.kind()};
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

namespace {

// Once the whole message went out, a lost or missing final reply may come after the server took
// it: never a passing failure, and the text says to check before sending it again. A reply that
// refuses it, or a drop before the data, is what it always was.
TEST(SendMail, NeverTakesALostFinalReplyForAPassingFailure) {
    using Kind = DeliveryFailure::Kind;
    struct Case {
        const char* name;
        MailServerOptions options;
        Kind kind;
        int kept;  // messages the server holds
    };
    const Case cases[] = {
        {"dropped after the final dot", {.dataReplies = {"CLOSE"}}, Kind::Unconfirmed, 1},
        {"silent after the final dot", {.dataReplies = {"SILENT"}}, Kind::Unconfirmed, 1},
        {"451 after the final dot", {.dataReplies = {"451 4.3.0 Try again later"}}, Kind::Passing, 0},
        {"dropped before the data", {.mailReplies = {"CLOSE"}}, Kind::Passing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailServer server(c.options);
        SmtpServer settings = trustingServer(server);
        settings.timeLimitSeconds = 2;
        MailMessage message = sampleMessage();
        // More than one write's worth, so that the message does not leave in one piece.
        message.attachmentName = "Pedido_00000101.pdf";
        message.attachment = QByteArray(300 * 1024, 'x');
        const auto started = std::chrono::steady_clock::now();
        const Failure failure = failureOf(settings, kLogin, message);
        // Nor does a silent server hold the row past its time limit, its farewell included.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(settings.timeLimitSeconds + 5));
        EXPECT_EQ(failure.kind, c.kind) << failure.message.toStdString();
        EXPECT_EQ(failure.passing, c.kind == Kind::Passing);
        EXPECT_EQ(failure.message.startsWith("el servidor SMTP recibió el mensaje completo y no dio su respuesta final ("),
                  c.kind == Kind::Unconfirmed)
            << failure.message.toStdString();
        EXPECT_EQ(server.messages().size(), c.kept);
    }
}

// A reply line is the server's to word: whatever it holds, the failure reads as one line.
TEST(SendMail, PutsTheServersReplyOnOneLine) {
    MailServer server({.mailReplies = {"451 4.3.0 Busy\rFinalizo"}});
    const Failure failure = failureOf(trustingServer(server), kLogin, sampleMessage());
    EXPECT_EQ(failure.reply, "451 4.3.0 Busy Finalizo");
    EXPECT_TRUE(failure.passing);
}

}  // namespace
