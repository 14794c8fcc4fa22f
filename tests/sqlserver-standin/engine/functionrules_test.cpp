// Every built-in function rule carries an example; each must give SQL Server's value.
#include "scratchdatabase.h"
#include "translator.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

TEST(FunctionRules, ExamplesGiveSqlServersValues)
{
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session session(database);
    for (const FunctionRule& rule : functionRules()) {
        if (!rule.example)
            continue;
        SCOPED_TRACE(rule.name);
        const BatchOutcome outcome = session.execute(std::string("SELECT ") + rule.example);
        ASSERT_EQ(outcome.statements.size(), 1u);
        const StatementOutcome& s = outcome.statements[0];
        ASSERT_FALSE(s.error) << s.error->message;
        ASSERT_EQ(s.result->rows.size(), 1u);
        const Value& v = s.result->rows[0][0];
        const std::string text = v.kind == Value::Kind::Null ? "NULL" : v.kind == Value::Kind::Integer ? std::to_string(v.integer) : v.bytes;
        EXPECT_EQ(text, rule.expected);
    }
}

}  // namespace
}  // namespace standin
