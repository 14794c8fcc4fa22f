/*
 * Tests opening database connections from ADO-style connection strings, and what a caller sees
 * when opening fails. Helpers build an SQLOLEDB-style string with the password quoted by
 * quoteAdoValue, and run "SELECT 1" through a Query. Tests that start their own server, stop it or
 * use special passwords skip on a real SQL Server. Other tests point at port 1 or name a missing
 * driver to provoke failures. The error tests require DatabaseError messages that keep the
 * driver's text, name the server, and do not contain the password.
 */
#include "data/connection.h"

#include "data/connectionstring.h"
#include "data/databaseerror.h"
#include "data/query.h"
#include "server.h"
#include "support/qstringprinting.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// Only the password goes through quoteAdoValue; the data source and catalog are inserted as they
// are.
QString adoString(const QString& dataSource, const QString& password, const QString& catalog) {
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;Initial Catalog=") +
           catalog + QStringLiteral(";Password=") + quoteAdoValue(password) +
           QStringLiteral(";Data Source=") + dataSource;
}

int selectOne(Connection& connection) {
    Query query(connection);
    query.setSql(QStringLiteral("SELECT 1 AS Uno"));
    query.open();
    // Reads the first column as an integer, which is 1 when the round trip to the server works.
    return query.field(0).asInteger();
}

TEST(Connection, PasswordsWithSeparatorsAndQuotesReachTheServerUnchanged) {
    TRESVIA_SKIP_ON_REAL_SQLSERVER("it starts servers with passwords of its own");
    test::TestDatabase database;
    // Each password contains characters that ADO or ODBC syntax treats specially: a semicolon,
    // braces, an equals sign, both kinds of quote, and a leading blank.
    for (const char* password : {"p;w{d}=x", "it's \"q\"", " padded}"}) {
        standin::ServerOptions options;
        options.databaseFile = database.databaseFile();
        options.user = "sa";
        options.password = password;
        // A separate server is started for each password, since each one needs its own credentials
        // over the same database file.
        const standin::Server server(options);
        Connection connection;
        connection.setConnectionString(
            adoString(QStringLiteral("127.0.0.1,%1").arg(server.port()), QString::fromUtf8(password),
                      database.databaseName()));
        EXPECT_NO_THROW(connection.open()) << password;
        // The guard means a failed open is reported only by EXPECT_NO_THROW and does not also
        // raise a second failure from selectOne.
        if (connection.isOpen()) {
            EXPECT_EQ(selectOne(connection), 1);
        }
    }
}

TEST(Connection, ALoginFailureShowsTheServersTextButNeverThePassword) {
    TRESVIA_SKIP_ON_REAL_SQLSERVER("a wrong password counts toward a real login's lock-out");
    test::TestDatabase database;
    const QString wrong = QStringLiteral("sa;Wr0ng}");
    Connection connection;
    connection.setConnectionString(
        adoString(QStringLiteral("127.0.0.1,%1").arg(database.port()), wrong, database.databaseName()));
    try {
        connection.open();
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const DatabaseError& error) {
        // The server's own text reaches message() unchanged, and 18456 is the native error number
        // the test expects for a failed login.
        EXPECT_EQ(error.message(), QStringLiteral("Login failed for user 'sa'."));
        EXPECT_EQ(error.nativeError(), 18456);
        // what() is checked as well as message(), searched for the part of the password that sets
        // it apart.
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("Wr0ng")));
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST(Connection, DriverErrorsNeverShowThePassword) {
    Connection connection;
    // With an unknown driver, open fails and the message must name that driver.
    connection.setOdbcDriver(QStringLiteral("NoSuchDriver"));
    connection.setConnectionString(adoString(QStringLiteral("127.0.0.1,1"), QStringLiteral("Zq9xWKp"),
                                             QStringLiteral("erp")));
    try {
        connection.open();
        ADD_FAILURE();
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NoSuchDriver"))) << error.what();
        EXPECT_FALSE(error.message().contains(QStringLiteral("Zq9xWKp")));
    }
}

// Whatever the password, the driver's text reaches the caller whole, after a line that names
// the server.
TEST(Connection, ARefusedConnectionNamesTheServerAndKeepsTheDriversText) {
    // These passwords are short words that also appear in the expected error text. Any step that
    // removed or masked the password inside the message would therefore change the exact string
    // compared below.
    for (const char* password : {"x", "e", "Error", "server"}) {
        Connection connection;
        connection.setConnectionString(
            adoString(QStringLiteral("127.0.0.1,1"), QString::fromUtf8(password), QStringLiteral("erp")));
        try {
            connection.open();
            ADD_FAILURE() << "nothing listens on port 1";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("No se pudo conectar con el servidor 127.0.0.1,1: "
                                                      "Unable to connect: Adaptive Server is unavailable or does not exist"))
                << password;
            // The SQL state is printed when the check fails, to show what classified the error.
            EXPECT_TRUE(error.isConnectionFailure()) << qPrintable(error.sqlState());
        }
    }
    Connection unnamed;
    // With no Data Source, the message says "(no configurado)" where the server name would be.
    unnamed.setConnectionString(QStringLiteral("User ID=sa;Password=x"));
    try {
        unnamed.open();
        ADD_FAILURE() << "no server to reach";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("No se pudo conectar con el servidor (no configurado): Unable to connect to data source"));
    }
}

TEST(Connection, ADatasetOpenedBeforeAnyConnectionStringFails) {
    Connection connection;
    // The query uses a connection that has no string yet, so opening it must throw, and afterwards
    // neither the connection nor the query is open.
    Query query(connection);
    query.setSql(QStringLiteral("SELECT 1 AS Uno"));
    try {
        query.open();
        ADD_FAILURE();
    } catch (const DatabaseError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(query.isOpen());
}

TEST(Connection, ADatasetConnectsAClosedConnectionWithItsCurrentString) {
    TRESVIA_SKIP_ON_REAL_SQLSERVER("it names the server as this machine");
    test::TestDatabase database;
    Connection connection;
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("(local)"), QStringLiteral(".")}) {
        // Closing first makes every host form go through a fresh connect from inside the query.
        // "(local)" and "." both stand for this machine.
        connection.close();
        connection.setConnectionString(adoString(host + QStringLiteral(",%1").arg(database.port()),
                                                 QString::fromLatin1(test::TestDatabase::kPassword),
                                                 database.databaseName()));
        EXPECT_EQ(selectOne(connection), 1) << host.toStdString();
        EXPECT_TRUE(connection.isOpen());
    }
}

TEST(Connection, ALostConnectionFailsTheNextDataset) {
    TRESVIA_SKIP_ON_REAL_SQLSERVER("it stops the server");
    test::TestDatabase database;
    Connection connection;
    connection.setConnectionString(database.adoConnectionString());
    ASSERT_EQ(selectOne(connection), 1);
    // The server stops only after a successful query, so the connection is open when the server
    // goes away.
    database.stopServer();
    // The first statement after the server closed the link gets FreeTDS's "Unknown error", the
    // next ones "Communication link failure": both are a lost connection.
    const QString lost = QStringLiteral("Se perdió la conexión con el servidor 127.0.0.1,%1: ").arg(database.port());
    // Two attempts cover both driver texts named above. Each must carry the prefix that names the
    // lost server, followed by the driver's text.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            selectOne(connection);
            ADD_FAILURE() << "the server is gone";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith(lost)) << attempt << ": " << error.what();
            EXPECT_GT(error.message().size(), lost.size()) << "the driver's text is missing";
        }
    }
}

}  // namespace
}  // namespace tresvia
