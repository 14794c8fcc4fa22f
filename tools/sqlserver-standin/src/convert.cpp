/*
 * Converts Values between SqlTypes following SQL Server's rules. convert passes NULL through,
 * infers a missing source type with typeOfValue, and dispatches on the target type to one
 * converter per type family. The two public entry points differ only in how overlong results are
 * handled and in the style passed. convertValue cuts silently, or gives '*' for an integer.
 * storeValue raises a truncation error unless only spaces are lost, and always uses style 0.
 * Decimal and money travel as doubles rounded by roundDecimal and printed by formatDecimal.
 * Datetimes travel as canonical text.
 */
#include "convert.h"

#include "sqlerror.h"
#include "tdstext.h"
#include "tokenizer.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace standin {

namespace {

// Strips only the ' ' character; tabs and other whitespace stay and make the parsers below fail.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Examples: "  -42 " gives -42, "" gives 0, while "+", "1.5" and "1e3" fail. The magnitude may
// exceed the long long maximum by one only when negative, so the minimum long long is accepted.
bool parseInteger(std::string_view s, long long& out)
{
    s = trimmed(s);
    if (s.empty()) {
        out = 0;  // '' converts to 0
        return true;
    }
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        // Checked before multiplying so v*10+9 cannot wrap the unsigned range.
        if (v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negative ? 1 : 0))
        return false;
    out = negative ? static_cast<long long>(0 - v) : static_cast<long long>(v);
    return true;
}

// Plain decimal numbers: [+-]digits[.digits], no exponent.
bool parseDecimalText(std::string_view s, double& out)
{
    // Unlike parseInteger and parseFloatText, an empty string fails here; "5." and ".5" pass and
    // "." fails for lack of digits.
    s = trimmed(s);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits || i != s.size())
        return false;
    out = std::strtod(std::string(s).c_str(), nullptr);
    return true;
}

// Accepts anything strtod consumes completely, exponents included; isfinite rejects infinities,
// NaN and out-of-range values.
bool parseFloatText(std::string_view s, double& out)
{
    s = trimmed(s);
    if (s.empty()) {
        out = 0;
        return true;
    }
    const std::string text(s);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// %.6g keeps six significant digits; 1234567.0 prints as "1.23457e+06", and the exponent after the
// sign is padded to "1.23457e+006".
std::string formatFloat(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    std::string s = buffer;
    const auto e = s.find('e');
    if (e != std::string::npos) {  // SQL Server writes three exponent digits: 1.23457e+006
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3)
            digits = "0" + digits;
        s = s.substr(0, e + 2) + digits;
    }
    return s;
}

// Money prints 2 decimals unless style 2 asks for 4. Datetime text is reparsed and reformatted by
// style, and a style the formatter rejects raises 281. Other text passes unchanged.
std::string textOf(const Value& v, const SqlType& from, int style)
{
    switch (v.kind) {
    case Value::Kind::Integer:
        return std::to_string(v.integer);
    case Value::Kind::Real:
        if (from.type == ColumnType::Decimal)
            return formatDecimal(v.real, from.scale);
        if (from.type == ColumnType::Money)
            return formatDecimal(v.real, style == 2 ? 4 : 2);
        return formatFloat(v.real);
    case Value::Kind::Text:
        if (from.isDateTime()) {
            if (const auto dt = DateTime::fromCanonical(v.bytes)) {
                if (const auto text = dt->format(style))
                    return *text;
                throw SqlError(281, std::to_string(style) + " is not a valid style number when converting from datetime to a character string.");
            }
        }
        return v.bytes;
    default:
        return v.bytes;
    }
}

