/*
 * Wraps a prepared SQLite statement so that preparing or stepping failures become SqliteFailure
 * exceptions carrying SQLite's extended result code and message, and the statement is finalized
 * when the wrapper goes away. Callers bind parameters with the chained bind overloads, call step
 * until it returns false, read columns, and may call reset to run the same statement again with
 * fresh bindings. Free functions convert SQLite values into Value, run row-less SQL, and turn a
 * Value back into SQL literal text, quoting strings and identifiers by doubling their delimiter.
 */
#include "sqlitestatement.h"

#include <cmath>
#include <cstdio>

namespace standin {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The explicit byte length lets sql be a view that is not NUL-terminated; with a null tail
    // pointer only the first statement in the text is compiled. On failure SQLite leaves stmt_
    // null, so nothing is left to finalize when the constructor throws.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throw SqliteFailure(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Null: sqlite3_bind_null(stmt_, index); break;
    case Value::Kind::Integer: sqlite3_bind_int64(stmt_, index, value.integer); break;
    case Value::Kind::Real: sqlite3_bind_double(stmt_, index, value.real); break;
    case Value::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the Value may be destroyed before
        // step runs.
        sqlite3_bind_text(stmt_, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
        break;
    case Value::Kind::Bytes:
        sqlite3_bind_blob(stmt_, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // Copied for the same reason, so the viewed text need not outlive this call.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, long long value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Any result other than a row or completion, such as a busy or constraint error, becomes an
    // exception.
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteFailure(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

void SqliteStatement::reset()
{
    // Reset rewinds the statement but keeps bound values; clearing them sets every parameter to
    // NULL, so a reused statement cannot pick up the previous run's arguments.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string SqliteStatement::text(int column) const
{
    // Text is fetched before its byte count so the count describes the converted text; a NULL
    // column gives a null pointer and so an empty string, which is why isNull is needed to tell
    // NULL from ''.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Value SqliteStatement::value(int column) const
{
    return valueOf(stmt_, column);
}

void runSql(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it; a missing message falls back to a
        // generic text.
        const std::string text = message ? message : "SQLite error";
        sqlite3_free(message);
        throw SqliteFailure(sqlite3_extended_errcode(db), text);
    }
}

Value valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::ofInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::ofReal(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Value::ofText(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<size_t>(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        // A zero-length blob can report a null pointer, which is mapped to an empty byte string.
        return Value::ofBytes(p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string());
    }
    // SQLITE_NULL lands here.
    default: return Value::null();
    }
}

Value valueOf(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return Value::ofInteger(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return Value::ofReal(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        return Value::ofText(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                         static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return Value::ofBytes(p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string());
    }
    default: return Value::null();
    }
}

std::string sqlLiteral(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Integer: return std::to_string(value.integer);
    case Value::Kind::Real: {
        // Infinities and NaN have no SQL literal, so they are written as NULL.
        if (!std::isfinite(value.real))
            return "NULL";
        char buffer[64];
        // Seventeen significant digits reproduce any double exactly: 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
        std::string s = buffer;
        // A whole value such as 3.0 prints as 3, so .0 is appended to keep it a real literal;
        // 1e+20 already has an exponent and is left alone.
        if (s.find_first_of(".eE") == std::string::npos)
            s += ".0";  // keeps SQLite's real arithmetic for it
        return s;
    }
    case Value::Kind::Text: return quoteString(value.bytes);
    case Value::Kind::Bytes: {
        static const char* const hex = "0123456789ABCDEF";
        std::string s = "X'";
        // Each byte becomes two uppercase hex digits, high nibble first, so byte 15 gives 0F.
        for (unsigned char c : value.bytes) {
            s += hex[c >> 4];
            s += hex[c & 15];
        }
        return s + "'";
    }
    }
    // Reached only when kind holds a value outside the enumerators.
    return "NULL";
}

std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        // An embedded double quote is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string quoteString(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        // An embedded apostrophe is doubled: it's becomes 'it''s'.
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

}  // namespace standin
