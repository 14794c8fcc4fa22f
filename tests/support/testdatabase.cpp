#include "support/testdatabase.h"

#include "data/connection.h"
#include "data/fmdatam.h"
#include "support/databasedrop.h"
#include "data/connectionstring.h"
#include "data/query.h"
#include "engine.h"
#include "initscript.h"
#include "server.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tresvia::test {

namespace {

namespace fs = std::filesystem;

// The fixture scripts in name order; none yet means an empty database.
std::vector<fs::path> fixtureScripts()
{
    std::vector<fs::path> scripts;
    std::error_code error;
    // The error_code overload ends the loop, instead of throwing, when the folder is missing or
    // unreadable, so the list is then shorter or empty.
    for (fs::directory_iterator it(TRESVIA_FIXTURE_DIR, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".sql")
            scripts.push_back(it->path());
    // Sorting full paths within one folder orders them by file name, so a script can rely on the
    // ones named before it.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Runs the fixture scripts once per test process; every TestDatabase starts from a copy.
class FixtureTemplate {
public:
    // The template folder lives as long as this object, which templateFile() keeps until the
    // process ends.
    FixtureTemplate()
    {
        if (!dir_.isValid())
            throw std::runtime_error("cannot create a temporary folder for the fixture database");
        file_ = (fs::path(dir_.path().toStdString()) / "erp.db").string();
        // The database and session are locals, so both are destroyed before the constructor
        // returns and before any test copies the file.
        const standin::Database database(file_);
        standin::Session session(database);
        for (const fs::path& script : fixtureScripts())
            standin::runScriptFile(session, script.string());
    }
    const std::string& file() const { return file_; }

private:
    QTemporaryDir dir_;
    std::string file_;
};

const std::string& templateFile()
{
    // Made on first use. If the fixture scripts throw, the next call tries again.
    static const FixtureTemplate fixture;
    return fixture.file();
}

std::string text(const standin::Value& value)
{
    switch (value.kind) {
    case standin::Value::Kind::Null: return {};
    case standin::Value::Kind::Integer: return std::to_string(value.integer);
    case standin::Value::Kind::Real: {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr;
        return std::string(buffer, end);
    }
    case standin::Value::Kind::Text:
    case standin::Value::Kind::Bytes: return value.bytes;
    }
    return {};
}

// Executes one batch without reading rows. Callers that need context add it when an exception
// passes through.
void run(Connection& connection, const QString& sql)
{
    Query query(connection);
    query.setCommandTimeout(300);
    query.setSql(sql);
    query.execSql();
}

// A database name of this process and test, under the one the tester named.
QString freshDatabaseName(const QString& prefix)
{
    // The counter is atomic so threads of one process get distinct names, and the process id keeps
    // parallel test processes apart. For example, prefix "erp", pid 4242 and the first call give
    // "erp_t4242_1".
    static std::atomic<int> count{0};
    return QStringLiteral("%1_t%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++count);
}

}  // namespace

std::optional<SqlServerUnderTest> parseSqlServerUnderTest(const QString& setting)
{
    if (setting.isEmpty())
        return std::nullopt;
    // The password may hold ";": the user is the second field, the database the last.
    const QStringList fields = setting.split(u';');
    const QStringList address = fields.value(0).split(u',');
    // With no comma the port defaults to 1433 and counts as read. With exactly one comma the part
    // after it must be a number. "h,1,2" fails because portOk stays false.
    bool portOk = address.size() == 1;
    const uint port = address.size() == 2 ? address[1].toUInt(&portOk) : 1433;
    // The setting needs at least four fields: host, user, one or more fields for the password, and
    // the database.
    if (fields.size() < 4 || address[0].isEmpty() || !portOk || port == 0 || port > 65535 || fields.last().isEmpty())
        throw std::runtime_error("TRESVIA_TEST_SQLSERVER must read host,port;user;password;database");
    // Tracing "db,1500;me;a;b;erp": host "db", port 1500, user "me", password fields 2 to 3 joined
    // back into "a;b", and database "erp".
    return SqlServerUnderTest{address[0], static_cast<std::uint16_t>(port), fields[1],
                              fields.mid(2, fields.size() - 3).join(u';'), fields.last()};
}

const std::optional<SqlServerUnderTest>& sqlServerUnderTest()
{
    // Read once per process. A malformed setting throws on every call, because the static never
    // finishes initializing.
    static const std::optional<SqlServerUnderTest> server =
        parseSqlServerUnderTest(qEnvironmentVariable("TRESVIA_TEST_SQLSERVER"));
    return server;
}

QString ServerLogin::address() const
{
    return QStringLiteral("%1,%2").arg(host).arg(port);
}

QString ServerLogin::adoConnectionString(const QString& database) const
{
    // Every value goes through quoteAdoValue, including the address, since "host,port" holds a
    // comma.
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True; User ID=%1;Initial Catalog=%2;Password=%3;"
                          "Data Source=%4;Use Procedure for Prepare=1;Auto Translate=True;"
                          "Packet Size=4096;Use Encryption for Data=False;Tag with column collation when possible=False")
        .arg(quoteAdoValue(user), quoteAdoValue(database), quoteAdoValue(password), quoteAdoValue(address()));
}

QString ServerLogin::odbcConnectionString(const QString& database) const
{
    // Inside ODBC braces a "}" is written twice, so the password a}b is sent as {a}}b}. Host, port
    // and database are written without braces.
    return QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;UID={%3};PWD={%4};DATABASE=%5;"
                          "TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(host)
        .arg(port)
        .arg(QString(user).replace(u'}', QStringLiteral("}}")), QString(password).replace(u'}', QStringLiteral("}}")),
             database);
}

// standinPort is ignored when a real server is named.
ServerLogin testServerLogin(std::uint16_t standinPort)
{
    if (const auto& real = sqlServerUnderTest())
        return {real->host, real->port, real->user, real->password};
    return {QStringLiteral("127.0.0.1"), standinPort, QString::fromLatin1(TestDatabase::kUser),
            QString::fromLatin1(TestDatabase::kPassword)};
}

// The fixture scripts run on a database of the test's own, which goes when the test ends,
// whatever the test did to it.
void TestDatabase::createOnRealServer(const SqlServerUnderTest& server)
{
    // Connects to the database named in the setting to run CREATE DATABASE. That database must
    // already exist.
    Connection administration;
    administration.setConnectionString(login_.adoConnectionString(server.database));
    administration.open();
    const QString name = freshDatabaseName(server.database);
    run(administration, QStringLiteral("CREATE DATABASE [%1]").arg(name));
    // Recorded right after CREATE DATABASE so that dropOnRealServer, called from the constructor's
    // catch, still removes the database if a script below fails.
    realName_ = name;
    realSession_ = std::make_unique<Connection>();
    realSession_->setConnectionString(login_.adoConnectionString(name));
    realSession_->open();
    for (const fs::path& script : fixtureScripts()) {
        std::ifstream file(script, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // Drops these three leading bytes when the file starts with them, so they do not reach the
        // first batch's text.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            bytes.erase(0, 3);
        for (const standin::ScriptBatch& batch : standin::splitScript(bytes)) {
            try {
                run(*realSession_, QString::fromStdString(batch.text));
            } catch (const std::exception& error) {
                throw std::runtime_error(script.string() + ":" + std::to_string(batch.firstLine) + ": " + error.what());
            }
        }
    }
}

void TestDatabase::dropOnRealServer()
{
    if (realName_.isEmpty())
        return;
    // The test's own connection is released first so it does not keep the database in use while
    // the drop runs.
    realSession_.reset();
    QString failure;
    try {
        Connection administration;
        administration.setConnectionString(login_.adoConnectionString(sqlServerUnderTest()->database));
        administration.open();
        DatabaseDropSteps steps;
        steps.run = [&](const QString& statement) { run(administration, statement); };
        // The shared connection is the code under test's; the test's own session is gone already.
        steps.closeConnections = [] { fmDataM().SrvConnection.close(); };
        // The waits grow with each attempt: 250 ms, 500 ms, 750 ms, and so on.
        steps.pause = [](int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(250 * attempt)); };
        // An empty result means the database was dropped.
        failure = dropTestDatabase(realName_, steps);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Reported as a test failure rather than thrown, because this runs from the destructor, where
    // an escaping exception would end the process.
    if (!failure.isEmpty())
        ADD_FAILURE() << "the test database " << realName_.toStdString() << " was left on the server: "
                      << failure.toStdString();
}

TestDatabase::TestDatabase()
{
    // A destructor does not run when a constructor throws, so the catch drops the half-made
    // database itself before rethrowing.
    if (const auto& server = sqlServerUnderTest()) {
        login_ = testServerLogin(server->port);
        try {
            createOnRealServer(*server);
        } catch (...) {
            dropOnRealServer();
            throw;
        }
        return;
    }
    makeOnStandin();
}

// On a real server only login_ and the reason are set. server(), user() and password() still
// answer, and TRESVIA_SKIP_UNLESS_MADE finds the reason. Nothing is created, and so nothing is
// dropped.
TestDatabase::TestDatabase(StandinOnly standinOnly)
{
    if (onRealSqlServer()) {
        login_ = testServerLogin(sqlServerUnderTest()->port);
        notMadeReason_ = standinOnly.reason;
        return;
    }
    makeOnStandin();
}

void TestDatabase::makeOnStandin()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test database");
    // The copy lives in this test's own folder, so a test may change or damage it without
    // affecting the template or other tests.
    file_ = (fs::path(dir_.path().toStdString()) / "erp.db").string();
    fs::copy_file(templateFile(), file_);
    database_ = std::make_unique<standin::Database>(file_);
    standin::ServerOptions options;
    options.databaseFile = file_;
    options.user = kUser;
    options.password = kPassword;
    server_ = std::make_unique<standin::Server>(options);
    login_ = testServerLogin(server_->port());
}

TestDatabase::~TestDatabase() { dropOnRealServer(); }

QString TestDatabase::databaseName() const
{
    if (database_)
        return QString::fromStdString(database_->name());
    return realName_;
}

QString TestDatabase::adoConnectionString() const
{
    return login_.adoConnectionString(databaseName());
}

QString TestDatabase::odbcConnectionString() const
{
    return login_.odbcConnectionString(databaseName());
}

standin::BatchOutcome TestDatabase::execute(const std::string& batch)
{
    // On a real server no outcome is gathered, so the returned BatchOutcome is empty. Any
    // std::exception is rethrown as std::runtime_error with the same message.
    if (realSession_) {
        try {
            run(*realSession_, QString::fromStdString(batch));
        } catch (const std::exception& error) {
            throw std::runtime_error(error.what());
        }
        return {};
    }
    if (!database_)
        throw std::logic_error(std::string("no test database was made: the test needs the stand-in: ") + notMadeReason_);
    // The session is made on first use and kept, so later batches run in the same session as
    // earlier ones.
    if (!session_)
        session_ = std::make_unique<standin::Session>(*database_);
    standin::BatchOutcome outcome = session_->execute(batch);
    // Only statements with severity above 10 throw. Lower-severity messages stay in the returned
    // outcome.
    for (const standin::StatementOutcome& statement : outcome.statements)
        if (statement.error && statement.error->severity > 10)
            throw std::runtime_error(statement.error->message);
    return outcome;
}

std::string TestDatabase::scalar(const std::string& query)
{
    if (realSession_) {
        Query rows(*realSession_);
        rows.setSql(QString::fromStdString(query));
        rows.open();
        if (rows.isEmpty() || rows.field(0).isNull())
            return {};
        const QVariant value = rows.field(0).value();
        // As the stand-in gives it: a whole number without a fraction.
        if (value.typeId() == QMetaType::Double && value.toDouble() == static_cast<long long>(value.toDouble()))
            return std::to_string(static_cast<long long>(value.toDouble()));
        return value.toString().toStdString();
    }
    // The first statement that produced a result set decides the answer. A batch without one gives
    // "".
    for (const standin::StatementOutcome& statement : execute(query).statements)
        if (statement.result)
            return statement.result->rows.empty() || statement.result->rows[0].empty()
                       ? std::string()
                       : text(statement.result->rows[0][0]);
    return {};
}

void TestDatabase::stopServer()
{
    // Only the listener is dropped. database_ and any session stay, which is why execute() and
    // scalar() keep working.
    if (!database_)
        throw std::logic_error("a real SQL Server cannot be stopped by a test");
    server_.reset();
}

QString standinExecutable()
{
#ifdef TRESVIA_STANDIN_EXECUTABLE
    // The build-time define takes precedence. Without it, the environment variable is read, which
    // gives "" when unset.
    return QStringLiteral(TRESVIA_STANDIN_EXECUTABLE);
#else
    return qEnvironmentVariable("TRESVIA_STANDIN_EXECUTABLE");
#endif
}

}  // namespace tresvia::test