// Counts UTF-8 lead bytes, those not of the form 10xxxxxx, and cuts before the (n+1)th character:
// "héllo" with n 2 gives "hé".
std::string cutCharacters(const std::string& s, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

SqlError conversionFailed(const Value& v, const SqlType& from, const SqlType& to)
{
    return {245, "Conversion failed when converting the " + from.name() + " value '" + v.bytes + "' to data type " + to.name() + "."};
}

SqlError overflow(const SqlType& from, const SqlType& to)
{
    if (from.type == ColumnType::Decimal || from.type == ColumnType::Float || from.type == ColumnType::Money)
        return {8115, "Arithmetic overflow error converting " + from.name() + " to data type " + to.name() + ".", ErrorScope::Statement};
    return {8115, "Arithmetic overflow error converting expression to data type " + to.name() + ".", ErrorScope::Statement};
}

// Only Int, SmallInt and TinyInt narrow the range, so BigInt never throws here; Bit never reaches
// this check.
void checkIntegerRange(long long v, const SqlType& from, const SqlType& to)
{
    long long lo = std::numeric_limits<long long>::min(), hi = std::numeric_limits<long long>::max();
    switch (to.type) {
    case ColumnType::Int: lo = std::numeric_limits<int>::min(); hi = std::numeric_limits<int>::max(); break;
    case ColumnType::SmallInt: lo = -32768; hi = 32767; break;
    case ColumnType::TinyInt: lo = 0; hi = 255; break;
    default: break;
    }
    if (v < lo || v > hi)
        throw overflow(from, to);
}

// Reals truncate toward zero, so 2.9 gives 2 and -2.9 gives -2. The negated < test also rejects
// NaN. Datetimes become rounded day counts. A Bit target also accepts TRUE, FALSE and any float
// text, and any non-zero value gives 1 before the range check.
Value toInteger(const Value& v, const SqlType& from, const SqlType& to, DateOrder)
{
    long long result = 0;
    switch (v.kind) {
    case Value::Kind::Integer:
        result = v.integer;
        break;
    case Value::Kind::Real:
        if (!(std::abs(v.real) < 9.3e18))
            throw overflow(from, to);
        result = static_cast<long long>(std::trunc(v.real));
        break;
    case Value::Kind::Text:
        if (from.isDateTime()) {
            if (const auto dt = DateTime::fromCanonical(v.bytes)) {
                result = dt->roundedDays();
                break;
            }
        }
        if (to.type == ColumnType::Bit) {
            const std::string u = upper(trimmed(v.bytes));
            if (u == "TRUE" || u == "FALSE")
                return Value::ofInteger(u == "TRUE" ? 1 : 0);
        }
        if (!parseInteger(v.bytes, result)) {
            double d = 0;
            if (to.type == ColumnType::Bit && parseFloatText(v.bytes, d))
                return Value::ofInteger(d != 0 ? 1 : 0);
            // A non-character source is reported as varchar in the message.
            throw conversionFailed(v, from.isCharacter() ? from : SqlType::varchar(0), to);
        }
        break;
    default:
        throw SqlError(529, "Explicit conversion from data type " + from.name() + " to " + to.name() + " is not allowed.");
    }
    if (to.type == ColumnType::Bit)
        return Value::ofInteger(result != 0 ? 1 : 0);
    checkIntegerRange(result, from, to);
    return Value::ofInteger(result);
}

// Money uses scale 4 and precision 19. After rounding, the magnitude must stay below
// 10^(precision-scale). Example for decimal(5,2): the limit is 1000; 999.994 rounds to 999.99 and
// passes, while 999.995 rounds to 1000.00 and overflows. A rounded zero is stored as +0.0 so no
// negative zero leaks out.
Value toExact(const Value& v, const SqlType& from, const SqlType& to)
{
    const int scale = to.type == ColumnType::Money ? 4 : to.scale;
    const int precision = to.type == ColumnType::Money ? 19 : to.precision;
    double d = 0;
    switch (v.kind) {
    case Value::Kind::Integer: d = static_cast<double>(v.integer); break;
    case Value::Kind::Real: d = v.real; break;
    case Value::Kind::Text:
        if (from.isDateTime()) {
            if (const auto dt = DateTime::fromCanonical(v.bytes)) {
                d = dt->toDays();
                break;
            }
        }
        if (!parseDecimalText(v.bytes, d)) {
            if (to.type == ColumnType::Money)
                throw SqlError(235, "Cannot convert a char value to money. The char value has incorrect syntax.");
            throw SqlError(8114, "Error converting data type " + (from.isCharacter() ? from.name() : std::string("varchar")) + " to numeric.");
        }
        break;
    default:
        throw SqlError(529, "Explicit conversion from data type " + from.name() + " to " + to.name() + " is not allowed.");
    }
    const double rounded = roundDecimal(d, scale);
    if (std::abs(rounded) >= powerOfTen(precision - scale)) {
        // Picks the type named in the overflow message: Int for a plain integer, decimal(38,0) for
        // other non-numeric sources.
        const SqlType source = v.kind == Value::Kind::Integer && !from.isNumeric() ? SqlType::of(ColumnType::Int) : from;
        throw overflow(source.isNumeric() ? source : SqlType::decimal(38, 0), to);
    }
    return Value::ofReal(rounded == 0 ? 0.0 : rounded);
}

Value toFloat(const Value& v, const SqlType& from, const SqlType& to)
{
    switch (v.kind) {
    case Value::Kind::Integer: return Value::ofReal(static_cast<double>(v.integer));
    case Value::Kind::Real: return Value::ofReal(v.real);
    case Value::Kind::Text: {
        if (from.isDateTime())
            if (const auto dt = DateTime::fromCanonical(v.bytes))
                return Value::ofReal(dt->toDays());
        double d = 0;
        if (!parseFloatText(v.bytes, d))
            throw SqlError(8114, "Error converting data type " + (from.isCharacter() ? from.name() : std::string("varchar")) + " to float.");
        return Value::ofReal(d);
    }
    default:
        throw SqlError(529, "Explicit conversion from data type " + from.name() + " to " + to.name() + " is not allowed.");
    }
}

// An integer sets the day count with zero time, and a real goes through fromDays. Text from a
// datetime is read as canonical text; other text is parsed with order and style. Every result must
// pass inRange.
Value toDateTime(const Value& v, const SqlType& from, const SqlType& to, int style, DateOrder order)
{
    DateTime dt;
    switch (v.kind) {
    case Value::Kind::Integer: dt.days = static_cast<int>(v.integer); break;
    case Value::Kind::Real: dt = DateTime::fromDays(v.real); break;
    case Value::Kind::Text:
        if (auto canonical = from.isDateTime() ? DateTime::fromCanonical(v.bytes) : std::nullopt)
            dt = *canonical;
        else
            dt = DateTime::parse(v.bytes, order, style);
        break;
    default:
        throw SqlError(529, "Explicit conversion from data type " + from.name() + " to " + to.name() + " is not allowed.");
    }
    if (!dt.inRange())
        throw SqlError(8115, "Arithmetic overflow error converting expression to data type datetime.", ErrorScope::Statement);
    return Value::ofText(dt.canonical());
}

// Text targets are unbounded. Without cut, only trailing spaces may be lost: storing 'ab  ' into
// char(2) works, while 'abc' raises 8152. With cut, an integer becomes "*", a real raises
// overflow, and text is cut. Char is then padded with spaces to n characters.
Value toCharacter(const Value& v, const SqlType& from, const SqlType& to, int style, bool cut)
{
    std::string s = textOf(v, from, style);
    // As SQL Server converts nchar and nvarchar to the 8-bit types: what the code page lacks
    // becomes '?'.
    if (from.national && !to.national)
        s = tds::keepWindows1252(s);
    if (to.type == ColumnType::Text)
        return Value::ofText(std::move(s));
    const size_t n = static_cast<size_t>(to.length);
    const size_t count = characterCount(s);
    if (count > n) {
        if (!cut) {
            const std::string kept = cutCharacters(s, n);
            // Searches the bytes after the kept prefix for anything other than a space.
            if (s.find_first_not_of(' ', kept.size()) != std::string::npos)
                throw SqlError(8152, "String or binary data would be truncated.", ErrorScope::Statement, 16, 14);
            s = kept;
        } else if (v.kind == Value::Kind::Integer) {
            s = "*";  // SQL Server's answer for a number that does not fit
        } else if (v.kind == Value::Kind::Real) {
            throw SqlError(8115, "Arithmetic overflow error converting " + from.name() + " to data type varchar.", ErrorScope::Statement);
        } else {
            s = cutCharacters(s, n);
        }
    }
    if (to.type == ColumnType::Char) {
        const size_t have = characterCount(s);
        if (have < n)
            s.append(n - have, ' ');
    }
    return Value::ofText(std::move(s));
}

// Integers are written big-endian in the width of their source type: int 258 gives 00 00 01 02.
// Only VarBinary has a length limit.
Value toBinary(const Value& v, const SqlType& from, const SqlType& to, bool cut)
{
    std::string bytes;
    switch (v.kind) {
    case Value::Kind::Text: case Value::Kind::Bytes: bytes = v.bytes; break;
    case Value::Kind::Integer: {
        const int size = from.type == ColumnType::BigInt ? 8 : from.type == ColumnType::SmallInt ? 2 : from.type == ColumnType::TinyInt || from.type == ColumnType::Bit ? 1 : 4;
        for (int i = size - 1; i >= 0; --i)
            bytes += static_cast<char>((v.integer >> (8 * i)) & 0xFF);
        break;
    }
    default:
        throw SqlError(529, "Explicit conversion from data type " + from.name() + " to " + to.name() + " is not allowed.");
    }
    if (to.type == ColumnType::VarBinary && bytes.size() > static_cast<size_t>(to.length)) {
        if (!cut)
            throw SqlError(8152, "String or binary data would be truncated.", ErrorScope::Statement, 16, 14);
        bytes.resize(static_cast<size_t>(to.length));
    }
    return Value::ofBytes(std::move(bytes));
}

// A NULL value or an unknown target returns the input unchanged. Bytes headed for a character type
// are reinterpreted as varchar text.
Value convert(const Value& value, const SqlType& declaredFrom, const SqlType& to, int style, DateOrder order, bool cut)
{
    if (value.kind == Value::Kind::Null || to.unknown)
        return value;
    const SqlType from = declaredFrom.unknown ? typeOfValue(value) : declaredFrom;
    switch (to.type) {
    case ColumnType::Int: case ColumnType::SmallInt: case ColumnType::TinyInt: case ColumnType::BigInt: case ColumnType::Bit:
        return toInteger(value, from, to, order);
    case ColumnType::Decimal: case ColumnType::Money:
        return toExact(value, from, to);
    case ColumnType::Float:
        return toFloat(value, from, to);
    case ColumnType::DateTime:
        return toDateTime(value, from, to, style, order);
    case ColumnType::Char: case ColumnType::VarChar: case ColumnType::Text:
        if (value.kind == Value::Kind::Bytes)
            return toCharacter(Value::ofText(value.bytes), SqlType::varchar(0), to, style, cut);
        return toCharacter(value, from, to, style, cut);
    case ColumnType::VarBinary: case ColumnType::Image:
        return toBinary(value, from, to, cut);
    }
    return value;
}

}  // namespace

