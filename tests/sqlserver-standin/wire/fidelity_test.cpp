// The fidelity table through a real connection: the FreeTDS driver must see what it would see
// from SQL Server.
#include "odbcclient.h"
#include "sqlserver-standin/fidelitycases.h"
#include "server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace standin::fidelity {
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace standin::fidelity

namespace tresvia::test {
namespace {

using standin::ColumnInfo;
using standin::ColumnType;
namespace fidelity = standin::fidelity;

// Every case starts on an empty database of its own.
class EmptyDatabaseServer {
public:
    EmptyDatabaseServer()
    {
        const std::string file = dir_.filePath("erp.db").toStdString();
        std::ofstream{file};
        standin::ServerOptions options;
        options.databaseFile = file;
        options.user = "sa";
        options.password = "Fidelity.1";
        server_ = std::make_unique<standin::Server>(options);
    }
    QString connectionString() const
    {
        return QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;UID=sa;PWD=Fidelity.1;DATABASE=erp;"
                              "TDS_Version=7.4;ClientCharset=UTF-8")
            .arg(server_->port());
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<standin::Server> server_;
};

// The column as the table describes it, from what the driver reports: the ODBC type names the
// TDS type, the size and digits carry length, precision and scale where the type has them.
ColumnInfo described(const OdbcColumn& c)
{
    ColumnInfo info;
    info.name = c.name;
    switch (c.type) {
    case SQL_INTEGER: info.type = ColumnType::Int; break;
    case SQL_SMALLINT: info.type = ColumnType::SmallInt; break;
    case SQL_TINYINT: info.type = ColumnType::TinyInt; break;
    case SQL_BIGINT: info.type = ColumnType::BigInt; break;
    case SQL_BIT: info.type = ColumnType::Bit; break;
    case SQL_NUMERIC:
        info.type = ColumnType::Decimal;
        info.precision = static_cast<int>(c.size);
        info.scale = c.digits;
        break;
    case SQL_DECIMAL: info.type = ColumnType::Money; break;  // FreeTDS's name for money
    case SQL_DOUBLE: info.type = ColumnType::Float; break;
    case SQL_TYPE_TIMESTAMP: info.type = ColumnType::DateTime; break;
    case SQL_CHAR: info.type = ColumnType::Char; info.length = static_cast<int>(c.size); break;
    case SQL_VARCHAR: info.type = ColumnType::VarChar; info.length = static_cast<int>(c.size); break;
    case SQL_LONGVARCHAR: info.type = ColumnType::Text; break;
    case SQL_VARBINARY: info.type = ColumnType::VarBinary; info.length = static_cast<int>(c.size); break;
    case SQL_LONGVARBINARY: info.type = ColumnType::Image; break;
    default: info.name += " (ODBC type " + std::to_string(c.type) + ")";
    }
    return info;
}

std::string describe(const ColumnInfo& c)
{
    const bool sized = c.type == ColumnType::Char || c.type == ColumnType::VarChar || c.type == ColumnType::VarBinary;
    const bool decimal = c.type == ColumnType::Decimal;
    return c.name + ":" + std::to_string(static_cast<int>(c.type)) + "(" + std::to_string(sized ? c.length : 0) + ","
           + std::to_string(decimal ? c.precision : 0) + "," + std::to_string(decimal ? c.scale : 0) + ")";
}

fidelity::Expected reported(const OdbcResult& result)
{
    fidelity::Expected e;
    if (!result.errors.empty()) {
        e.error = result.errors[0].native;
        return e;
    }
    for (const OdbcColumn& c : result.columns)
        e.columns.push_back(described(c));
    for (const auto& row : result.rows) {
        std::vector<std::string> values;
        for (const auto& value : row)
            values.push_back(value.value_or(fidelity::null));
        e.rows.push_back(std::move(values));
    }
    e.rowCount = result.rowCount;
    return e;
}

// FreeTDS reads on past the DONE token of a result set that carries no row count (under SET
// NOCOUNT ON) and takes the next statement's row count for the result set's own.
std::vector<fidelity::Expected> asFreeTdsReports(std::vector<fidelity::Expected> outcomes)
{
    for (std::size_t i = 0; i + 1 < outcomes.size(); ++i) {
        const fidelity::Expected& next = outcomes[i + 1];
        if (!outcomes[i].columns.empty() && outcomes[i].rowCount < 0 && next.columns.empty() && next.error == 0
            && next.rowCount >= 0) {
            outcomes[i].rowCount = next.rowCount;
            outcomes.erase(outcomes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    return outcomes;
}

class WireFidelity : public ::testing::TestWithParam<fidelity::Case> {};

TEST_P(WireFidelity, MatchesSqlServer)
{
    const fidelity::Case& c = GetParam();
    EmptyDatabaseServer server;
    OdbcConnection connection(server.connectionString());
    for (const std::string& setup : c.setup) {
        try {
            connection.query(setup);
        } catch (const std::exception& e) {
            FAIL() << "setup failed: " << e.what();
        }
    }
    // The driver manager gives up a batch whose first statement fails, so a leading result
    // keeps every later outcome within reach; it does not change what the batch does.
    constexpr const char* lead = "wire_lead";
    std::vector<OdbcResult> results = connection.run(std::string("SELECT 0 AS ") + lead + "\n" + c.batch);
    if (!results.empty() && results[0].columns.size() == 1 && results[0].columns[0].name == lead)
        results.erase(results.begin());

    const std::vector<fidelity::Expected> outcomes = asFreeTdsReports(c.outcomes);
    ASSERT_EQ(results.size(), outcomes.size()) << "outcomes of: " << c.batch;
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("outcome " + std::to_string(i));
        const fidelity::Expected& want = outcomes[i];
        const fidelity::Expected got = reported(results[i]);
        EXPECT_EQ(got.error, want.error) << (results[i].errors.empty() ? "" : results[i].errors[0].message);
        EXPECT_EQ(got.rowCount, want.rowCount);
        ASSERT_EQ(got.columns.size(), want.columns.size());
        for (std::size_t k = 0; k < want.columns.size(); ++k)
            EXPECT_EQ(describe(got.columns[k]), describe(want.columns[k]));
        EXPECT_EQ(got.rows, want.rows);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WireFidelity, ::testing::ValuesIn(fidelity::cases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace tresvia::test
