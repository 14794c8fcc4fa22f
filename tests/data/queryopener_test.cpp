/*
 * Tests for OpenQuery and CloseQuery. OpenQuery closes an open query and sets its text to the
 * statement prefixed with "SET DATEFORMAT YMD \r" and its command timeout to 1200. It opens the
 * query, returns whether any row came, and wraps the work in one begin/end of the busy indicator.
 * CloseQuery closes the query and clears its text. Errors pass through after the indicator is
 * ended.
 */
#include "data/queryopener.h"

#include "data/databaseerror.h"
#include "data/query.h"
#include "datamoduletest.h"

namespace tresvia {
namespace {

// Counts begin and end calls, so tests can check that they stay paired.
class CountingIndicator : public BusyIndicator {
public:
    void begin() override { ++begun; }
    void end() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

class QueryOpenerTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The indicator is installed for the whole data module and removed in TearDown before the
        // fixture member is destroyed.
        setBusyIndicator(&indicator);
    }
    void TearDown() override {
        setBusyIndicator(nullptr);
        DataModuleTest::TearDown();
    }
    CountingIndicator indicator;
};

TEST_F(QueryOpenerTest, OpensWithTheDateFormatPrefixAndTellsWhetherRowsCame) {
    Query query(fmDataM().SrvConnection);
    EXPECT_TRUE(OpenQuery(query, QStringLiteral("SELECT 1 AS Uno")));
    EXPECT_EQ(query.sql(), QStringLiteral("SET DATEFORMAT YMD \rSELECT 1 AS Uno"));
    EXPECT_EQ(query.commandTimeout(), 1200);
    EXPECT_EQ(query.field(QStringLiteral("Uno")).asInteger(), 1);

    // An open query is closed first, so the new statement runs.
    EXPECT_FALSE(OpenQuery(query, QStringLiteral("SELECT 2 AS Dos WHERE 1 = 0")));
    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(query.fieldName(0), QStringLiteral("Dos"));

    CloseQuery(query);
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(query.sql().isEmpty());
    // Two OpenQuery calls give two begin/end pairs; CloseQuery adds none.
    EXPECT_EQ(indicator.begun, 2);
    EXPECT_EQ(indicator.ended, 2);
}

TEST_F(QueryOpenerTest, PassesErrorsOnAfterEndingTheBusyIndicator) {
    Query query(fmDataM().SrvConnection);
    // Even though the open fails, end() is still called once, matching the one begin().
    EXPECT_THROW(OpenQuery(query, QStringLiteral("SELECT * FROM NOEXISTE")), DatabaseError);
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(indicator.begun, 1);
    EXPECT_EQ(indicator.ended, 1);
}

}  // namespace
}  // namespace tresvia
