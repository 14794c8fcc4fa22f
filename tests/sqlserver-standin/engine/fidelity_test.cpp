// Runs the fidelity table through a Session: every batch must give what SQL Server gives.
#include "fidelitycases.h"
#include "scratchdatabase.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace standin {

namespace fidelity {
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace fidelity

namespace {

std::string text(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Null: return fidelity::null;
    case Value::Kind::Integer: return std::to_string(v.integer);
    case Value::Kind::Real: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", v.real);
        return buffer;
    }
    default: return v.bytes;
    }
}

std::string describe(const ColumnInfo& c)
{
    return c.name + ":" + std::to_string(static_cast<int>(c.type)) + "(" + std::to_string(c.length) + "," + std::to_string(c.precision) + ","
           + std::to_string(c.scale) + ")";
}

// What the batch reported, in the table's terms: outcomes that carry nothing are left out.
std::vector<fidelity::Expected> reported(const BatchOutcome& outcome)
{
    std::vector<fidelity::Expected> result;
    for (const StatementOutcome& s : outcome.statements) {
        if (!s.result && !s.rowCount && !s.error)
            continue;
        fidelity::Expected e;
        if (s.result) {
            e.columns = s.result->columns;
            for (const std::vector<Value>& row : s.result->rows) {
                std::vector<std::string> values;
                for (const Value& v : row)
                    values.push_back(text(v));
                e.rows.push_back(std::move(values));
            }
        }
        e.rowCount = s.rowCount.value_or(-1);
        e.error = s.error ? s.error->number : 0;
        result.push_back(std::move(e));
    }
    return result;
}

class Fidelity : public ::testing::TestWithParam<fidelity::Case> {};

TEST_P(Fidelity, MatchesSqlServer)
{
    const fidelity::Case& c = GetParam();
    testing::ScratchDatabase scratch;
    const Database database = scratch.database();
    Session session(database);
    for (const std::string& setup : c.setup) {
        for (const StatementOutcome& s : session.execute(setup).statements)
            ASSERT_FALSE(s.error) << "setup failed: " << s.error->message;
    }
    const BatchOutcome outcome = session.execute(c.batch);
    const std::vector<fidelity::Expected> actual = reported(outcome);
    ASSERT_EQ(actual.size(), c.outcomes.size()) << "outcomes of: " << c.batch;
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("outcome " + std::to_string(i));
        const fidelity::Expected& want = c.outcomes[i];
        const fidelity::Expected& got = actual[i];
        EXPECT_EQ(got.error, want.error);
        if (got.error != want.error && got.error != 0)
            ADD_FAILURE() << outcome.statements.at(i).error->message;
        EXPECT_EQ(got.rowCount, want.rowCount);
        ASSERT_EQ(got.columns.size(), want.columns.size());
        for (size_t k = 0; k < want.columns.size(); ++k)
            EXPECT_EQ(describe(got.columns[k]), describe(want.columns[k]));
        EXPECT_EQ(got.rows, want.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Fidelity, ::testing::ValuesIn(fidelity::cases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace standin