Value convertValue(const Value& value, const SqlType& from, const SqlType& to, int style, DateOrder order)
{
    return convert(value, from, to, style, order, true);
}

Value storeValue(const Value& value, const SqlType& from, const SqlType& to, DateOrder order)
{
    return convert(value, from, to, 0, order, false);
}

// An integer that fits in int is Int, otherwise BigInt. Text length is its byte count, not its
// character count.
SqlType typeOfValue(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Integer: return SqlType::of(value.integer == static_cast<int>(value.integer) ? ColumnType::Int : ColumnType::BigInt);
    case Value::Kind::Real: return SqlType::of(ColumnType::Float);
    case Value::Kind::Text: return SqlType::varchar(static_cast<int>(value.bytes.size()));
    case Value::Kind::Bytes: return SqlType::of(ColumnType::VarBinary, static_cast<int>(value.bytes.size()));
    default: return SqlType::null();
    }
}

// Powers 10^0 to 10^38 are built once by repeated multiplication; other scales fall back to pow.
double powerOfTen(int scale)
{
    static const auto table = [] {
        std::array<double, 39> t{};
        double p = 1;
        for (double& v : t) {
            v = p;
            p *= 10;
        }
        return t;
    }();
    return scale >= 0 && scale < static_cast<int>(table.size()) ? table[static_cast<size_t>(scale)] : std::pow(10.0, scale);
}

