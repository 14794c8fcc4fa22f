// The service's tables as it makes them at start, against the SQL Server stand-in.
#include "service/queuetables.h"

#include "data/connection.h"
#include "data/databaseerror.h"
#include "data/query.h"
#include "queue/failurereasons.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::TestDatabase;

namespace {

class QueueTablesTest : public testing::Test {
protected:
    void SetUp() override { connection.setConnectionString(db.adoConnectionString()); }

    TestDatabase db;
    Connection connection;
    Query query{connection};
    QueueTables tables{query};
};

TEST_F(QueueTablesTest, MakesWhatIsMissingAndKeepsWhatIsThere) {
    tables.createMissing();
    EXPECT_TRUE(tables.exists("DOCUMENTOSEMAIL"));
    EXPECT_TRUE(tables.hasStatusIndex()) << "a new queue comes with its index";
    EXPECT_FALSE(tables.createStatusIndex());
    EXPECT_TRUE(tables.exists(FailureReasons::tableName()));
    db.execute("INSERT INTO DOCUMENTOSEMAIL (TIPODOC,NUMEROD,ESTATUS) VALUES ('E','77','C')");
    db.execute("INSERT INTO DOCUMENTOSEMAIL_ERRORES (CORRELATIVO,FECHA,TEXTO) VALUES (1,GETDATE(),'x')");

    // A shop whose queue predates the reasons gets them at its next start, rows untouched.
    db.execute("DROP TABLE DOCUMENTOSEMAIL_ERRORES");
    tables.createMissing();
    EXPECT_TRUE(tables.exists(FailureReasons::tableName()));
    EXPECT_EQ(db.scalar("SELECT NUMEROD FROM DOCUMENTOSEMAIL"), "77");
    tables.createMissing();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL"), "1");
}

// A shop's table from before the index: the start leaves it alone, the operator adds the index
// once, and any index led by ESTATUS, whatever its name, counts.
TEST_F(QueueTablesTest, AnExistingTableGetsItsIndexOnlyWhenAsked) {
    db.execute(createQueueTableStatement().toStdString());
    db.execute("CREATE INDEX OTRO ON DOCUMENTOSEMAIL (TIPODOC, ESTATUS)");
    tables.createMissing();
    EXPECT_FALSE(tables.hasStatusIndex());
    EXPECT_TRUE(tables.createStatusIndex());
    EXPECT_TRUE(tables.hasStatusIndex());
    EXPECT_FALSE(tables.createStatusIndex()) << "twice changes nothing";
    db.execute("DROP INDEX DOCUMENTOSEMAIL.IX_DOCUMENTOSEMAIL_ESTATUS");
    db.execute("CREATE INDEX PROPIO ON DOCUMENTOSEMAIL (ESTATUS)");
    EXPECT_TRUE(tables.hasStatusIndex());
}

// Another service made the object between this one's look and its CREATE.
TEST_F(QueueTablesTest, AnObjectAnotherServiceMadeMeanwhileCountsAsMade) {
    tables.createMissing();
    EXPECT_NO_THROW(tables.create(createQueueTableStatement(), [&] { return tables.exists("DOCUMENTOSEMAIL"); }));
    EXPECT_NO_THROW(
        tables.create(FailureReasons::createTableStatement(), [&] { return tables.exists(FailureReasons::tableName()); }));
    EXPECT_NO_THROW(tables.create(createQueueIndexStatement(), [&] { return tables.hasStatusIndex(); }));
    // Refused as existing, yet not found: something else is wrong, and the start says so.
    EXPECT_THROW(tables.create(createQueueTableStatement(), [] { return false; }), DatabaseError);
    // Any other refusal stops the start.
    EXPECT_THROW(tables.create("CREATE TABLE X (A [nosuchtype])", [] { return true; }), DatabaseError);
}

}  // namespace
