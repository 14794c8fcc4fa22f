// A fresh copy of the ERP fixture database for one test, served over TDS by an in-process
// SQL Server stand-in, so that the code under test reaches it as it reaches a real server.
#pragma once

#include "result.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace standin {
class Database;
class Server;
class Session;
}  // namespace standin

namespace tresvia {
class Connection;
}

namespace tresvia::test {

// A real SQL Server to run the database tests against instead of the stand-in, named by the
// environment variable TRESVIA_TEST_SQLSERVER as host,port;user;password;database. The login
// creates a fresh database beside the one named for each test and drops it afterwards.
struct SqlServerUnderTest {
    QString host;
    std::uint16_t port = 1433;
    QString user;
    QString password;
    QString database;
};
// Empty when the variable is not set: the tests then use the stand-in. Throws when it is set
// but cannot be read, rather than testing somewhere else than the tester meant.
const std::optional<SqlServerUnderTest>& sqlServerUnderTest();
std::optional<SqlServerUnderTest> parseSqlServerUnderTest(const QString& setting);
inline bool onRealSqlServer() { return sqlServerUnderTest().has_value(); }

// For a test that relies on what only the stand-in offers (stopping the server, its file).
#define TRESVIA_SKIP_ON_REAL_SQLSERVER(reason)                                  \
    if (::tresvia::test::onRealSqlServer())                                    \
    GTEST_SKIP() << "needs the SQL Server stand-in: " << (reason)

// Where the code under test logs in: the real server's login when one is named, else the
// stand-in's. Every helper that hands out a server, user or password takes it from here.
struct ServerLogin {
    QString host;
    std::uint16_t port = 0;
    QString user;
    QString password;

    QString address() const;  // "host,port", as CONTROL.INI's SERVER
    // The connection string the service builds from its configuration.
    QString adoConnectionString(const QString& database) const;
    QString odbcConnectionString(const QString& database) const;
};
ServerLogin testServerLogin(std::uint16_t standinPort);

class TestDatabase {
public:
    // The stand-in's own login; tests that talk to a database take theirs from user() and
    // password(), so that a real server never sees these.
    static constexpr char kUser[] = "sa";
    static constexpr char kPassword[] = "Stand-in.Pass1";

    // For a fixture whose tests need the stand-in, with the reason: on a real server nothing is
    // made, so that the fixture skips (TRESVIA_SKIP_UNLESS_MADE) before the server sees anything.
    struct StandinOnly {
        const char* reason;
    };

    // Throws when the fixture scripts fail or the server cannot start.
    TestDatabase();
    explicit TestDatabase(StandinOnly standinOnly);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Where the code under test finds the database, as CONTROL.INI's SERVER, USER and PASS.
    QString server() const { return login_.address(); }
    QString user() const { return login_.user; }
    QString password() const { return login_.password; }
    std::uint16_t port() const { return login_.port; }
    // The stand-in's database file; stand-in only.
    std::string databaseFile() const { return file_; }
    QString databaseName() const;
    // Set when nothing was made because the test needs the stand-in: why.
    const char* notMadeReason() const { return notMadeReason_; }

    // The connection string the service builds from its configuration, pointing here.
    QString adoConnectionString() const;
    QString odbcConnectionString() const;

    // Runs a batch directly on the database (no wire) to arrange or check rows; throws
    // std::runtime_error with SQL Server's message when a statement fails.
    standin::BatchOutcome execute(const std::string& batch);
    // The first column of the first row as text; "" when there is none or it is NULL.
    std::string scalar(const std::string& query);

    // Closes the listener and every connection, as when the database server goes away;
    // execute() and scalar() still work. Stand-in only.
    void stopServer();

private:
    void createOnRealServer(const SqlServerUnderTest& server);
    void makeOnStandin();
    void dropOnRealServer();

    ServerLogin login_;
    const char* notMadeReason_ = nullptr;
    QString realName_;                          // the fresh database on a real server
    std::unique_ptr<Connection> realSession_;  // on it, for execute() and scalar()
    QTemporaryDir dir_;
    std::string file_;
    std::unique_ptr<standin::Database> database_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<standin::Session> session_;
};

// In the SetUp of a fixture made with StandinOnly, before anything touches its database.
#define TRESVIA_SKIP_UNLESS_MADE(database)                                      \
    if (const char* notMadeReason = (database).notMadeReason())                \
    GTEST_SKIP() << "needs the SQL Server stand-in: " << notMadeReason

// The stand-in as a program, for tests that start it themselves.
QString standinExecutable();

}  // namespace tresvia::test
