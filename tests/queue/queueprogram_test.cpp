// The service program sending queued documents through its settings: the SMTP host, port and
// extra authority come from CONTROL.INI.
#include "platform/windows1252.h"
#include "report/pdfreader.h"
#include "support/notifysocket.h"
#include "support/qstringprinting.h"
#include "support/mail/mailserver.h"
#include "support/mail/tokenendpoint.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QMap>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::NotifySocket;
using tresvia::test::TestDatabase;
using tresvia::test::TokenEndpoint;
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

class QueueProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.isValid());
        database.execute(
            "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
            "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
            "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))\n"
            "CREATE NONCLUSTERED INDEX [IX_DOCUMENTOSEMAIL_ESTATUS] ON DOCUMENTOSEMAIL (ESTATUS, CORRELATIVO)");
        writeSettings(mail.port());
    }

    // A new CONTROL.INI for the mail server on this port.
    void writeSettings(quint16 mailPort) {
        QFile settings(QDir(base.path()).filePath("CONTROL.INI"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(toWindows1252(
            QStringLiteral("[Configuración]\r\nSERVER=%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\nEMAIL=%5\r\n"
                           "DESTINATARIOS=gerencia@tresvia.test\r\nCLAVE=%6\r\nSERVIDOR_SMTP=localhost\r\n"
                           "PUERTO_SMTP=%7\r\nCA_SMTP=%8\r\nESPERA_MS=20\r\n")
                .arg(database.server(), database.user(), database.password(), database.databaseName(), MailServer::kUser,
                     MailServer::kPassword)
                .arg(mailPort)
                .arg(MailServer::caFile())));
        settings.close();
        ASSERT_TRUE(settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // Hands the service a systemd credential.
    void giveCredential(const QString& name, const QByteArray& value) {
        ASSERT_TRUE(credentials.isValid());
        QFile file(QDir(credentials.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value);
        credentialsGiven = true;
    }

    void addSetting(const QByteArray& line) {
        QFile settings(QDir(base.path()).filePath("CONTROL.INI"));
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write(line + "\r\n");
    }

    void queue(const char* type, const char* number) {
        database.execute(std::string("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE(),'") +
                         type + "','" + number + "','A')");
    }

    // Runs the service, as systemd would, under the C locale until the log holds as many lines
    // as expected, then stops it; the log of the whole run.
    QStringList runUntil(qsizetype lines) {
        QProcess service;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LC_ALL", "LC_TIME", "LC_NUMERIC", "LANGUAGE"}) environment.remove(name);
        environment.insert("LANG", "C");
        environment.remove("CREDENTIALS_DIRECTORY");
        if (credentialsGiven) environment.insert("CREDENTIALS_DIRECTORY", credentials.path());
        service.setProcessEnvironment(environment);
        service.setStandardErrorFile(QProcess::nullDevice());
        service.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--console", "--base", base.path()});
        EXPECT_TRUE(service.waitForStarted());
        const QString log = QDir(base.path()).filePath("HISTORIAL.TXT");
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (logLines(log).size() < lines && std::chrono::steady_clock::now() < deadline &&
               !service.waitForFinished(0))
            std::this_thread::sleep_for(20ms);
        // A service that has ended has no id, and kill(0) would reach this test's own group.
        if (service.processId() > 0) ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
        EXPECT_TRUE(service.waitForFinished(60000));
        return logLines(log);
    }

    TestDatabase database;
    MailServer mail;
    QTemporaryDir base;
    QTemporaryDir credentials;
    bool credentialsGiven = false;
};

TEST_F(QueueProgram, SendsAQueuedOrderWithTheConfiguredServer) {
    queue("E", "00000101");
    const QStringList expected{"Empezo",
                               "NumeroD: 00000101",
                               "gerencia@tresvia.test",
                               "compras@panaderianunez.test",
                               "maria.rodriguez@tresvia.test",
                               "************************************"};
    EXPECT_EQ(runUntil(expected.size()), expected + QStringList{"Finalizo"});
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "B");
    const auto messages = mail.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].login, MailServer::kUser);
    EXPECT_EQ(messages[0].header("Subject"), "Pedido Realizado Via App Mobil");
    EXPECT_EQ(messages[0].header("Message-ID"),
              QStringLiteral("<1.E.00000101.%1@tresvia.test>").arg(database.databaseName()));
}

// Gmail's way as an operator sets it up: XOAUTH2 with a refresh token handed over as a
// credential (here over STARTTLS), one token for both rows, the rotated refresh token kept
// for the next start, and no secret in the log.
TEST_F(QueueProgram, SendsWithOAuth2AsSetInControlIniAndTheCredentials) {
    MailServer oauthMail({.tls = test::MailServerTls::StartTls, .tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.refreshToken = "1//refresco-inicial", .rotate = true});
    writeSettings(oauthMail.port());
    for (const QByteArray& line : QList<QByteArray>{"TLS_SMTP=STARTTLS", "AUTENTICACION_SMTP=OAUTH2",
                                                    "OAUTH2_URL_TOKEN=" + endpoint.url().toUtf8(),
                                                    QByteArray("OAUTH2_CLIENTE=") + TokenEndpoint::kClient,
                                                    "OAUTH2_GUARDAR_REFRESCO=SI"})
        addSetting(line);
    giveCredential("OAUTH2_SECRETO", QByteArray(TokenEndpoint::kSecret) + "\n");
    giveCredential("OAUTH2_REFRESCO", "1//refresco-inicial\n");
    queue("E", "00000101");
    queue("LP", "01_3");

    const QStringList lines = runUntil(12);
    ASSERT_EQ(lines.size(), 13) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines[0], "Empezo");
    EXPECT_EQ(lines[11], "************************************");
    EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS='B'"), "2");
    const auto messages = oauthMail.messages();
    ASSERT_EQ(messages.size(), 2);
    for (const auto& message : messages) EXPECT_EQ(message.mechanism, "XOAUTH2");
    ASSERT_EQ(endpoint.requests().size(), 1);
    EXPECT_EQ(endpoint.requests()[0].fields.value("refresh_token"), QStringList{"1//refresco-inicial"});
    QFile kept(QDir(base.path()).filePath("OAUTH2_REFRESCO"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().endsWith("\nrefresh-1\n"));
    EXPECT_FALSE(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (const QString& line : lines)
        for (const QString& secret : {QString(TokenEndpoint::kSecret), QString("refresco"), QString("refresh-1"),
                                      QString("tok.")})
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
}

// The whole road of an aging request: the program's context gives the report its working day,
// its folders and its locale, so the salesperson gets the analysis as of today, in the ERP's
// Spanish (Venezuela) even though the service runs under C.
TEST_F(QueueProgram, MailsASalespersonsAgingAnalysisAsOfTodayInTheErpsLocale) {
    queue("AV", "02");
    const QStringList expected{"Empezo",
                               "NumeroD: 02",
                               "luis.gomez@tresvia.test",
                               "gerencia@tresvia.test",
                               "luis.gomez@tresvia.test",
                               "************************************"};
    EXPECT_EQ(runUntil(expected.size()), expected + QStringList{"Finalizo"});
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "B");

    const auto messages = mail.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].header("Subject"), "Analisis de Vencimiento Cliente: 02");
    const auto attachment = std::find_if(messages[0].parts.begin(), messages[0].parts.end(),
                                         [](const auto& part) { return part.contentType == "application/pdf"; });
    ASSERT_NE(attachment, messages[0].parts.end()) << "the message came without its PDF";
    EXPECT_EQ(attachment->fileName, "Analisis_De_Vencimiento_02.pdf");
    const QString pdf = QDir(base.path()).filePath("received.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(attachment->data);
    file.close();

    const QString text = test::pdfPages(pdf).join(QString());
    // C003's two documents and their total; under C they would read 1,234.56, 65.44, 1,300.00.
    for (const char* figure : {"1.234,56", "65,44", "1.300,00"})
        EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << "\n" << qPrintable(text);
    EXPECT_TRUE(text.contains("Distribuidora Mañana, S.R.L.")) << qPrintable(text);
    const QString today = QLocale(QLocale::Spanish, QLocale::Venezuela).toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(text.contains("Análisis de cuentas Vencidas al " + today)) << qPrintable(text);
    EXPECT_FALSE(text.contains(QLocale::c().toString(QDate::currentDate(), QLocale::ShortFormat))) << qPrintable(text);
}

