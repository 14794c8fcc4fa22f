#include "odbcclient.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace tresvia::test {
namespace {

// The DATABASE clause is left out when database is null, so the login falls back to the login's
// default; with "erp" the string gains "DATABASE=erp;" before TDS_Version. The three-argument arg
// fills %2, %3 and %4 in one pass, so a password holding "%4" is not expanded again.
QString connectionString(const TestDatabase& db, const QString& user, const QString& password, const QString& database)
{
    return QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;UID=%2;PWD=%3;%4TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(db.port())
        .arg(user, password, database.isNull() ? QString() : QStringLiteral("DATABASE=%1;").arg(database));
}

// Native numbers of every diagnostic record, in order; a refused login may yield several records,
// so the test searches the whole list rather than the first entry.
std::vector<int> natives(const OdbcError& error)
{
    std::vector<int> numbers;
    for (const Diagnostic& d : error.diagnostics)
        numbers.push_back(d.native);
    return numbers;
}

TEST(WireConnection, LogsInWithTheConfiguredCredentials)
{
    TestDatabase db;
    struct Case {
        QString user, password, database;
    };
    // The database may be named in any case, or not at all.
    for (const Case& c : {Case{"sa", TestDatabase::kPassword, "erp"}, Case{"SA", TestDatabase::kPassword, "ERP"},
                          Case{"sa", TestDatabase::kPassword, QString()}}) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.database.toStdString());
        OdbcConnection connection(connectionString(db, c.user, c.password, c.database));
        EXPECT_EQ(connection.scalar("SELECT 1"), "1");
    }
}

TEST(WireConnection, RefusesWrongLoginsWithSqlServersErrors)
{
    TestDatabase db;
    struct Case {
        QString user, password, database;
        int native;
        std::string message;
    };
    // Wrong, empty and unknown credentials all give 18456; valid credentials naming "master" give
    // 4060 instead.
    const Case cases[] = {
        {"sa", "stand-in.pass1", "erp", 18456, "Login failed for user 'sa'."},
        {"sa", "", "erp", 18456, "Login failed for user 'sa'."},
        {"intruder", TestDatabase::kPassword, "erp", 18456, "Login failed for user 'intruder'."},
        {"sa", TestDatabase::kPassword, "master", 4060,
         "Cannot open database \"master\" requested by the login. The login failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + "/" + c.password.toStdString() + "/" + c.database.toStdString());
        // The constructor must throw; reaching ADD_FAILURE means the login was accepted.
        try {
            OdbcConnection connection(connectionString(db, c.user, c.password, c.database));
            ADD_FAILURE() << "connected";
        } catch (const OdbcError& e) {
            const auto numbers = natives(e);
            ASSERT_NE(std::find(numbers.begin(), numbers.end(), c.native), numbers.end()) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Four threads each insert their own index 20 times into a #temporary table of the same name;
// client 2 must read back "20/2/2", which holds only if no client saw another's rows.
TEST(WireConnection, ServesSeveralConnectionsEachWithItsOwnSession)
{
    TestDatabase db;
    constexpr int clients = 4;
    std::vector<std::string> seen(clients);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            try {
                OdbcConnection connection(db.odbcConnectionString());
                // A #temporary table is private to its connection: every client sees only its own.
                connection.query("CREATE TABLE #Mine (N INT)");
                for (int round = 0; round < 20; ++round)
                    connection.query("INSERT INTO #Mine (N) VALUES (" + std::to_string(i) + ")");
                // Each thread writes only its own slot, so no lock is needed; the catch stores the
                // exception text there because an exception escaping a std::thread would call
                // std::terminate.
                seen[static_cast<std::size_t>(i)] =
                    connection.scalar("SELECT CONVERT(VARCHAR(10), COUNT(*)) + '/' + CONVERT(VARCHAR(10), MIN(N)) + '/' "
                                      "+ CONVERT(VARCHAR(10), MAX(N)) FROM #Mine")
                        .value_or("NULL");
            } catch (const std::exception& e) {
                seen[static_cast<std::size_t>(i)] = e.what();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < clients; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], "20/" + std::to_string(i) + "/" + std::to_string(i));
}

// After stopServer both the open connection and a new one must fail, while TestDatabase itself
// still reads and writes the same tables.
TEST(WireConnection, StoppedServerRefusesConnectionsButTheFileStaysUsable)
{
    TestDatabase db;
    OdbcConnection open(db.odbcConnectionString());
    open.query("CREATE TABLE Kept (N INT)");
    db.stopServer();
    EXPECT_THROW(open.query("SELECT 1"), OdbcError);
    EXPECT_THROW(OdbcConnection{db.odbcConnectionString()}, OdbcError);
    db.execute("INSERT INTO Kept (N) VALUES (7)");
    EXPECT_EQ(db.scalar("SELECT N FROM Kept"), "7");
}

// A table made in the first database must not appear in the second, which has its own file but the
// same name.
TEST(WireConnection, EveryTestDatabaseStartsFromTheFixture)
{
    TestDatabase first;
    first.execute("CREATE TABLE OnlyInFirst (N INT)");
    TestDatabase second;
    EXPECT_NE(first.databaseFile(), second.databaseFile());
    EXPECT_EQ(second.databaseName(), "erp");
    EXPECT_EQ(second.scalar("SELECT COUNT(*) FROM SysObjects WHERE name = 'OnlyInFirst'"), "0");
    EXPECT_EQ(first.scalar("SELECT COUNT(*) FROM SysObjects WHERE name = 'OnlyInFirst'"), "1");
}

// The expected string embeds the port chosen for this TestDatabase.
TEST(WireConnection, ConnectionStringsPointAtTheServer)
{
    TestDatabase db;
    const QString port = QString::number(db.port());
    EXPECT_EQ(db.adoConnectionString(),
              "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;Initial Catalog=erp;Password=Stand-in.Pass1;"
              "Data Source=127.0.0.1,"
                  + port
                  + ";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Use Encryption for Data=False;"
                    "Tag with column collation when possible=False");
}

}  // namespace
}  // namespace tresvia::test
