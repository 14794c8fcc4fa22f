// The built-in functions: for each, SQL Server's result type and the SQLite text that computes
// its value, with an example the engine tests run ("SELECT " + example) and the value SQL
// Server gives for it.
#include "convert.h"
#include "functions.h"
#include "sqlerror.h"
#include "sqlitestatement.h"
#include "tokenizer.h"
#include "translator.h"

namespace standin {

namespace {

// Pairs the SQLite text with SQL Server's result type; callers pass nullable false only when the
// value can never be NULL, as COUNT and CONCAT do.
Typed make(std::string sql, SqlType type, bool nullable = true)
{
    Typed t;
    t.sql = std::move(sql);
    t.type = type;
    t.nullable = nullable;
    return t;
}

SqlType intType() { return SqlType::of(ColumnType::Int); }
SqlType dateTimeType() { return SqlType::of(ColumnType::DateTime); }

// The character type a string function returns for its argument.
SqlType textTypeOf(const Typed& t)
{
    // A char or varchar argument keeps its length, so char(10) gives varchar(10); text gives
    // varchar(8000), and any other type, such as an int, gives varchar(30).
    if (t.type.isCharacter() && t.type.type != ColumnType::Text)
        return SqlType::varchar(t.type.length);
    return SqlType::varchar(t.type.type == ColumnType::Text ? 8000 : 30);
}

// A datetime argument's SQL is used as it is; anything else, such as the string in DATEADD's
// example, is coerced to datetime first.
std::string dateTimeSql(FunctionCall& c, size_t i)
{
    const Typed& t = c.arg(i);
    if (t.type.isDateTime())
        return t.sql;
    return c.translator.coerce(t, dateTimeType());
}

// Only a character argument is coerced to int; a numeric one passes through unchanged.
std::string integerSql(FunctionCall& c, size_t i)
{
    const Typed& t = c.arg(i);
    return t.type.isCharacter() ? c.translator.coerce(t, intType()) : t.sql;
}

// FLOOR and CEILING keep their argument's type, but a decimal loses its scale.
SqlType wholeNumberTypeOf(const Typed& x)
{
    if (x.type.type == ColumnType::Decimal)
        return SqlType::decimal(x.type.precision, 0);
    return x.type.unknown ? intType() : x.type;
}

// Raises error 8117 for a known non-numeric type; an argument of unknown type is let through.
void requireNumeric(const Typed& t, const char* function)
{
    if (!t.type.unknown && !t.type.isNumeric())
        throw SqlError(8117, "Operand data type " + t.type.name() + " is invalid for " + std::string(function) + " operator.");
}

// Shared by UPPER, LOWER and REVERSE: the SQLite function gets the argument as text, and the
// result is typed by textTypeOf and nullable only if the argument is.
Typed stringFunction(FunctionCall& c, const char* sqlFunction)
{
    const Typed& x = c.arg(0);
    return make(std::string(sqlFunction) + "(" + c.translator.asText(x) + ")", textTypeOf(x), x.nullable);
}

// Shared by YEAR, MONTH and DAY, passing the part name to ss_datepart as a quoted string literal.
Typed dateOf(FunctionCall& c, const char* part)
{
    return make("ss_datepart('" + std::string(part) + "', " + dateTimeSql(c, 0) + ")", intType(), c.arg(0).nullable);
}

// ---------------------------------------------------------------- aggregates

Typed sum(FunctionCall& c)
{
    const Typed& x = c.arg(0);
    requireNumeric(x, "sum");
    const std::string distinct = c.call.distinct ? "DISTINCT " : "";
    switch (x.type.unknown ? ColumnType::Int : x.type.type) {
    case ColumnType::Decimal: case ColumnType::Money: {
        // Money stays money; a decimal widens to 38 digits and keeps its scale, so decimal(5,2)
        // sums as decimal(38,2).
        const SqlType type = x.type.type == ColumnType::Money ? x.type : SqlType::decimal(38, x.type.scale);
        const int scale = x.type.type == ColumnType::Money ? 4 : x.type.scale;
        // Only a non-distinct sum goes through ss_sumdec with the scale, 4 for money;
        // SUM(DISTINCT) uses SQLite's own sum.
        return make(c.call.distinct ? "sum(DISTINCT " + x.sql + ")" : "ss_sumdec(" + x.sql + ", " + std::to_string(scale) + ")", type);
    }
    // Bit is refused with the same error number and wording as a non-numeric operand.
    case ColumnType::Bit:
        throw SqlError(8117, "Operand data type bit is invalid for sum operator.");
    case ColumnType::BigInt: return make("sum(" + distinct + x.sql + ")", SqlType::of(ColumnType::BigInt));
    case ColumnType::Float: return make("sum(" + distinct + x.sql + ")", x.type);
    default: return make("sum(" + distinct + x.sql + ")", intType());
    }
}

Typed avg(FunctionCall& c)
{
    const Typed& x = c.arg(0);
    requireNumeric(x, "avg");
    const std::string distinct = c.call.distinct ? "DISTINCT " : "";
    if (x.type.type == ColumnType::Bit)
        throw SqlError(8117, "Operand data type bit is invalid for avg operator.");
    if (x.type.isInteger() || x.type.unknown) {
        // SQL Server averages integers in integer arithmetic.
        const SqlType type = x.type.type == ColumnType::BigInt ? SqlType::of(ColumnType::BigInt) : intType();
        // SQLite divides two integers in integer arithmetic too, so AVG of 1 and 2 is 3 / 2 = 1,
        // as in the table's example. count skips NULLs as sum does, and with no non-NULL rows NULL
        // / 0 gives NULL.
        return make("(sum(" + distinct + x.sql + ") / count(" + distinct + x.sql + "))", type);
    }
    // A decimal's scale rises to at least 6: decimal(10,2) averages as decimal(38,6) and
    // decimal(10,8) as decimal(38,8). Other types keep the argument's type.
    const SqlType type = x.type.type == ColumnType::Decimal ? SqlType::decimal(38, std::max(6, x.type.scale)) : x.type;
    return make("avg(" + distinct + x.sql + ")", type);
}

Typed count(FunctionCall& c, ColumnType type)
{
    // COUNT(*) and the argument form are both marked not nullable, since a count over no rows is
    // 0.
    if (c.call.star)
        return make("count(*)", SqlType::of(type), false);
    const Typed& x = c.arg(0);
    // Only DISTINCT over characters adds COLLATE ssci; the table's example shows 'a', 'A ' and
    // NULL counting as one value.
    const std::string argument = x.sql + (c.call.distinct && x.type.isCharacter() ? " COLLATE ssci" : "");
    return make("count(" + std::string(c.call.distinct ? "DISTINCT " : "") + argument + ")", SqlType::of(type), false);
}

Typed extreme(FunctionCall& c, const char* function)
{
    const Typed& x = c.arg(0);
    // Character arguments compare under COLLATE ssci. The MAX example gives 'C' over 'b' only
    // because case is ignored; a byte comparison would pick 'b'.
    return make(std::string(function) + "(" + x.sql + (x.type.isCharacter() ? " COLLATE ssci" : "") + ")", x.type.unknown ? intType() : x.type);
}

// ---------------------------------------------------------------- the table

const std::vector<FunctionRule> rules = {
    {"ISNULL", 2, 2, false,
     [](FunctionCall& c) {
         const Typed& a = c.arg(0);
         const Typed& b = c.arg(1);
         // The result takes the first argument's type unless that is unknown, and the replacement
         // is coerced to it; the result can be NULL only when both arguments can.
         const SqlType type = a.type.unknown ? b.type : a.type;
         return make("coalesce(" + a.sql + ", " + c.translator.coerce(b, type) + ")", type, a.nullable && b.nullable);
     },
     "ISNULL(NULL, 'x') + ISNULL('a', 'b')", "xa"},
    {"COALESCE", 2, 64, false,
     [](FunctionCall& c) {
         // Folds every argument's type through commonType, starting from the NULL type, and
         // coerces each argument to the result. The result is marked not nullable as soon as one
         // argument can't be NULL.
         SqlType type = SqlType::null();
         bool nullable = true;
         for (size_t i = 0; i < c.count(); ++i) {
             type = commonType(type, c.arg(i).type);
             nullable = nullable && c.arg(i).nullable;
         }
         std::string sql = "coalesce(";
         for (size_t i = 0; i < c.count(); ++i)
             sql += (i ? ", " : "") + c.translator.coerce(c.arg(i), type);
         return make(sql + ")", type.unknown ? intType() : type, nullable);
     },
     "COALESCE(NULL, 2, 3)", "2"},
    {"NULLIF", 2, 2, false,
     [](FunctionCall& c) {
         const Typed& a = c.arg(0);
         // Equality goes through the translator's comparison, so 'abc' = 'ABC ' holds and NULLIF
         // yields NULL. ISNULL then coerces 'null' to the type NULLIF took from 'abc', which the
         // expected 'nul' shows is three characters long.
         return make("CASE WHEN " + c.translator.compare("=", a, c.arg(1)) + " THEN NULL ELSE " + a.sql + " END", a.type);
     },
     "ISNULL(NULLIF('abc', 'ABC '), 'null')", "nul"},
    {"LEN", 1, 1, false,
     [](FunctionCall& c) { return make("length(rtrim(" + c.translator.asText(c.arg(0)) + ", ' '))", intType(), c.arg(0).nullable); },
     "LEN('ab  ') * 10 + LEN(' ab')", "23"},
    {"DATALENGTH", 1, 1, false,
     [](FunctionCall& c) {
         const Typed& x = c.arg(0);
         // Character and binary values count the bytes of their BLOB form, so trailing spaces
         // count: 'ab  ' is 4, where LEN gives 2.
         if (x.type.isCharacter() || x.type.isBinary() || x.type.unknown)
             return make("length(CAST(" + x.sql + " AS BLOB))", intType());
         // Other types give their fixed storage length, or NULL for a NULL value.
         return make("CASE WHEN " + x.sql + " IS NULL THEN NULL ELSE " + std::to_string(x.type.storageLength()) + " END", intType());
     },
     "DATALENGTH('ab  ')", "4"},
    {"UPPER", 1, 1, false, [](FunctionCall& c) { return stringFunction(c, "ss_upper"); }, "UPPER('abcñ')", "ABCÑ"},
    {"LOWER", 1, 1, false, [](FunctionCall& c) { return stringFunction(c, "ss_lower"); }, "LOWER('ABCÑ')", "abcñ"},
    {"LTRIM", 1, 1, false,
     [](FunctionCall& c) { return make("ltrim(" + c.translator.asText(c.arg(0)) + ", ' ')", textTypeOf(c.arg(0)), c.arg(0).nullable); },
     "'[' + LTRIM('  a ') + ']'", "[a ]"},
    {"RTRIM", 1, 1, false,
     [](FunctionCall& c) { return make("rtrim(" + c.translator.asText(c.arg(0)) + ", ' ')", textTypeOf(c.arg(0)), c.arg(0).nullable); },
     "'[' + RTRIM('  a ') + ']'", "[  a]"},
    {"SUBSTRING", 3, 3, false,
     [](FunctionCall& c) {
         const Typed& x = c.arg(0);
         // Binary input stays binary with its own type; anything else is read as text. In the
         // example, position 0 lies before the first character, so SUBSTRING('abc', 0, 2) yields
         // only 'a'.
         return make("ss_substring(" + (x.type.isBinary() ? x.sql : c.translator.asText(x)) + ", " + integerSql(c, 1) + ", " + integerSql(c, 2) + ")",
                     x.type.isBinary() ? x.type : textTypeOf(x));
     },
     "SUBSTRING('abcdef', 2, 3) + SUBSTRING('abc', 0, 2)", "bcda"},
    {"LEFT", 2, 2, false,
     [](FunctionCall& c) { return make("ss_substring(" + c.translator.asText(c.arg(0)) + ", 1, " + integerSql(c, 1) + ")", textTypeOf(c.arg(0))); },
     "LEFT('abcdef', 2)", "ab"},
    {"RIGHT", 2, 2, false,
     [](FunctionCall& c) { return make("ss_right(" + c.translator.asText(c.arg(0)) + ", " + integerSql(c, 1) + ")", textTypeOf(c.arg(0))); },
     "RIGHT('abcdef', 2)", "ef"},
    {"REPLACE", 3, 3, false,
     [](FunctionCall& c) {
         return make("ss_replace(" + c.translator.asText(c.arg(0)) + ", " + c.translator.asText(c.arg(1)) + ", " + c.translator.asText(c.arg(2)) + ")",
                     SqlType::varchar(8000));
     },
     "REPLACE('aXbx', 'x', '-')", "a-b-"},
    {"CHARINDEX", 2, 3, false,
     [](FunctionCall& c) {
         std::string sql = "ss_charindex(" + c.translator.asText(c.arg(0)) + ", " + c.translator.asText(c.arg(1));
         // The optional start position: the example starts at 3 and finds the 'b' at 4, so the
         // search ignores case.
         if (c.count() > 2)
             sql += ", " + integerSql(c, 2);
         return make(sql + ")", intType());
     },
     "CHARINDEX('B', 'abcb', 3)", "4"},
    {"REPLICATE", 2, 2, false,
     [](FunctionCall& c) { return make("ss_replicate(" + c.translator.asText(c.arg(0)) + ", " + integerSql(c, 1) + ")", SqlType::varchar(8000)); },
     "REPLICATE('ab', 3)", "ababab"},
    {"SPACE", 1, 1, false, [](FunctionCall& c) { return make("ss_replicate(' ', " + integerSql(c, 0) + ")", SqlType::varchar(8000)); },
     "'[' + SPACE(2) + ']'", "[  ]"},
    {"REVERSE", 1, 1, false, [](FunctionCall& c) { return stringFunction(c, "ss_reverse"); }, "REVERSE('abc')", "cba"},
    {"STR", 1, 3, false,
     [](FunctionCall& c) {
         std::string sql = "ss_str(" + c.arg(0).sql;
         // The result is char(10) unless the length is a constant integer, so STR(12.5, 6, 1) is
         // char(6) and gives '  12.5'. Any other length argument still types the result char(10).
         int length = 10;
         for (size_t i = 1; i < c.count(); ++i)
             sql += ", " + integerSql(c, i);
         if (c.count() > 1 && c.arg(1).constant && c.arg(1).constant->kind == Value::Kind::Integer)
             length = static_cast<int>(c.arg(1).constant->integer);
         return make(sql + ")", SqlType::of(ColumnType::Char, length));
     },
     "STR(12.5, 6, 1)", "  12.5"},
    {"CONCAT", 2, 254, false,
     [](FunctionCall& c) {
         // Every argument is read as text with NULL as '', so CONCAT('a', NULL, 1) is 'a1' and the
         // result is never NULL.
         std::string sql;
         for (size_t i = 0; i < c.count(); ++i)
             sql += (i ? " || " : "") + std::string("coalesce(") + c.translator.asText(c.arg(i)) + ", '')";
         return make("(" + sql + ")", SqlType::varchar(8000), false);
     },
     "CONCAT('a', NULL, 1)", "a1"},
    {"CHAR", 1, 1, false, [](FunctionCall& c) { return make("char(" + integerSql(c, 0) + ")", SqlType::of(ColumnType::Char, 1)); }, "CHAR(65)", "A"},
    {"ASCII", 1, 1, false, [](FunctionCall& c) { return make("unicode(" + c.translator.asText(c.arg(0)) + ")", intType()); }, "ASCII('a')", "97"},
    {"ABS", 1, 1, false,
     [](FunctionCall& c) {
         requireNumeric(c.arg(0), "abs");
         return make("abs(" + c.arg(0).sql + ")", c.arg(0).type, c.arg(0).nullable);
     },
     "ABS(-2.50)", "2.50"},
    {"ROUND", 2, 3, false,
     [](FunctionCall& c) {
         const Typed& x = c.arg(0);
         requireNumeric(x, "round");
         SqlType type = x.type.unknown ? intType() : x.type;
         // A decimal gains one digit of precision, up to 38.
         if (type.type == ColumnType::Decimal)
             type = SqlType::decimal(std::min(38, type.precision + 1), type.scale);
         // The example adds 2.680, 130 and -3 to get 129.680: the decimal keeps scale 3, and -2.5
         // rounds away from zero.
         std::string sql = "ss_round(" + x.sql + ", " + integerSql(c, 1);
         if (c.count() > 2)
             sql += ", " + integerSql(c, 2);
         return make(sql + ")", type, x.nullable);
     },
     "ROUND(2.675, 2) + ROUND(125, -1) + ROUND(-2.5, 0)", "129.680"},
    {"FLOOR", 1, 1, false,
     [](FunctionCall& c) {
         const Typed& x = c.arg(0);
         requireNumeric(x, "floor");
         // FLOOR(-2.5) is -3, so the rounding goes toward negative infinity, not toward zero.
         return make("ss_floor(" + x.sql + ")", wholeNumberTypeOf(x), x.nullable);
     },
     "FLOOR(-2.5)", "-3"},
    {"CEILING", 1, 1, false,
     [](FunctionCall& c) {
         const Typed& x = c.arg(0);
         requireNumeric(x, "ceiling");
         return make("ss_ceiling(" + x.sql + ")", wholeNumberTypeOf(x), x.nullable);
     },
     "CEILING(2.1)", "3"},
    {"GETDATE", 0, 0, false,
     // A run-time constant, as in SQL Server: one value for the whole statement.
     [](FunctionCall& c) {
         // When persistent() is true, the SQL calls ss_getdate() where it runs. Otherwise the
         // current time's canonical text is embedded as a datetime constant when the statement is
         // translated.
         if (c.translator.persistent())
             return make("ss_getdate()", dateTimeType(), false);
         return c.translator.constantOf(Value::ofText(DateTime::now().canonical()), dateTimeType());
     },
     "DATEDIFF(day, GETDATE(), GETDATE())", "0"},
    {"DATEADD", 3, 3, false,
     [](FunctionCall& c) {
         // The example adds one month to the 31st of January and lands on the 29th of February,
         // the last day of that leap-year month.
         return make("ss_dateadd('" + c.datePart(0) + "', " + integerSql(c, 1) + ", " + dateTimeSql(c, 2) + ")", dateTimeType());
     },
     "DATEADD(month, 1, '2024-01-31')", "2024-02-29 00:00:00.000"},
    {"DATEDIFF", 3, 3, false,
     [](FunctionCall& c) {
         // Counts day boundaries crossed, not whole days elapsed: the example's ends lie two
         // minutes and two midnights apart, giving 2.
         return make("ss_datediff('" + c.datePart(0) + "', " + dateTimeSql(c, 1) + ", " + dateTimeSql(c, 2) + ")", intType());
     },
     "DATEDIFF(day, '2024-02-28 23:59', '2024-03-01 00:01')", "2"},
    {"DATEPART", 2, 2, false,
     [](FunctionCall& c) { return make("ss_datepart('" + c.datePart(0) + "', " + dateTimeSql(c, 1) + ")", intType()); },
     "DATEPART(dw, '2024-03-31')", "1"},
    {"YEAR", 1, 1, false, [](FunctionCall& c) { return dateOf(c, "YEAR"); }, "YEAR('2024-03-31')", "2024"},
    {"MONTH", 1, 1, false, [](FunctionCall& c) { return dateOf(c, "MONTH"); }, "MONTH('2024-03-31')", "3"},
    {"DAY", 1, 1, false, [](FunctionCall& c) { return dateOf(c, "DAY"); }, "DAY('2024-03-31')", "31"},
    {"ISNUMERIC", 1, 1, false, [](FunctionCall& c) { return make("ss_isnumeric(" + c.arg(0).sql + ")", intType(), false); },
     "ISNUMERIC('12.5') + ISNUMERIC('abc') * 10", "1"},
    {"ISDATE", 1, 1, false, [](FunctionCall& c) { return make("ss_isdate(" + c.translator.asText(c.arg(0)) + ")", intType(), false); },
     "ISDATE('2024-02-30') * 10 + ISDATE('2024-02-29')", "1"},
    {"OBJECT_ID", 1, 2, false,
     [](FunctionCall& c) {
         const std::string name = c.constantText(0);
         const std::string type = c.count() > 1 ? upper(c.constantText(1)) : std::string();
         const auto& lookup = c.translator.environment().objectId;
         // Without an objectId lookup in the environment, or for an unknown name, the result is a
         // NULL int constant, which the example turns into 0.
         const std::optional<long long> id = lookup ? lookup(name, type) : std::nullopt;
         return c.translator.constantOf(id ? Value::ofInteger(*id) : Value::null(), intType());
     },
     "ISNULL(OBJECT_ID('NO_SUCH_TABLE'), 0)", "0"},
    // Only what claiming a row needs: an exclusive lock owned by the session, for the public role.
    {"APPLOCK_TEST", 4, 4, false,
     [](FunctionCall& c) {
         // The first, third and fourth arguments are read as constant text and compared
         // upper-cased; only the second, the resource, reaches the SQL.
         if (upper(c.constantText(0)) != "PUBLIC" || upper(c.constantText(2)) != "EXCLUSIVE" || upper(c.constantText(3)) != "SESSION")
             throw errors::unsupported("APPLOCK_TEST other than for 'public', 'Exclusive' and 'Session'");
         return make("ss_applock_test(" + c.translator.asText(c.arg(1)) + ")", intType());
     },
     "APPLOCK_TEST('public', 'free', 'Exclusive', 'Session')", "1"},
    {"DB_NAME", 0, 0, false,
     [](FunctionCall& c) { return c.translator.constantOf(Value::ofText(c.translator.environment().databaseName), SqlType::varchar(128)); },
     nullptr, nullptr},
    {"SCOPE_IDENTITY", 0, 0, false,
     [](FunctionCall& c) {
         const auto& system = c.translator.environment().systemVariable;
         // @@IDENTITY is read from the environment at translation and embedded as a decimal(38, 0)
         // constant. It is NULL when there is no systemVariable hook or no value.
         const std::optional<Value> v = system ? system("@@IDENTITY") : std::nullopt;
         return c.translator.constantOf(v ? *v : Value::null(), SqlType::decimal(38, 0));
     },
     nullptr, nullptr},
    {"IIF", 3, 3, false,
     [](FunctionCall& c) {
         // Both branches are coerced to their common type, and an unknown type becomes int; the
         // condition's SQL serves as the WHEN test directly.
         const SqlType type = commonType(c.arg(1).type, c.arg(2).type);
         return make("CASE WHEN " + c.arg(0).sql + " THEN " + c.translator.coerce(c.arg(1), type) + " ELSE " + c.translator.coerce(c.arg(2), type)
                         + " END",
                     type.unknown ? intType() : type);
     },
     "IIF(1 < 2, 'yes', 'no')", "yes"},
    {"SUM", 1, 1, true, sum, "SUM(n) FROM (SELECT 1.25 AS n UNION ALL SELECT 2.50) AS t", "3.75"},
    {"AVG", 1, 1, true, avg, "AVG(n) FROM (SELECT 1 AS n UNION ALL SELECT 2) AS t", "1"},
    {"COUNT", 1, 1, true, [](FunctionCall& c) { return count(c, ColumnType::Int); },
     "COUNT(DISTINCT s) FROM (SELECT 'a' AS s UNION ALL SELECT 'A ' UNION ALL SELECT NULL) AS t", "1"},
    {"COUNT_BIG", 1, 1, true, [](FunctionCall& c) { return count(c, ColumnType::BigInt); }, "COUNT_BIG(*)", "1"},
    {"MIN", 1, 1, true, [](FunctionCall& c) { return extreme(c, "min"); },
     "MIN(s) FROM (SELECT 'b' AS s UNION ALL SELECT 'A') AS t", "A"},
    {"MAX", 1, 1, true, [](FunctionCall& c) { return extreme(c, "max"); },
     "MAX(s) FROM (SELECT 'b' AS s UNION ALL SELECT 'C') AS t", "C"},
};

}  // namespace

const std::vector<FunctionRule>& functionRules()
{
    return rules;
}

const FunctionRule* findFunctionRule(const std::string& upperName)
{
    // Upper-cases the name again, so mixed case matches too. The scan is linear in table order and
    // returns nullptr for a name not listed.
    const std::string name = upper(upperName);
    for (const FunctionRule& rule : rules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

}  // namespace standin
