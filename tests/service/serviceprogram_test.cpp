// The service program itself, run against the SQL Server stand-in.
#include "platform/windows1252.h"
#include "support/notifysocket.h"
#include "support/qstringprinting.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace tresvia;
using tresvia::test::NotifySocket;
using tresvia::test::standinExecutable;
using tresvia::test::TestDatabase;
using namespace std::chrono_literals;

namespace {

const QString kProgram = QStringLiteral(TRESVIA_SERVICE_EXECUTABLE);
constexpr int kDeadlineMs = 60000;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class ServiceProgram : public testing::Test {
protected:
    ServiceProgram() = default;
    explicit ServiceProgram(TestDatabase::StandinOnly standinOnly) : database_(standinOnly) {}

    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kDeadlineMs);
        }
        const QStringList written = logLines() << standardError();
        for (const QString& text : written)
            EXPECT_FALSE(text.contains(database_.password())) << qPrintable(text);
    }

    // CONTROL.INI as a Windows editor saves it, pointing at the test database unless told otherwise.
    QByteArray settings(const QString& password = {}, const QString& server = {}) const {
        return toWindows1252(QStringLiteral("[Configuración]\r\nSERVER=%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\n")
                                 .arg(server.isEmpty() ? database_.server() : server, database_.user(),
                                      password.isEmpty() ? database_.password() : password, database_.databaseName()));
    }
    void writeSettings(const QByteArray& contents,
                       QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
        QFile file(base_.filePath("CONTROL.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    // In a console run, unless systemd's notification socket is given.
    void start(const QString& credentialsDirectory = {}, const QString& notifySocket = {},
               const QStringList& extraArguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("NOTIFY_SOCKET");
        environment.remove("CREDENTIALS_DIRECTORY");
        if (!credentialsDirectory.isEmpty()) environment.insert("CREDENTIALS_DIRECTORY", credentialsDirectory);
        if (!notifySocket.isEmpty()) environment.insert("NOTIFY_SOCKET", notifySocket);
        process_.setProcessEnvironment(environment);
        process_.setStandardErrorFile(errorsPath());
        QStringList arguments{"--base", base_.path()};
        if (notifySocket.isEmpty()) arguments << "--console";
        arguments << extraArguments;
        process_.start(kProgram, arguments);
        ASSERT_TRUE(process_.waitForStarted(kDeadlineMs));
    }
    // Without an event loop QProcess learns of the end only when asked.
    bool hasEnded() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); }
    // An ended program has no id, and kill(0) would reach this test's own group.
    void signal(int number) {
        ASSERT_GT(process_.processId(), 0) << "the service has already ended";
        ASSERT_EQ(::kill(static_cast<pid_t>(process_.processId()), number), 0);
    }
    // The exit code once the program has ended by itself or on a signal it handles.
    int exitCode() {
        EXPECT_TRUE(process_.waitForFinished(kDeadlineMs)) << "the service did not end";
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        return process_.exitCode();
    }

    QByteArray logBytes() const { return readFile(base_.filePath("HISTORIAL.TXT")); }
    QStringList logLines() const {
        QStringList lines = fromWindows1252(logBytes()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    // Also gives up when the program has ended, so a run that failed shows at once.
    bool waitForLog(const QStringList& lines) {
        waitUntil([&] { return logLines() == lines || hasEnded(); });
        return logLines() == lines;
    }
    QString errorsPath() const { return base_.filePath("stderr.txt"); }
    QString standardError() const { return QString::fromLocal8Bit(readFile(errorsPath())); }

    // The run ended by itself: the database's error, "Finalizo", then the error of the first pass.
    void expectEndedByTheDatabase(const QString& firstLine) {
        EXPECT_EQ(exitCode(), 1);
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('|'));
        if (firstLine.isEmpty())
            EXPECT_TRUE(lines[0].startsWith("Error") && lines[0].size() > 5) << qPrintable(lines[0]);
        else
            EXPECT_EQ(lines[0], firstLine);
        EXPECT_EQ(lines[1], "Finalizo");
        EXPECT_FALSE(lines[2].isEmpty());
    }
    // A database server that went away while the service ran: the last line says so, names the
    // server and keeps the driver's text, in the log and on standard error alike.
    void expectEndedByALostConnection(std::uint16_t port) {
        expectEndedByTheDatabase("Empezo");
        const QString lost = QStringLiteral("Se perdió la conexión con el servidor 127.0.0.1,%1: ").arg(port);
        const QString last = logLines().value(2);
        EXPECT_TRUE(last.startsWith(lost)) << qPrintable(last);
        EXPECT_GT(last.size(), lost.size()) << "the driver's text is missing";
        EXPECT_FALSE(last.contains('*')) << qPrintable(last);
        EXPECT_TRUE(standardError().endsWith(last + "\n")) << qPrintable(standardError());
    }

    TestDatabase database_;
    QTemporaryDir base_;
    QProcess process_;
};

// A real server cannot be stopped by a test, and counts a wrong password toward the login's lock-out.
class ServiceProgramOnStandin : public ServiceProgram {
protected:
    ServiceProgramOnStandin()
        : ServiceProgram(TestDatabase::StandinOnly{"it stops or kills the server, or logs in with a wrong password"}) {}
    void SetUp() override { TRESVIA_SKIP_UNLESS_MADE(database_); }
};

TEST_F(ServiceProgram, BootstrapsTheDatabaseOnceAndStopsOnSigterm) {
    writeSettings(settings());
    start();
    ASSERT_TRUE(waitForLog({"Empezo"})) << qPrintable(logLines().join('|'));
    EXPECT_EQ(logBytes(), "Empezo\r\n");
    signal(SIGTERM);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(logBytes(), "Empezo\r\nFinalizo\r\n");
    EXPECT_NE(database_.scalar("SELECT ISNULL(OBJECT_ID('DOCUMENTOSEMAIL'),0)"), "0");
    EXPECT_NE(database_.scalar("SELECT ISNULL(OBJECT_ID('DOCUMENTOSEMAIL_ERRORES'),0)"), "0");
    EXPECT_EQ(database_.scalar("SELECT name FROM sys.indexes WHERE object_id=OBJECT_ID('DOCUMENTOSEMAIL') AND "
                               "index_id>1"),
              "IX_DOCUMENTOSEMAIL_ESTATUS");
    EXPECT_EQ(database_.scalar("SELECT FMTNME FROM SSFMTS WHERE FMTNRO=999"), "ListaDePrecios_vendedores");

    // A second run on the same database keeps the queue's rows and the format row as they are.
    database_.execute("INSERT INTO DOCUMENTOSEMAIL (TIPODOC,NUMEROD,ESTATUS) VALUES ('E','77','B')");
    database_.execute("UPDATE SSFMTS SET FMTNME='OtraLista' WHERE FMTNRO=999");
    start();
    ASSERT_TRUE(waitForLog({"Empezo"})) << qPrintable(logLines().join('|'));
    signal(SIGINT);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(logBytes(), "Empezo\r\nFinalizo\r\n");
    EXPECT_EQ(database_.scalar("SELECT NUMEROD FROM DOCUMENTOSEMAIL"), "77");
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) FROM SSFMTS WHERE FMTNRO=999"), "1");
    EXPECT_EQ(database_.scalar("SELECT FMTNME FROM SSFMTS WHERE FMTNRO=999"), "OtraLista");
}

