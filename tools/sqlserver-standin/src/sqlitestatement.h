// A prepared SQLite statement that finalizes itself, for the engine's own bookkeeping queries.
#pragma once

#include "result.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace standin {

// SQLite refused or failed a statement; `code` is its extended result code.
struct SqliteFailure : std::runtime_error {
    SqliteFailure(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, const Value& value);
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, long long value);

    // true while rows come; throws SqliteFailure on errors.
    bool step();
    void reset();

    int columnCount() const { return sqlite3_column_count(stmt_); }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const;
    Value value(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs statements that return no rows; throws SqliteFailure.
void runSql(sqlite3* db, const std::string& sql);

// A storage value read from SQLite.
Value valueOf(sqlite3_value* value);
Value valueOf(sqlite3_stmt* stmt, int column);

// SQL text that reproduces a storage value: 12, 1.5, 'text', X'00FF', NULL.
std::string sqlLiteral(const Value& value);
std::string quoteIdentifier(std::string_view name);
std::string quoteString(std::string_view text);

}  // namespace standin