// What an operator command printed and how it ended.
struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

// The operator's way back for a failed row: requeue sets it pending, and the next pass mails
// it; a command line that cannot be right runs nothing.
TEST_F(QueueProgram, ARequeuedRowIsMailedOnTheNextPass) {
    database.execute("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE(),'E','00000101','C')");
    const auto command = [this](QStringList arguments) {
        QProcess program;
        program.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), arguments << "--base" << base.path());
        EXPECT_TRUE(program.waitForFinished(60000));
        return CommandRun{program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                          QString::fromUtf8(program.readAllStandardOutput()),
                          QString::fromUtf8(program.readAllStandardError())};
    };
    for (const QStringList& mistake : {QStringList{"requeue", "1x"}, QStringList{"requeue", "--failed"},
                                       QStringList{"list", "--status", "D"}, QStringList{"list", "--from", "2026-02-30"}}) {
        const CommandRun refused = command(mistake);
        EXPECT_EQ(refused.exitCode, 2) << qPrintable(mistake.join(' '));
        EXPECT_TRUE(refused.out.isEmpty()) << qPrintable(refused.out);
        EXPECT_TRUE(refused.err.contains("Uso: ")) << qPrintable(refused.err);
    }
    const CommandRun dryRun = command({"requeue", "1", "--dry-run"});
    EXPECT_EQ(dryRun.exitCode, 0) << qPrintable(dryRun.err);
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "C");

    const CommandRun requeued = command({"requeue", "1"});
    EXPECT_EQ(requeued.exitCode, 0) << qPrintable(requeued.err);
    EXPECT_TRUE(requeued.out.contains(QRegularExpression("\\nFila 1 \\(E 00000101, [0-9: -]+\\): de C a A\\n1 fila vuelve a la cola \\(A\\)\\n$")))
        << qPrintable(requeued.out);
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "A");

    QProcess drain;
    drain.setStandardErrorFile(QProcess::nullDevice());
    drain.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--console", "--drain", "--base", base.path()});
    ASSERT_TRUE(drain.waitForFinished(60000));
    EXPECT_EQ(drain.exitCode(), 0);
    EXPECT_EQ(database.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL"), "B");
    const auto messages = mail.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].header("Subject"), "Pedido Realizado Via App Mobil");
}

