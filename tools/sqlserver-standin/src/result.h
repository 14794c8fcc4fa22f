// What one T-SQL batch produces, in a form that knows nothing of the wire: the TDS layer turns
// it into tokens, tests can read it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The SQL Server types the stand-in speaks. The catalogue reports them with SQL Server's
// type identifiers; the wire sends them as their nullable TDS forms.
enum class ColumnType {
    Int, SmallInt, TinyInt, BigInt, Bit,
    Decimal,   // precision and scale in ColumnInfo; values travel as exact decimal text
    Float, Money,
    DateTime,  // values travel as "YYYY-MM-DD hh:mm:ss.fff"
    Char, VarChar, Text,  // values travel as UTF-8 text
    VarBinary, Image      // values travel as raw bytes
};

// The name SQL Server gives the type in its messages and in INFORMATION_SCHEMA.
inline const char* typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Int: return "int";
    case ColumnType::SmallInt: return "smallint";
    case ColumnType::TinyInt: return "tinyint";
    case ColumnType::BigInt: return "bigint";
    case ColumnType::Bit: return "bit";
    case ColumnType::Decimal: return "numeric";
    case ColumnType::Float: return "float";
    case ColumnType::Money: return "money";
    case ColumnType::DateTime: return "datetime";
    case ColumnType::Char: return "char";
    case ColumnType::VarChar: return "varchar";
    case ColumnType::Text: return "text";
    case ColumnType::VarBinary: return "varbinary";
    case ColumnType::Image: return "image";
    }
    return "sql_variant";
}

struct ColumnInfo {
    std::string name;
    ColumnType type = ColumnType::VarChar;
    int length = 0;  // characters or bytes for Char/VarChar/VarBinary; 0 for the others
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    bool national = false;  // nchar, nvarchar, ntext: Unicode on the wire, nothing lost
};

struct Value {
    enum class Kind { Null, Integer, Real, Text, Bytes };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // Text (UTF-8, decimal text, datetime text) or Bytes

    static Value null() { return {}; }
    static Value ofInteger(std::int64_t v) { Value x; x.kind = Kind::Integer; x.integer = v; return x; }
    static Value ofReal(double v) { Value x; x.kind = Kind::Real; x.real = v; return x; }
    static Value ofText(std::string v) { Value x; x.kind = Kind::Text; x.bytes = std::move(v); return x; }
    static Value ofBytes(std::string v) { Value x; x.kind = Kind::Bytes; x.bytes = std::move(v); return x; }
};

struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Value>> rows;
};

// An error as SQL Server reports it (number, severity, state, its own wording).
struct ServerError {
    int number = 0;
    int severity = 16;
    int state = 1;
    int line = 1;  // line of the batch where the failing statement starts
    std::string message;
};

// One statement of a batch. SQL Server sends a DONE token for each; a SELECT also carries its
// rows. An error either ends only this statement or the whole batch.
struct StatementOutcome {
    std::optional<ResultSet> result;
    std::optional<std::int64_t> rowCount;  // rows affected or returned; absent under SET NOCOUNT ON
    std::optional<ServerError> error;
    bool abortsBatch = false;
};

struct BatchOutcome {
    std::vector<StatementOutcome> statements;
    bool cancelled = false;  // the client sent an attention while the batch ran
};

}  // namespace standin
