// What the SQL functions of the engine share: reading their arguments, giving results, and
// turning an SqlError into the statement's error. Internal to the functions' sources.
#pragma once

#include "functions.h"
#include "result.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace standin::sqlfunctions {

FunctionState& stateOf(sqlite3_context* ctx);
void raise(sqlite3_context* ctx, const SqlError& error);
void result(sqlite3_context* ctx, const Value& v);
void resultText(sqlite3_context* ctx, const std::string& s);
bool anyNull(int argc, sqlite3_value** argv);
std::string textArg(sqlite3_value* v);
DateTime dateTimeArg(sqlite3_context* ctx, sqlite3_value* v);

// Runs a function body so that an SqlError thrown inside becomes the statement's error.
template <typename Body>
void guarded(sqlite3_context* ctx, Body body)
{
    try {
        body();
    } catch (const SqlError& e) {
        raise(ctx, e);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// Text: case folding, the collation, LIKE and the string functions (textfunctions.cpp).
int collate(void*, int lengthA, const void* a, int lengthB, const void* b);
void ssUpper(sqlite3_context*, int, sqlite3_value**);
void ssLower(sqlite3_context*, int, sqlite3_value**);
void ssSubstring(sqlite3_context*, int, sqlite3_value**);
void ssRight(sqlite3_context*, int, sqlite3_value**);
void ssReplace(sqlite3_context*, int, sqlite3_value**);
void ssCharIndex(sqlite3_context*, int, sqlite3_value**);
void ssReplicate(sqlite3_context*, int, sqlite3_value**);
void ssReverse(sqlite3_context*, int, sqlite3_value**);
void ssLike(sqlite3_context*, int, sqlite3_value**);
void ssStr(sqlite3_context*, int, sqlite3_value**);

// Dates: datetime arithmetic and the date functions (datefunctions.cpp).
void ssDays(sqlite3_context*, int, sqlite3_value**);
void ssDateTime(sqlite3_context*, int, sqlite3_value**);
void ssGetDate(sqlite3_context*, int, sqlite3_value**);
void ssDateAdd(sqlite3_context*, int, sqlite3_value**);
void ssDateDiff(sqlite3_context*, int, sqlite3_value**);
void ssDatePart(sqlite3_context*, int, sqlite3_value**);
void ssIsDate(sqlite3_context*, int, sqlite3_value**);

}  // namespace standin::sqlfunctions