// Three services on one queue, each claiming its rows: every row is mailed once, each service
// goes up the queue, and a service killed outright (no chance to mark or release its row)
// leaves nothing behind, because its claim ends with its connection.
TEST_F(QueueProgram, SeveralServicesShareTheQueueAndSurviveOneBeingKilled) {
    constexpr int kRows = 300;
    std::string rows;
    for (int i = 1; i <= kRows; ++i)
        rows += QStringLiteral("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE(),'XX','%1','A')\n")
                    .arg(i, 5, 10, QLatin1Char('0'))
                    .toStdString();
    database.execute(rows);

    QFile settings(QDir(base.path()).filePath("CONTROL.INI"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray claiming = settings.readAll() + "RECLAMAR_FILAS=SI\r\n";
    std::vector<std::unique_ptr<QProcess>> services;
    QStringList logs;
    for (int i = 0; i < 3; ++i) {
        const QString folder = QDir(base.path()).filePath(QStringLiteral("servicio%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile ini(QDir(folder).filePath("CONTROL.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(claiming);
        ini.close();
        ASSERT_TRUE(ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        logs << QDir(folder).filePath("HISTORIAL.TXT");
        auto& service = services.emplace_back(std::make_unique<QProcess>());
        service->setStandardErrorFile(QProcess::nullDevice());
        service->start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--console", "--base", folder});
        ASSERT_TRUE(service->waitForStarted());
    }
    const auto numbersIn = [](const QString& log) {
        QStringList numbers;
        for (const QString& line : logLines(log))
            if (line.startsWith("NumeroD: ")) numbers << line.mid(9);
        return numbers;
    };
    const auto deadline = std::chrono::steady_clock::now() + 4 * kDeadline;
    while (numbersIn(logs[0]).size() < 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // A service that has ended has no id, and kill(0) would reach this test's own group.
    ASSERT_GT(services[0]->processId(), 0) << "the first service ended by itself";
    ::kill(static_cast<pid_t>(services[0]->processId()), SIGKILL);
    ASSERT_TRUE(services[0]->waitForFinished(10000));
    while (database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS<>'B'") != "0" &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    for (int i = 1; i < 3; ++i) {
        ASSERT_GT(services[i]->processId(), 0) << "service " << i << " ended by itself";
        ::kill(static_cast<pid_t>(services[i]->processId()), SIGTERM);
        EXPECT_TRUE(services[i]->waitForFinished(60000));
    }

    EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS='B'"), std::to_string(kRows));
    // The row the killed service was working on: another service passed it over while it was
    // claimed and came back for it, and it may have been mailed before the service died.
    const QString interrupted = numbersIn(logs[0]).value(numbersIn(logs[0]).size() - 1);
    QMap<QString, int> taken;
    for (const QString& log : logs) {
        QStringList numbers = numbersIn(log);
        EXPECT_FALSE(numbers.isEmpty()) << qPrintable(log);
        for (const QString& number : numbers) ++taken[number];
        if (log != logs[0]) numbers.removeAll(interrupted);
        QStringList ascending = numbers;
        ascending.sort();
        EXPECT_EQ(numbers, ascending) << qPrintable(log);
    }
    EXPECT_EQ(taken.size(), kRows);
    int extraMessages = 0;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        if (it.key() == interrupted) {
            EXPECT_LE(it.value(), 2) << qPrintable(it.key());
            extraMessages = it.value() - 1;
        } else {
            EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
        }
    }
    // Each row's message names the row: every row arrived, and only the interrupted one may
    // have arrived twice.
    QMap<QString, int> mailed;
    for (const auto& message : mail.messages()) ++mailed[message.header("Message-ID")];
    EXPECT_EQ(mailed.size(), kRows);
    for (auto it = mailed.cbegin(); it != mailed.cend(); ++it)
        EXPECT_LE(it.value(), it.key().contains(u'.' + interrupted + u'.') ? 1 + extraMessages : 1) << qPrintable(it.key());
}

// A drain run as systemd runs the service, with a metrics file named in CONTROL.INI: the status
// line and the file, read by Prometheus' own parser, tell what became of the rows.
TEST_F(QueueProgram, TellsSystemdAndTheMetricsFileWhatBecameOfTheRows) {
    queue("E", "00000101");
    queue("LP", "01_3");
    queue("XX", "1");
    queue("LP", "01_x");
    addSetting("METRICAS_ARCHIVO=tresvia.prom");
    NotifySocket systemd(QDir(base.path()).filePath("notify"));
    QProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTIFY_SOCKET", systemd.path());
    service.setProcessEnvironment(environment);
    service.setStandardErrorFile(QProcess::nullDevice());
    service.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--drain", "--base", base.path()});
    ASSERT_TRUE(service.waitForStarted());
    QStringList notifications;
    for (QString next = systemd.next(); !next.isEmpty(); next = systemd.next()) {
        notifications << next;
        if (next.startsWith("STOPPING=1")) break;
    }
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS='B'"), "3");

    ASSERT_GE(notifications.size(), 3) << qPrintable(notifications.join('|'));
    EXPECT_EQ(notifications.first(), "READY=1\nSTATUS=En ejecución");
    EXPECT_EQ(notifications.value(notifications.size() - 2),
              "STATUS=En ejecución. Enviados 3, fallidos 1, pendientes 0; "
              "último error: LP 01_x: 'x' no es un número entero válido");
    EXPECT_EQ(notifications.last(), "STOPPING=1");
    for (const QString& notification : notifications) {
        EXPECT_FALSE(notification.contains(database.password())) << qPrintable(notification);
        EXPECT_FALSE(notification.contains(MailServer::kPassword)) << qPrintable(notification);
    }

    QProcess reader;
    reader.start("/usr/bin/python3", {TRESVIA_READ_METRICS, QDir(base.path()).filePath("tresvia.prom")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    const QStringList samples = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const char* sample : {
             "family tresvia_queue_rows_sent counter",
             "tresvia_queue_rows_sent_total{type=E} 1",
             "tresvia_queue_rows_sent_total{type=LP} 1",
             "tresvia_queue_rows_sent_total{type=XX} 1",
             "tresvia_queue_rows_sent_total{type=AV} 0",
             "family tresvia_queue_rows_failed counter",
             "tresvia_queue_rows_failed_total{type=LP} 1",
             "tresvia_queue_rows_failed_total{type=E} 0",
             "family tresvia_smtp_duration_seconds histogram",
             "tresvia_smtp_duration_seconds_bucket{le=+Inf} 3",
             "tresvia_smtp_duration_seconds_count 3",
             // The order and the good price list; the bad one fails before its template.
             "family tresvia_rendering_duration_seconds histogram",
             "tresvia_rendering_duration_seconds_count 2",
             "family tresvia_pass_duration_seconds histogram",
             "family tresvia_queue_pending_rows gauge",
             "tresvia_queue_pending_rows 0",
         })
        EXPECT_TRUE(samples.contains(QString::fromUtf8(sample))) << sample << "\n" << qPrintable(samples.join('\n'));
    // Four rows and the empty pass that ended the drain, which changed no figure but its own.
    EXPECT_TRUE(samples.contains("tresvia_pass_duration_seconds_count 5")) << qPrintable(samples.join('\n'));
}

// A metrics file the service cannot write costs the figures, not the mail: the rows are sent,
// and the journal hears why once, not after every pass.
TEST_F(QueueProgram, AMetricsFileItCannotWriteIsReportedOnceAndTheMailGoesOn) {
    queue("XX", "1");
    queue("XX", "2");
    const QString metrics = QDir(base.path()).filePath("no-existe/tresvia.prom");
    addSetting("METRICAS_ARCHIVO=" + metrics.toUtf8());
    QProcess service;
    service.start(QStringLiteral(TRESVIA_SERVICE_EXECUTABLE), {"--console", "--drain", "--base", base.path()});
    ASSERT_TRUE(service.waitForFinished(60000));
    EXPECT_EQ(service.exitCode(), 0);
    EXPECT_EQ(database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS='B'"), "2");
    const QString errors = QString::fromLocal8Bit(service.readAllStandardError());
    const QString warning = "Aviso: No se pudo escribir el archivo de métricas " + metrics + ": ";
    EXPECT_EQ(errors.count(warning), 1) << qPrintable(errors);
}

}  // namespace
