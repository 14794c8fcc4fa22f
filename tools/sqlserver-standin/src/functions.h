// The SQL functions and the collation a session's SQLite connection gets, so that rewritten
// statements compute what SQL Server computes: conversions, datetime arithmetic, LIKE, text
// comparison blind to case and trailing blanks, exact decimal sums.
#pragma once

#include "datetime.h"
#include "sqlerror.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// What the functions share with the session that runs the statement.
struct FunctionState {
    DateOrder dateOrder = DateOrder::MDY;
    std::optional<SqlError> pendingError;  // raised inside a function; the statement fails with it
    long long identityNext = 1;            // the next value ss_nextidentity() hands out
    long long identityIncrement = 1;
    std::optional<long long> identityLast;  // the last value handed out by the running statement
    // Who asks APPLOCK_TEST, and in which database: the session and its database file.
    const void* applockOwner = nullptr;
    std::string applockDatabase;
};

void registerFunctions(sqlite3* db, FunctionState* state);

// The name the date functions use for a datepart abbreviation (dd -> DAY), or empty.
std::string datePartName(const std::string& abbreviation);

}  // namespace standin
