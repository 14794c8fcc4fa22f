// What a Session keeps per connection, and what several connections share.
#include "scratchdatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace standin {
namespace {

const ServerError* firstError(const BatchOutcome& outcome)
{
    for (const StatementOutcome& s : outcome.statements)
        if (s.error)
            return &*s.error;
    return nullptr;
}

TEST(Session, DatabaseNameIsTheFileStem)
{
    EXPECT_EQ(Database("/tmp/some/erp.db").name(), "erp");
}

TEST(Session, TemporaryTablesArePrivateToTheirSession)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session first(database);
    Session second(database);
    ASSERT_EQ(firstError(first.execute("CREATE TABLE #W (A INT) INSERT INTO #W VALUES (1)")), nullptr);
    // The other session neither sees it nor is kept from making its own of the same name.
    // The outcome is kept: the error points into it.
    const BatchOutcome unseenOutcome = second.execute("SELECT A FROM #W");
    const ServerError* unseen = firstError(unseenOutcome);
    ASSERT_NE(unseen, nullptr);
    EXPECT_EQ(unseen->number, 208);
    ASSERT_EQ(firstError(second.execute("CREATE TABLE #W (B VARCHAR(3)) INSERT INTO #W VALUES ('x')")), nullptr);
    const BatchOutcome mine = first.execute("SELECT A FROM #W");
    ASSERT_EQ(firstError(mine), nullptr);
    EXPECT_EQ(mine.statements[0].result->rows[0][0].integer, 1);
}

TEST(Session, SessionsShareTablesAndIdentity)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session first(database);
    Session second(database);
    ASSERT_EQ(firstError(first.execute("CREATE TABLE Q (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, V INT)")), nullptr);
    // Two writers in parallel draw distinct identity values.
    auto fill = [&](Session& s) {
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(firstError(s.execute("INSERT INTO Q (V) VALUES (1)")), nullptr);
    };
    std::thread a(fill, std::ref(first));
    std::thread b(fill, std::ref(second));
    a.join();
    b.join();
    const BatchOutcome outcome = second.execute("SELECT COUNT(*), COUNT(DISTINCT ID), MAX(ID) FROM Q");
    ASSERT_EQ(firstError(outcome), nullptr);
    const std::vector<Value>& row = outcome.statements[0].result->rows[0];
    EXPECT_EQ(row[0].integer, 100);
    EXPECT_EQ(row[1].integer, 100);
    EXPECT_EQ(row[2].integer, 100);
}

// A table of a thousand rows, whose cross join four times over would run for a very long time.
void fillThousandRows(Session& session)
{
    ASSERT_EQ(firstError(session.execute("CREATE TABLE N (I INT)")), nullptr);
    std::string values;
    for (int i = 0; i < 1000; ++i)
        values += "INSERT INTO N VALUES (" + std::to_string(i) + ")\n";
    ASSERT_EQ(firstError(session.execute("SET NOCOUNT ON\n" + values)), nullptr);
}

// Runs a batch that starts with a very long query and cancels it, as a client's attention does.
BatchOutcome cancelledBatch(Session& session, const std::string& after)
{
    BatchOutcome outcome;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        outcome = session.execute("SELECT COUNT(*) FROM N A, N B, N C, N D\n" + after);
        done = true;
    });
    // Attention may come before the query starts: it is repeated until the batch gives up.
    while (!done) {
        session.cancel();
        std::this_thread::yield();
    }
    worker.join();
    return outcome;
}

TEST(Session, CancelInterruptsARunningBatch)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session session(database);
    fillThousandRows(session);
    const BatchOutcome outcome = cancelledBatch(session, "SELECT 1 AS AFTER");
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.statements.empty());
    // The session is usable afterwards.
    const BatchOutcome next = session.execute("SELECT COUNT(*) FROM N");
    ASSERT_EQ(firstError(next), nullptr);
    EXPECT_EQ(next.statements[0].result->rows[0][0].integer, 1000);
    EXPECT_FALSE(next.cancelled);
}

TEST(Session, TransactionsRollBack)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session session(database);
    ASSERT_EQ(firstError(session.execute("CREATE TABLE T (A INT)")), nullptr);
    ASSERT_EQ(firstError(session.execute("BEGIN TRANSACTION INSERT INTO T VALUES (1) ROLLBACK")), nullptr);
    const BatchOutcome outcome = session.execute("SELECT COUNT(*) FROM T SELECT @@TRANCOUNT");
    ASSERT_EQ(firstError(outcome), nullptr);
    EXPECT_EQ(outcome.statements[0].result->rows[0][0].integer, 0);
    EXPECT_EQ(outcome.statements[1].result->rows[0][0].integer, 0);
}

