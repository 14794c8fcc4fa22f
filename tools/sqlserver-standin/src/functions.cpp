#include "functions.h"

#include "applocks.h"
#include "convert.h"
#include "sqlfunction.h"
#include "sqlitestatement.h"
#include "sqltype.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace standin {

namespace sqlfunctions {

FunctionState& stateOf(sqlite3_context* ctx) { return *static_cast<FunctionState*>(sqlite3_user_data(ctx)); }

void raise(sqlite3_context* ctx, const SqlError& error)
{
    stateOf(ctx).pendingError = error;
    sqlite3_result_error(ctx, error.text.c_str(), -1);
}

void result(sqlite3_context* ctx, const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Integer: sqlite3_result_int64(ctx, v.integer); break;
    case Value::Kind::Real: sqlite3_result_double(ctx, v.real); break;
    case Value::Kind::Text: sqlite3_result_text(ctx, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Bytes: sqlite3_result_blob(ctx, v.bytes.data(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT); break;
    }
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

std::string textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

DateTime dateTimeArg(sqlite3_context* ctx, sqlite3_value* v)
{
    const Value value = valueOf(v);
    if (value.kind == Value::Kind::Text)
        if (auto dt = DateTime::fromCanonical(value.bytes))
            return *dt;
    const Value converted = convertValue(value, SqlType::null(), SqlType::of(ColumnType::DateTime), 0, stateOf(ctx).dateOrder);
    return *DateTime::fromCanonical(converted.bytes);
}

}  // namespace sqlfunctions

namespace {

using namespace sqlfunctions;

// ---------------------------------------------------------------- conversions

void ssConv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const int style = sqlite3_value_type(argv[3]) == SQLITE_NULL ? 0 : sqlite3_value_int(argv[3]);
        result(ctx, convertValue(valueOf(argv[0]), decodeType(sqlite3_value_int64(argv[1])), decodeType(sqlite3_value_int64(argv[2])), style,
                                 stateOf(ctx).dateOrder));
    });
}

void ssStore(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        result(ctx, storeValue(valueOf(argv[0]), decodeType(sqlite3_value_int64(argv[1])), decodeType(sqlite3_value_int64(argv[2])),
                               stateOf(ctx).dateOrder));
    });
}

// ---------------------------------------------------------------- arithmetic

void ssDiv(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER) {
            const long long a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
            if (b == 0)
                throw errors::divideByZero();
            if (a == std::numeric_limits<long long>::min() && b == -1)
                throw SqlError(8115, "Arithmetic overflow error converting expression to data type bigint.", ErrorScope::Statement);
            return sqlite3_result_int64(ctx, a / b);
        }
        const double b = sqlite3_value_double(argv[1]);
        if (b == 0)
            throw errors::divideByZero();
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
    });
}

void ssMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_numeric_type(argv[1]) == SQLITE_INTEGER) {
            const long long b = sqlite3_value_int64(argv[1]);
            if (b == 0)
                throw errors::divideByZero();
            return sqlite3_result_int64(ctx, b == -1 ? 0 : sqlite3_value_int64(argv[0]) % b);
        }
        const double b = sqlite3_value_double(argv[1]);
        if (b == 0)
            throw errors::divideByZero();
        sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(argv[0]), b));
    });
}

void ssRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(2, argv))
        return sqlite3_result_null(ctx);
    const int digits = sqlite3_value_int(argv[1]);
    const bool truncate = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL && sqlite3_value_int(argv[2]) != 0;
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
        const long long v = sqlite3_value_int64(argv[0]);
        if (digits >= 0)
            return sqlite3_result_int64(ctx, v);
        long long factor = 1;
        for (int i = 0; i < -digits && factor < 1000000000000000000LL; ++i)
            factor *= 10;
        long long q = v / factor;
        const long long r = v % factor;
        if (!truncate && std::llabs(r) * 2 >= factor)
            q += v < 0 ? -1 : 1;
        return sqlite3_result_int64(ctx, q * factor);
    }
    const double v = sqlite3_value_double(argv[0]);
    if (truncate) {
        const double factor = std::pow(10.0, digits);
        return sqlite3_result_double(ctx, std::trunc(v * factor + std::copysign(std::abs(v * factor) * 1e-15, v)) / factor);
    }
    sqlite3_result_double(ctx, roundDecimal(v, digits));
}

void ssFloor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
}

void ssCeiling(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    sqlite3_result_double(ctx, std::ceil(sqlite3_value_double(argv[0])));
}

// Exact sum of decimals: the values are added as integers of their scale.
__extension__ typedef __int128 Int128;

struct DecimalSum {
    Int128 total;
    int scale;
    bool any;
};

// SQLite's aggregate memory is only 8-byte aligned, less than a 128-bit integer needs: the sum
// is copied out of it and back, never used in place.
DecimalSum readSum(const void* memory)
{
    DecimalSum sum;
    std::memcpy(&sum, memory, sizeof sum);
    return sum;
}

void ssSumDecStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    void* memory = sqlite3_aggregate_context(ctx, sizeof(DecimalSum));
    if (!memory)
        return sqlite3_result_error_nomem(ctx);
    DecimalSum sum = readSum(memory);
    const int scale = sqlite3_value_int(argv[1]);
    const double scaled = roundDecimal(sqlite3_value_double(argv[0]), scale) * powerOfTen(scale);
    sum.total += static_cast<Int128>(std::llround(scaled));
    sum.scale = scale;
    sum.any = true;
    std::memcpy(memory, &sum, sizeof sum);
}

void ssSumDecFinal(sqlite3_context* ctx)
{
    const void* memory = sqlite3_aggregate_context(ctx, 0);
    if (!memory)
        return sqlite3_result_null(ctx);
    const DecimalSum sum = readSum(memory);
    if (!sum.any)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, static_cast<double>(sum.total) / powerOfTen(sum.scale));
}

void ssIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (type != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    std::string s = textArg(argv[0]);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == '$'))
        ++i;
    bool digits = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ',')) {
        digits = digits || s[i] != ',';
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            digits = true;
            ++i;
        }
    }
    if (digits && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        bool exponent = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent = true;
            ++i;
        }
        digits = exponent;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    sqlite3_result_int(ctx, digits && i == s.size() ? 1 : 0);
}

void ssNextIdentity(sqlite3_context* ctx, int, sqlite3_value**)
{
    FunctionState& state = stateOf(ctx);
    const long long v = state.identityNext;
    state.identityNext += state.identityIncrement;
    state.identityLast = v;
    sqlite3_result_int64(ctx, v);
}

void ssApplockTest(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const FunctionState& state = stateOf(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, applocks::grantable(state.applockDatabase, textArg(argv[0]), state.applockOwner) ? 1 : 0);
}

void ssError(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int number = sqlite3_value_int(argv[0]);
    if (number == 512)
        return raise(ctx, SqlError(512, "Subquery returned more than 1 value. This is not permitted when the subquery follows =, !=, <, <= , >, >= "
                                        "or when the subquery is used as an expression.", ErrorScope::Statement));
    raise(ctx, SqlError(number, textArg(argv[1])));
}

}  // namespace

void registerFunctions(sqlite3* db, FunctionState* state)
{
    struct Scalar {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Scalar scalars[] = {
        {"ss_conv", 4, ssConv, true}, {"ss_store", 3, ssStore, true}, {"ss_days", 1, ssDays, true}, {"ss_dt", 1, ssDateTime, true},
        {"ss_div", 2, ssDiv, true}, {"ss_mod", 2, ssMod, true}, {"ss_round", 2, ssRound, true}, {"ss_round", 3, ssRound, true},
        {"ss_floor", 1, ssFloor, true}, {"ss_ceiling", 1, ssCeiling, true}, {"ss_upper", 1, ssUpper, true},
        {"ss_lower", 1, ssLower, true}, {"ss_substring", 3, ssSubstring, true}, {"ss_right", 2, ssRight, true},
        {"ss_replace", 3, ssReplace, true}, {"ss_charindex", 2, ssCharIndex, true}, {"ss_charindex", 3, ssCharIndex, true},
        {"ss_replicate", 2, ssReplicate, true}, {"ss_reverse", 1, ssReverse, true}, {"ss_like", 2, ssLike, true},
        {"ss_like", 3, ssLike, true}, {"ss_getdate", 0, ssGetDate, false}, {"ss_dateadd", 3, ssDateAdd, true},
        {"ss_datediff", 3, ssDateDiff, true}, {"ss_datepart", 2, ssDatePart, true}, {"ss_isnumeric", 1, ssIsNumeric, true},
        {"ss_isdate", 1, ssIsDate, true}, {"ss_str", 1, ssStr, true}, {"ss_str", 2, ssStr, true}, {"ss_str", 3, ssStr, true},
        {"ss_nextidentity", 0, ssNextIdentity, false}, {"ss_error", 2, ssError, false},
        {"ss_applock_test", 1, ssApplockTest, false}};
    for (const Scalar& s : scalars) {
        // Conversions read the session's DATEFORMAT, so none of them may be folded by SQLite.
        const int flags = SQLITE_UTF8 | (s.deterministic && std::strcmp(s.name, "ss_conv") != 0 && std::strcmp(s.name, "ss_store") != 0
                                                 && std::strcmp(s.name, "ss_days") != 0
                                             ? SQLITE_DETERMINISTIC
                                             : 0);
        sqlite3_create_function_v2(db, s.name, s.arguments, flags, state, s.function, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "ss_sumdec", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, state, nullptr, ssSumDecStep, ssSumDecFinal, nullptr);
    sqlite3_create_collation_v2(db, "ssci", SQLITE_UTF8, nullptr, collate, nullptr);
}

}  // namespace standin
