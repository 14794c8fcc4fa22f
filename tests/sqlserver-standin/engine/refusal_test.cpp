// What the engine cannot run it refuses, naming the construct, before running anything.
#include "scratchdatabase.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(Refusal, NamesTheConstructAndRunsNothing)
{
    struct Case {
        const char* batch;
        const char* named;
    };
    const Case cases[] = {
        {"WHILE 1 = 0 SELECT 1", "WHILE"},
        {"EXEC sp_who", "EXEC"},
        {"WITH C AS (SELECT 1 AS A) SELECT A FROM C", "common table expressions"},
        {"SELECT TOP 10 PERCENT A FROM T", "PERCENT"},
        {"SELECT ROW_NUMBER() OVER (ORDER BY A) FROM T", "OVER"},
        {"DECLARE @t TABLE (A INT)", "table variables"},
        {"SET ANSI_NULLS OFF", "ANSI_NULLS OFF"},
        {"CREATE TABLE U (A INT CHECK (A > 0))", "CHECK"},
        {"SELECT A FROM T CROSS APPLY (SELECT 1 AS B) X", "APPLY"},
        {"SELECT NEWID()", "NEWID"},
    };
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session session(database);
    ASSERT_FALSE(session.execute("CREATE TABLE T (A INT)").statements.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        const BatchOutcome outcome = session.execute(std::string("INSERT INTO T VALUES (1)\n") + c.batch);
        ASSERT_EQ(outcome.statements.size(), 1u);
        const StatementOutcome& s = outcome.statements[0];
        ASSERT_TRUE(s.error);
        EXPECT_EQ(s.error->number, unsupportedErrorNumber);
        EXPECT_NE(s.error->message.find(c.named), std::string::npos) << s.error->message;
        EXPECT_TRUE(s.abortsBatch);
    }
    const BatchOutcome count = session.execute("SELECT COUNT(*) FROM T");
    EXPECT_EQ(count.statements.at(0).result->rows.at(0).at(0).integer, 0);
}

}  // namespace
}  // namespace standin
