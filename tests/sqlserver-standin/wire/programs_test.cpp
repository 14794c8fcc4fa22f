#include "odbcclient.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tresvia::test {
namespace {

// Generous limits that only keep a broken program from hanging the test run.
constexpr int patience = 30000;

// The UTF-8 locale keeps non-ASCII text such as "Peña" intact in tsql's output; TDSVER sets the
// protocol version for the FreeTDS programs.
QProcessEnvironment utf8Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("TDSVER", "7.4");
    return environment;
}

// A failed open fails the test but returns only from this helper, so the caller goes on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Output and errors are merged so a login refusal appears in the returned text. Closing standard
// input lets tsql end once the input is used up; on timeout it is killed and whatever it printed
// is still returned.
QString runTsql(std::uint16_t port, const QString& password, const QByteArray& input)
{
    QProcess tsql;
    tsql.setProcessEnvironment(utf8Environment());
    tsql.setProcessChannelMode(QProcess::MergedChannels);
    tsql.start(TSQL_PROGRAM, {"-H", "127.0.0.1", "-p", QString::number(port), "-U", TestDatabase::kUser, "-P", password,
                              "-D", "erp"});
    tsql.write(input);
    tsql.closeWriteChannel();
    if (!tsql.waitForFinished(patience))
        tsql.kill();
    return QString::fromUtf8(tsql.readAll());
}

TEST(WirePrograms, TsqlRunsBatches)
{
    TestDatabase db;
    // Each "go" line sends the lines before it as one batch, and "exit" ends the session.
    const QString output = runTsql(db.port(), TestDatabase::kPassword,
                                   "CREATE TABLE Vendedor (Codigo VARCHAR(10), Nombre VARCHAR(40))\ngo\n"
                                   "INSERT INTO Vendedor (Codigo, Nombre) VALUES ('V01', 'Peña')\n"
                                   "SELECT Codigo, Nombre FROM Vendedor\ngo\nexit\n");
    EXPECT_TRUE(output.contains("V01\tPeña")) << output.toStdString();
    EXPECT_TRUE(output.contains("(1 row affected)")) << output.toStdString();
}

TEST(WirePrograms, TsqlIsRefusedAWrongPassword)
{
    TestDatabase db;
    const QString output = runTsql(db.port(), "wrong", "SELECT 1\ngo\nexit\n");
    EXPECT_TRUE(output.contains("Login failed for user 'sa'.")) << output.toStdString();
}

// Owns the process for one test; the destructor kills a program still running so a failed
// assertion does not leave a server listening.
class StandinProgram {
public:
    explicit StandinProgram(const QStringList& arguments)
    {
        process_.setProcessEnvironment(utf8Environment());
        process_.start(standinExecutable(), arguments);
    }
    ~StandinProgram()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(patience);
        }
    }
    QProcess& process() { return process_; }
    // True when the program had already ended or ends within patience.
    bool finish() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(patience); }
    // The first line the program prints; empty when it ends without one.
    QString firstLine()
    {
        // Waits until a whole line is buffered or until no more output arrives, whether from
        // timeout or exit; readLine then returns what there is, possibly nothing.
        while (!process_.canReadLine() && process_.waitForReadyRead(patience)) {
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

private:
    QProcess process_;
};

TEST(WirePrograms, ExecutablePrintsItsPortAndServesUntilTerminated)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("init.sql");
    // The script mixes CRLF endings, a lowercase "go" and an uppercase "GO" with spaces around it,
    // so each of these forms must count as a batch separator.
    writeFile(script, "CREATE TABLE Zona (Codigo VARCHAR(10), Nombre VARCHAR(40))\r\ngo\r\n"
                      "INSERT INTO Zona (Codigo, Nombre) VALUES ('Z1', 'Mérida')\r\n  GO  \r\n");
    // Port 0 lets the program choose a free port, which it must print as its first line.
    StandinProgram standin({"--port", "0", "--database", dir.filePath("erp.db"), "--user", TestDatabase::kUser,
                            "--password", TestDatabase::kPassword, "--init", script});
    bool isNumber = false;
    const int port = standin.firstLine().toInt(&isNumber);
    // Standard error is shown so a failed start explains itself.
    ASSERT_TRUE(isNumber && port > 0) << standin.process().readAllStandardError().toStdString();
    {
        OdbcConnection connection(QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;UID=sa;PWD=%2;DATABASE=erp;"
                                                 "TDS_Version=7.4;ClientCharset=UTF-8")
                                      .arg(port)
                                      .arg(TestDatabase::kPassword));
        EXPECT_EQ(connection.scalar("SELECT Nombre FROM Zona WHERE Codigo = 'Z1'"), "Mérida");
        // The program must exit normally with code 0 even though a client is still connected.
        standin.process().terminate();  // SIGTERM with the connection still open
        ASSERT_TRUE(standin.finish());
    }
    EXPECT_EQ(standin.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(standin.process().exitCode(), 0);
}

TEST(WirePrograms, ExecutableRefusesBadStarts)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("bad.sql"), "CREATE TABLE A (N INT)\nGO\n\nSELECT N FROM Missing\n");
    const QStringList credentials = {"--user", "sa", "--password", "x"};
    const QString database = dir.filePath("erp.db");
    struct Case {
        QStringList arguments;
        QString message;
    };
    // Covers missing arguments, a non-numeric port, one above 65535, an unknown option, a missing
    // database file, an unreadable script and a script that fails.
    const Case cases[] = {
        {{}, "--port, --database, --user and --password are required"},
        {QStringList{"--port", "http", "--database", database} + credentials, "not a port number: http"},
        {QStringList{"--port", "70000", "--database", database} + credentials, "not a port number: 70000"},
        {QStringList{"--port", "0", "--database", database, "--verbose"} + credentials, "unknown argument: --verbose"},
        {QStringList{"--port", "0", "--database", dir.filePath("none.db")} + credentials, "database file not found"},
        {QStringList{"--port", "0", "--database", database, "--init", dir.filePath("absent.sql")} + credentials,
         "cannot read script " + dir.filePath("absent.sql")},
        {QStringList{"--port", "0", "--database", database, "--init", dir.filePath("bad.sql")} + credentials,
         dir.filePath("bad.sql") + ":4: Msg 208, Level 16, State 1: Invalid object name 'Missing'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        StandinProgram standin(c.arguments);
        // A refused start prints no port, ends with a non-zero code and names the problem on
        // standard error.
        EXPECT_EQ(standin.firstLine(), "");
        ASSERT_TRUE(standin.finish());
        EXPECT_NE(standin.process().exitCode(), 0);
        const QString errors = QString::fromUtf8(standin.process().readAllStandardError());
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
    }
}

}  // namespace
}  // namespace tresvia::test