TEST_F(ServiceProgram, ADrainEndsByItselfOnceNothingIsPending) {
    const QString missingIndex = QStringLiteral(
        "Aviso: DOCUMENTOSEMAIL no tiene un índice por ESTATUS: cada búsqueda de filas pendientes recorre toda la "
        "tabla, y cuanto más historial guarda, más ocupa al servidor. Créelo una vez, fuera de horas de trabajo, con: "
        "tresvia-service add-index");
    writeSettings(settings());
    // Orders that were never saved: each pass deletes one number's rows without any mail, so
    // the queue empties without a mail server.
    database_.execute(
        "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
        "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
        "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))");
    database_.execute("INSERT INTO DOCUMENTOSEMAIL (TIPODOC,NUMEROD,ESTATUS) VALUES "
                      "('E','NO-1','A'),('E','NO-2','A'),('E','77','B')");
    start({}, {}, {"--drain"});
    EXPECT_EQ(exitCode(), 0);
    // A queue from before the index: the start says what it costs and leaves the table alone.
    EXPECT_EQ(logLines(), QStringList({missingIndex, "Empezo", "NumeroD: NO-1", "NumeroD: NO-2", "Finalizo"}));
    EXPECT_TRUE(standardError().contains(missingIndex)) << qPrintable(standardError());
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) FROM sys.indexes WHERE object_id=OBJECT_ID('DOCUMENTOSEMAIL')"), "1");
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL"), "1");
}

