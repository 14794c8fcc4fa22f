#include "odbcclient.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tresvia::test {
namespace {

class WireBatch : public ::testing::Test {
protected:
    TestDatabase db;
    OdbcConnection connection{db.odbcConnectionString()};
};

// Row counts of statements without a result set, the rows of those with one and the error
// numbers of those that failed, in order.
std::vector<std::string> summary(const std::vector<OdbcResult>& results)
{
    std::vector<std::string> out;
    for (const OdbcResult& r : results) {
        if (!r.errors.empty()) {
            out.push_back("error " + std::to_string(r.errors[0].native));
            continue;
        }
        if (r.columns.empty()) {
            out.push_back("count " + std::to_string(r.rowCount));
            continue;
        }
        std::string rows = "rows";
        for (const auto& row : r.rows)
            rows += " " + row.at(0).value_or("NULL");
        out.push_back(rows);
    }
    return out;
}

TEST_F(WireBatch, ReportsEveryStatementsRowCount)
{
    const std::string batch = "CREATE TABLE Cuenta (N INT)\n"
                              "INSERT INTO Cuenta (N) VALUES (1)\n"
                              "INSERT INTO Cuenta (N) SELECT N + 1 FROM Cuenta\n"
                              "UPDATE Cuenta\n   SET N = N + 10\n"
                              "SELECT N FROM Cuenta ORDER BY N\n"
                              "DELETE FROM Cuenta";
    EXPECT_EQ(summary(connection.query(batch)),
              (std::vector<std::string>{"count 1", "count 1", "count 2", "rows 11 12", "count 2"}));
    EXPECT_EQ(summary(connection.query("SET NOCOUNT ON\nINSERT INTO Cuenta (N) VALUES (5)\nSELECT N FROM Cuenta")),
              (std::vector<std::string>{"rows 5"}));
}

TEST_F(WireBatch, ErrorsCarrySqlServersNumbers)
{
    connection.query("CREATE TABLE Clave (K INT NOT NULL PRIMARY KEY, V VARCHAR(5) NULL)\n"
                     "INSERT INTO Clave (K) VALUES (1)");
    struct Case {
        std::string batch;
        int native;
        std::string message;  // the start of SQL Server's text
    };
    const Case cases[] = {
        {"SELECT * FROM NoSuchTable", 208, "Invalid object name 'NoSuchTable'."},
        {"SELECT NoSuchColumn FROM Clave", 207, "Invalid column name 'NoSuchColumn'."},
        {"SELECT K FROM Clave WHERE (K = 1", 102, "Incorrect syntax near"},
        {"INSERT INTO Clave (K) VALUES (1)", 2627, "Violation of PRIMARY KEY constraint"},
        {"SELECT CONVERT(INT, 'abc')", 245, "Conversion failed when converting the varchar value 'abc' to data type int."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        const auto results = connection.run(c.batch);
        ASSERT_EQ(results.size(), 1u);
        ASSERT_FALSE(results[0].errors.empty());
        const Diagnostic& error = results[0].errors[0];
        EXPECT_EQ(error.native, c.native);
        EXPECT_NE(error.message.find("[SQL Server]" + c.message), std::string::npos) << error.message;
    }
    // The connection stays usable after every failure.
    EXPECT_EQ(connection.scalar("SELECT COUNT(*) FROM Clave"), "1");
}

TEST_F(WireBatch, StatementErrorLetsTheRestOfTheBatchRun)
{
    connection.query("CREATE TABLE Clave (K INT NOT NULL PRIMARY KEY)\nINSERT INTO Clave (K) VALUES (1)");
    // The batch starts with a result: after a failing first statement the driver manager
    // gives up the batch, whatever the server sends.
    const auto results = connection.run("SELECT 0\nINSERT INTO Clave (K) VALUES (1)\nINSERT INTO Clave (K) VALUES (2)\n"
                                        "SELECT K FROM Clave ORDER BY K");
    EXPECT_EQ(summary(results), (std::vector<std::string>{"rows 0", "error 2627", "count 1", "rows 1 2"}));
}

TEST_F(WireBatch, CancelStopsALongBatchAndKeepsTheConnection)
{
    std::string fill = "SET NOCOUNT ON\nCREATE TABLE Cien (N INT)\n";
    for (int i = 0; i < 100; ++i)
        fill += "INSERT INTO Cien (N) VALUES (" + std::to_string(i) + ")\n";
    db.execute(fill);

    std::atomic<bool> finished = false;
    std::thread canceller([&] {
        // SQLCancel only acts once the statement is under way; keep asking until it ends.
        while (!finished) {
            connection.cancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto results =
        connection.run("SELECT COUNT(*) FROM Cien a CROSS JOIN Cien b CROSS JOIN Cien c CROSS JOIN Cien d");
    finished = true;
    canceller.join();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].errors.empty()) << summary(results).at(0);
    EXPECT_EQ(results[0].errors[0].state, "HY008");
    EXPECT_EQ(connection.scalar("SELECT COUNT(*) FROM Cien"), "100");
}

TEST_F(WireBatch, AbandonedResultsAreCancelledAndTheConnectionGoesOn)
{
    // Closing a statement with results unread makes the driver send an attention after the
    // server has already answered; it then waits for the acknowledgement.
    connection.abandon("SELECT 1 AS A\nSELECT 2 AS B");
    EXPECT_EQ(connection.scalar("SELECT 3"), "3");
}

TEST_F(WireBatch, EmptyBatchAnswersWithoutResults)
{
    EXPECT_TRUE(connection.query("-- nothing to do\n").empty());
    EXPECT_EQ(connection.scalar("SELECT 'still here'"), "still here");
}

}  // namespace
}  // namespace tresvia::test
