// The service program sending a queued order through its settings: the SMTP host, port and
// extra authority come from CONTROL.INI.
#include "platform/windows1252.h"
#include "support/qstringprinting.h"
#include "support/mail/mailserver.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::TestDatabase;
using namespace std::chrono_literals;

namespace {

constexpr auto kDeadline = 60s;

QStringList logLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = fromWindows1252(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

TEST(QueueProgram, SendsAQueuedOrderWithTheConfiguredServer) {
    TestDatabase database;
    MailServer mail;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    database.execute(
        "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
        "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
        "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))");
    database.execute("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE(),'E','00000101','A')");

    QFile settings(QDir(base.path()).filePath("CONTROL.INI"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(toWindows1252(
        QStringLiteral("[Configuración]\r\nSERVER=127.0.0.1,%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\nEMAIL=%5\r\n"
                       "DESTINATARIOS=gerencia@tresvia.test\r\nCLAVE=%6\r\nSERVIDOR_SMTP=localhost\r\n"
                       "PUERTO_SMTP=%7\r\nCA_SMTP=%8\r\nESPERA_MS=20\r\n")
            .arg(database.port())
            .arg(TestDatabase::kUser, TestDatabase::kPassword, database.databaseName(), MailServer::kUser,
                 MailServer::kPassword)
            .arg(mail.port())
            .arg(MailServer::caFile())));
    settings.close();
    ASSERT_TRUE(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    service.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--console", "--base", base.path()});
    ASSERT_TRUE(service.waitForStarted());
    const QString log = QDir(base.path()).filePath("HISTORIAL.TXT");
    const QStringList expected{"Empezo",
                               "NumeroD: 00000101",
                               "gerencia@tresvia.test",
                               "compras@panaderianunez.test",
                               "maria.rodriguez@tresvia.test",
                               "************************************"};
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (logLines(log).size() < expected.size() && std::chrono::steady_clock::now() < deadline &&
           !service.waitForFinished(0))
        std::this_thread::sleep_for(20ms);
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    EXPECT_TRUE(service.waitForFinished(60000));

    EXPECT_EQ(logLines(log), expected + QStringList{"Finalizo"});
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "B");
    const auto messages = mail.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].login, MailServer::kUser);
    EXPECT_EQ(messages[0].header("Subject"), "Pedido Realizado Via App Mobil");
}

}  // namespace