// Services started together on a database without the queue: one makes each table and the
// index, the others find them made, and all of them start.
TEST_F(ServiceProgram, ServicesStartedTogetherAllStartOnADatabaseWithoutTheQueue) {
    std::vector<std::unique_ptr<QProcess>> services;
    for (int i = 0; i < 3; ++i) {
        const QString folder = base_.filePath(QStringLiteral("servicio%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath("CONTROL.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings());
        file.close();
        services.push_back(std::make_unique<QProcess>());
        services.back()->setStandardErrorFile(QDir(folder).filePath("stderr.txt"));
    }
    for (int i = 0; i < 3; ++i)
        services[i]->start(kProgram, {"--base", base_.filePath(QStringLiteral("servicio%1").arg(i)), "--console", "--drain"});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(services[i]->waitForFinished(kDeadlineMs));
        EXPECT_EQ(services[i]->exitCode(), 0);
        const QString folder = base_.filePath(QStringLiteral("servicio%1").arg(i));
        EXPECT_EQ(fromWindows1252(readFile(QDir(folder).filePath("HISTORIAL.TXT"))), "Empezo\r\nFinalizo\r\n");
    }
    EXPECT_EQ(database_.scalar("SELECT COUNT(*) FROM sys.indexes WHERE object_id=OBJECT_ID('DOCUMENTOSEMAIL')"), "2");
}

TEST_F(ServiceProgramOnStandin, AWrongPasswordIsLoggedAndTheFirstPassEndsTheRun) {
    writeSettings(settings("Wrong.Pass9"));
    start();
    expectEndedByTheDatabase({});
    const QStringList written = logLines() << standardError();
    for (const QString& text : written) EXPECT_FALSE(text.contains("Wrong.Pass9")) << qPrintable(text);
}

// Passwords that are letters and words of the driver's text: that text comes through whole,
// after a line that names the server.
TEST_F(ServiceProgram, ARefusedConnectionAtStartUpNamesTheServerWhateverThePassword) {
    const QString refused = QStringLiteral("No se pudo conectar con el servidor 127.0.0.1,1: "
                                           "Unable to connect: Adaptive Server is unavailable or does not exist");
    for (const char* password : {"x", "e", "Error", "server"}) {
        SCOPED_TRACE(password);
        writeSettings(settings(password, QStringLiteral("127.0.0.1,1")));
        start();
        EXPECT_EQ(exitCode(), 1);
        EXPECT_EQ(logLines(), QStringList({"Error" + refused, "Finalizo", refused}));
        EXPECT_TRUE(standardError().endsWith(refused + "\n")) << qPrintable(standardError());
    }
}

TEST_F(ServiceProgramOnStandin, ADatabaseServerThatClosesTheLinkIsNamedAsALostConnection) {
    writeSettings(settings());
    start();
    ASSERT_TRUE(waitForLog({"Empezo"}));
    database_.stopServer();
    expectEndedByALostConnection(database_.port());
}

TEST_F(ServiceProgramOnStandin, AKilledDatabaseServerIsNamedAsALostConnection) {
    QProcess standin;
    standin.start(standinExecutable(), {"--port", "0", "--database", QString::fromStdString(database_.databaseFile()),
                                        "--user", TestDatabase::kUser, "--password", "e"});
    ASSERT_TRUE(standin.waitForReadyRead(kDeadlineMs)) << "the stand-in did not start";
    const auto port = static_cast<std::uint16_t>(standin.readLine().trimmed().toUInt());
    ASSERT_NE(port, 0);
    writeSettings(settings("e", QStringLiteral("127.0.0.1,%1").arg(port)));
    start();
    ASSERT_TRUE(waitForLog({"Empezo"})) << qPrintable(logLines().join('|'));
    standin.kill();
    ASSERT_TRUE(standin.waitForFinished(kDeadlineMs));
    expectEndedByALostConnection(port);
}

TEST_F(ServiceProgramOnStandin, APauseStopsThePollingUntilContinue) {
    writeSettings(settings());
    start();
    ASSERT_TRUE(waitForLog({"Empezo"}));
    signal(SIGUSR1);
    ASSERT_TRUE(waitUntil([&] { return standardError().contains("Estado: En pausa"); })) << qPrintable(standardError());
    database_.stopServer();
    // A worker that kept polling would hit the missing server at once and end the run; give it
    // the chance to.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(hasEnded());
    EXPECT_EQ(logLines(), QStringList{"Empezo"});
    signal(SIGUSR2);
    expectEndedByTheDatabase("Empezo");
    EXPECT_TRUE(standardError().contains("Estado: En ejecución")) << qPrintable(standardError());
}