// The relative nudge of about 8 ulps pushes values stored just below a half upward before
// std::round, which rounds halves away from zero. Example: 2.675 at scale 2 scales to
// 267.49999999999997, the nudge lifts it past 267.5, and the result is 2.68.
double roundDecimal(double value, int scale)
{
    const double factor = powerOfTen(scale);
    const double scaled = value * factor;
    const double nudged = scaled + std::copysign(std::abs(scaled) * 8 * DBL_EPSILON, scaled);
    return std::round(nudged) / factor;
}

// Below 9e15 the scaled value is exact as an integer. Digits are written right to left, with a '.'
// inserted after scale digits, and the loop runs until at least scale+1 digits exist. Example:
// 0.05 at scale 2 gives units 5, then "5", "05", ".05", "0.05". Larger values go through snprintf,
// and a result of only zeros loses its '-'.
std::string formatDecimal(double value, int scale)
{
    const double factor = powerOfTen(scale);
    const double scaled = value * factor;
    if (std::abs(scaled) < 9e15) {
        // Exact in 64-bit integers: write the digits directly.
        long long units = std::llround(scaled + std::copysign(std::abs(scaled) * 8 * DBL_EPSILON, scaled));
        const bool negative = units < 0;
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
        char buffer[48];
        char* end = buffer + sizeof buffer;
        char* p = end;
        int digits = 0;
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
            if (++digits == scale)
                *--p = '.';
        } while (magnitude > 0 || digits < scale + 1);
        if (*p == '.')
            *--p = '0';
        if (negative && units != 0)
            *--p = '-';
        return std::string(p, static_cast<size_t>(end - p));
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", scale, roundDecimal(value, scale));
    std::string s = buffer;
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);  // no negative zero
    return s;
}

// Counts bytes that are not UTF-8 continuation bytes, so "é" (two bytes) counts as one character.
size_t characterCount(std::string_view text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace standin