// What an error does to the transaction around it: with XACT_ABORT OFF (the default) it ends only
// its statement and COMMIT keeps the others' rows; ON, it ends the batch and rolls the whole
// transaction back, for the rest of the session and after an attention too.
TEST(Session, XactAbortDecidesWhetherAnErrorEndsTheTransaction)
{
    struct Case {
        const char* setting;
        bool abortsBatch;
        long long rowsAfterTruncation;
        long long rowsAfterDuplicateKey;
        long long openAfterAttention;
    };
    const Case cases[] = {
        {"", false, 2, 3, 1},
        {"SET XACT_ABORT OFF\n", false, 2, 3, 1},
        {"SET XACT_ABORT ON\n", true, 0, 0, 0},
        {"SET XACT_ABORT, NOCOUNT ON\n", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        testing::ScratchDatabase scratch;
        const Database database = scratch.database();
        Session session(database);
        ASSERT_EQ(firstError(session.execute("CREATE TABLE T (K INT NOT NULL PRIMARY KEY, A VARCHAR(3))")), nullptr);
        const auto rowsAndTransactions = [&session](long long rows, long long open) {
            const BatchOutcome now = session.execute("SELECT COUNT(*) FROM T SELECT @@TRANCOUNT");
            ASSERT_EQ(firstError(now), nullptr);
            EXPECT_EQ(now.statements[0].result->rows[0][0].integer, rows);
            EXPECT_EQ(now.statements[1].result->rows[0][0].integer, open);
        };

        const BatchOutcome truncated = session.execute(std::string(c.setting)
                                                       + "BEGIN TRANSACTION\nINSERT INTO T VALUES (1, 'a')\nINSERT INTO T VALUES (2, 'four')\n"
                                                         "INSERT INTO T VALUES (3, 'c')\nCOMMIT TRANSACTION\nSELECT 1 AS AFTER");
        const ServerError* error = firstError(truncated);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->number, 8152);
        EXPECT_EQ(truncated.statements.back().abortsBatch, c.abortsBatch);
        EXPECT_EQ(truncated.statements.back().result.has_value(), !c.abortsBatch);
        rowsAndTransactions(c.rowsAfterTruncation, 0);

        // The setting stays with the session.
        const BatchOutcome duplicate = session.execute("BEGIN TRANSACTION\nINSERT INTO T VALUES (4, 'd')\nINSERT INTO T VALUES (4, 'e')\n"
                                                       "COMMIT TRANSACTION");
        ASSERT_NE(firstError(duplicate), nullptr);
        EXPECT_EQ(firstError(duplicate)->number, 2627);
        rowsAndTransactions(c.rowsAfterDuplicateKey, 0);

        fillThousandRows(session);
        ASSERT_EQ(firstError(session.execute("BEGIN TRANSACTION\nINSERT INTO T VALUES (5, 'f')")), nullptr);
        EXPECT_TRUE(cancelledBatch(session, "COMMIT TRANSACTION").cancelled);
        rowsAndTransactions(c.rowsAfterDuplicateKey + c.openAfterAttention, c.openAfterAttention);
    }
}

// An application lock owned by a session keeps every other session out until its owner
// releases it or ends, as a crashed client's locks end with its connection.
TEST(Session, ApplicationLocksBelongToTheirSessionUntilItEnds)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    const std::string take = "DECLARE @r INT EXEC @r = sp_getapplock @Resource = 'Row 7', @LockMode = 'Exclusive', "
                             "@LockOwner = 'Session', @LockTimeout = 0 SELECT @r AS R";
    const std::string test = "SELECT APPLOCK_TEST('public', 'Row 7', 'Exclusive', 'Session') AS T";
    const auto answer = [](Session& s, const std::string& batch) {
        const BatchOutcome outcome = s.execute(batch);
        EXPECT_EQ(firstError(outcome), nullptr) << batch;
        return outcome.statements.back().result->rows[0][0].integer;
    };
    Session other(database);
    {
        Session owner(database);
        EXPECT_EQ(answer(owner, take), 0);
        EXPECT_EQ(answer(other, test), 0);
        EXPECT_EQ(answer(other, take), -1);
        // Resources are compared byte by byte: another spelling is another lock.
        EXPECT_EQ(answer(other, "SELECT APPLOCK_TEST('public', 'ROW 7', 'Exclusive', 'Session') AS T"), 1);
        ASSERT_EQ(firstError(owner.execute("EXEC sp_releaseapplock @Resource = 'Row 7', @LockOwner = 'Session'")), nullptr);
        EXPECT_EQ(answer(other, test), 1);
        EXPECT_EQ(answer(owner, take), 0);
        const BatchOutcome release = other.execute("EXEC sp_releaseapplock @Resource = 'Row 7', @LockOwner = 'Session'");
        const ServerError* notHeld = firstError(release);
        ASSERT_NE(notHeld, nullptr);
        EXPECT_EQ(notHeld->number, 1223);
    }
    EXPECT_EQ(answer(other, test), 1);
    EXPECT_EQ(answer(other, take), 0);
}

}  // namespace
}  // namespace standin