TEST_F(ServiceProgram, TellsSystemdItsState) {
    NotifySocket systemd(base_.filePath("notify"));
    writeSettings(settings());
    start({}, systemd.path());
    EXPECT_EQ(systemd.next(), "READY=1\nSTATUS=En ejecución");
    // After the first pass the state is followed by what the service has done; the idle passes
    // after it say nothing new.
    const QString done = QStringLiteral("Enviados 0, fallidos 0, pendientes 0");
    EXPECT_EQ(systemd.next(), "STATUS=En ejecución. " + done);
    ASSERT_TRUE(waitForLog({"Empezo"}));
    signal(SIGUSR1);
    EXPECT_EQ(systemd.next(), "STATUS=En pausa. " + done);
    signal(SIGUSR2);
    EXPECT_EQ(systemd.next(), "STATUS=En ejecución. " + done);
    signal(SIGTERM);
    EXPECT_EQ(systemd.next(), "STOPPING=1\nSTATUS=Deteniéndose. " + done);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_EQ(logLines(), QStringList({"Empezo", "Finalizo"}));
}

TEST_F(ServiceProgram, ASettingsFileSavedAsUtf8IsNotRead) {
    writeSettings(QString::fromLatin1(settings()).toUtf8());  // the same text, "ó" as two bytes
    start();
    expectEndedByTheDatabase({});
}

TEST_F(ServiceProgram, CredentialsReplaceThePasswordsOfAFileOthersCanRead) {
    writeSettings(settings("Wrong.Pass9"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    QTemporaryDir credentials;
    QFile pass(credentials.filePath("PASS"));
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write(database_.password().toUtf8() + "\n");
    pass.close();

    start(credentials.path());
    ASSERT_TRUE(waitForLog({"Empezo"})) << qPrintable(logLines().join('|'));
    signal(SIGTERM);
    EXPECT_EQ(exitCode(), 0);
    EXPECT_TRUE(standardError().contains("Aviso: " + base_.filePath("CONTROL.INI"))) << qPrintable(standardError());
    const QStringList written = logLines() << standardError();
    for (const QString& text : written) {
        EXPECT_FALSE(text.contains("Wrong.Pass9")) << qPrintable(text);
        EXPECT_FALSE(text.contains(database_.password())) << qPrintable(text);
    }
}

struct InstallCase {
    const char* name;
    QStringList install;
    QStringList uninstall;
    bool silent;
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class InstallSwitch : public testing::TestWithParam<InstallCase> {};

TEST_P(InstallSwitch, WritesAndRemovesTheUnitInTheGivenFolder) {
    QTemporaryDir units;
    QTemporaryDir root;
    const QString base = root.filePath("base");
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(kProgram, QStringList(arguments) << "--unit-dir" << units.path() << "--base" << base);
        EXPECT_TRUE(process.waitForFinished(kDeadlineMs));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        EXPECT_EQ(process.readAllStandardOutput().isEmpty(), GetParam().silent);
    };
    const QString unit = units.filePath("ServiceTresvia.service");

    run(GetParam().install);
    const QString text = QString::fromUtf8(readFile(unit));
    const QString program = QFileInfo(kProgram).canonicalFilePath();
    EXPECT_TRUE(text.contains("ExecStart=\"" + program + "\" \"--base\" \"" + base + "\"\n")) << qPrintable(text);
    for (const char* line : {"Description=Service Tresvia\n", "User=tresvia\n", "Restart=on-failure\n",
                             "WantedBy=multi-user.target\n"})
        EXPECT_TRUE(text.contains(line)) << line;
    // Writing into a folder of its own changes nothing else on the machine.
    EXPECT_FALSE(QFileInfo::exists(base));

    run(GetParam().uninstall);
    EXPECT_FALSE(QFileInfo::exists(unit));
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, InstallSwitch,
    testing::Values(InstallCase{"LongOptions", {"--install"}, {"--uninstall"}, false},
                    InstallCase{"SlashesSilent", {"/INSTALL", "/SILENT"}, {"/UNINSTALL", "/SILENT"}, true},
                    InstallCase{"BareWords", {"install", "SILENT"}, {"-Uninstall", "silent"}, true}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

}  // namespace
