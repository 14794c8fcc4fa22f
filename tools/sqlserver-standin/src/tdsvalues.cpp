/*
 * Encodes engine Values as TDS column type info and row values, converting between kinds as SQL
 * Server would and throwing ValueError with SQL Server's error numbers when a value does not fit.
 * The ColumnEncoder constructor chooses a wire form from the declared column. fit() must see every
 * row before writeTypeInfo, since it can widen a string column or move it to a long text or image
 * form. writeValue then writes each row's value in that form through the conversion helpers.
 */
#include "tdsvalues.h"

#include "tdstext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace standin::tds {

namespace {

constexpr std::size_t maxShortLength = 8000;
constexpr std::uint16_t nullShortLength = 0xFFFF;
constexpr std::uint32_t maxLongLength = 0x7FFFFFFF;
// 300 ticks a second over 86400 seconds: 25,920,000 ticks a day.
constexpr std::int64_t ticksPerDay = 300LL * 86400;

ValueError conversionFailed(const std::string& text, ColumnType type)
{
    // Error 245, used when text is not a valid integer.
    return ValueError(245, "Conversion failed when converting the varchar value '" + text + "' to data type "
                               + typeName(type) + ".");
}

ValueError overflow(ColumnType type)
{
    // Error 8115, used when a value exceeds its type's range.
    return ValueError(8115, std::string("Arithmetic overflow error converting expression to data type ")
                                + typeName(type) + ".");
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text made only of blanks, tabs and line breaks trims to empty.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<double> parseReal(std::string_view text)
{
    const std::string s(trimmed(text));
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole trimmed text must be consumed, and infinities are refused, so "1e400", which
    // overflows to infinity, and "12abc" both give nothing.
    if (end != s.c_str() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string formatReal(double v)
{
    char buffer[32];
    // Seventeen significant digits give back the exact double when read again: 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

// A decimal number as the digits of its value times 10^scale, rounded half away from zero.
struct ScaledDecimal {
    bool negative = false;
    std::string digits;  // without leading zeros; empty for zero
};

// Accepts optional sign, digits, optional point and digits; "5." and ".5" pass, "", "." and "1e3"
// do not. Only the first dropped digit decides rounding, and it acts on the magnitude, so the
// rounding goes away from zero for both signs.
std::optional<ScaledDecimal> parseDecimal(std::string_view text, int scale)
{
    text = trimmed(text);
    ScaledDecimal d;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        d.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const auto point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto allDigits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (whole.size() + fraction.size() == 0 || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    const auto kept = static_cast<std::size_t>(scale);
    // "12.345" at scale 2 keeps "1234" and sees '5' next, so it rounds to "1235", that is 12.35.
    const bool roundUp = fraction.size() > kept && fraction[kept] >= '5';
    std::string digits(whole);
    digits.append(fraction.substr(0, std::min(kept, fraction.size())));
    digits.append(kept - std::min(kept, fraction.size()), '0');
    if (roundUp) {
        std::size_t i = digits.size();
        // The carry turns trailing nines to zeros; "9.99" at scale 1 goes from "99" to "00" and,
        // with no digit left to increment, becomes "100", that is 10.0.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // When every digit is zero, find_first_not_of gives npos; the min turns that into the size, so
    // digits end up empty.
    d.digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    // A zero has no sign: "-0.004" at scale 2 is "000", so it is empty and not negative.
    d.negative = d.negative && !d.digits.empty();
    return d;
}

ScaledDecimal decimalOf(const Value& value, int scale, ColumnType type)
{
    std::optional<ScaledDecimal> d;
    switch (value.kind) {
    case Value::Kind::Integer:
        d = parseDecimal(std::to_string(value.integer), scale);
        break;
    case Value::Kind::Real: {
        if (!std::isfinite(value.real))
            throw overflow(type);
        char buffer[400];
        // printf rounds to exactly `scale` fraction digits itself, so parseDecimal sees no extra
        // digit and rounds nothing more. The buffer holds the 309 integer digits of the largest
        // double plus a scale of at most 38.
        std::snprintf(buffer, sizeof buffer, "%.*f", scale, value.real);
        d = parseDecimal(buffer, scale);
        break;
    }
    default:
        d = parseDecimal(value.bytes, scale);
        if (!d) {
            // Exponent forms ("1E3") convert through float, as they do on SQL Server.
            if (const auto real = parseReal(value.bytes))
                return decimalOf(Value::ofReal(*real), scale, type);
            throw ValueError(8114, std::string("Error converting data type varchar to ") + typeName(type) + ".");
        }
    }
    return *d;
}

std::int64_t integerOf(const Value& value, ColumnType type)
{
    switch (value.kind) {
    case Value::Kind::Integer:
        return value.integer;
    case Value::Kind::Real:
        // Conversion to an integer type truncates toward zero.
        if (!(std::fabs(value.real) < 9.2e18))
            throw overflow(type);
        return static_cast<std::int64_t>(value.real);
    default: {
        const std::string_view text = trimmed(value.bytes);
        std::int64_t v = 0;
        // from_chars takes a minus sign but not a plus, so a leading plus is stepped over.
        const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), v);
        // Range is checked before the trailing-text test, so digits that overflow give 8115 even
        // when junk follows them.
        if (error == std::errc::result_out_of_range)
            throw overflow(type);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            throw conversionFailed(value.bytes, type);
        return v;
    }
    }
}

double realOf(const Value& value)
{
    switch (value.kind) {
    case Value::Kind::Integer: return static_cast<double>(value.integer);
    case Value::Kind::Real: return value.real;
    default:
        if (const auto v = parseReal(value.bytes))
            return *v;
        // Error 8114 for text that is not a finite number.
        throw ValueError(8114, "Error converting data type varchar to float.");
    }
}

bool bitOf(const Value& value)
{
    if (value.kind == Value::Kind::Text) {
        const std::string_view text = trimmed(value.bytes);
        auto is = [&](std::string_view word) {
            return text.size() == word.size()
                && std::equal(text.begin(), text.end(), word.begin(),
                              [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
        };
        if (is("TRUE"))
            return true;
        if (is("FALSE"))
            return false;
    }
    if (value.kind == Value::Kind::Real)
        return value.real != 0;
    // Anything else goes through the integer rules: "2" gives true, and "abc" gives error 245
    // naming bit.
    return integerOf(value, ColumnType::Bit) != 0;
}

struct DateTimeParts {
    // Negative for dates before the epoch; written below as the two's complement of a 32-bit
    // value.
    std::int32_t days = 0;    // since 1900-01-01
    std::uint32_t ticks = 0;  // 1/300 s since midnight
};

// "YYYY-MM-DD", "YYYY-MM-DD hh:mm", "YYYY-MM-DD hh:mm:ss" or with fractions of a second (a 'T'
// may stand for the blank); numbers count days since 1900-01-01 as SQL Server's do.
DateTimeParts dateTimeOf(const Value& value)
{
    const ValueError invalid(241, "Conversion failed when converting date and/or time from character string.");
    const ValueError outOfRange(242, "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    if (value.kind == Value::Kind::Integer || value.kind == Value::Kind::Real) {
        const double v = value.kind == Value::Kind::Integer ? static_cast<double>(value.integer) : value.real;
        // The whole part counts days and the fraction is the time of day: 1.5 is noon of day 1, at
        // 12,960,000 ticks. floor keeps the fraction non-negative for negative numbers.
        const double days = std::floor(v);
        if (!(days >= -53690 && days <= 2958463))
            throw outOfRange;
        auto ticks = static_cast<std::int64_t>(std::llround((v - days) * ticksPerDay));
        DateTimeParts parts{static_cast<std::int32_t>(days), 0};
        // Rounding can reach a full day: 0.9999999999 times 25,920,000 rounds to 25,920,000, which
        // becomes the next day at tick 0.
        if (ticks >= ticksPerDay) {
            ++parts.days;
            ticks -= ticksPerDay;
        }
        parts.ticks = static_cast<std::uint32_t>(ticks);
        return parts;
    }
    const std::string_view text = trimmed(value.bytes);
    std::size_t pos = 0;
    // Reads exactly `width` digits at pos and advances; a short or non-digit field is error 241.
    auto number = [&](std::size_t width, int& out) {
        if (pos + width > text.size())
            throw invalid;
        out = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9')
                throw invalid;
            out = out * 10 + (c - '0');
        }
        pos += width;
    };
    auto expect = [&](char c) {
        if (pos >= text.size() || text[pos] != c)
            throw invalid;
        ++pos;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fractionTicks = 0;
    number(4, year);
    expect('-');
    number(2, month);
    expect('-');
    number(2, day);
    if (pos < text.size()) {
        if (text[pos] != ' ' && text[pos] != 'T')
            throw invalid;
        ++pos;
        number(2, hour);
        expect(':');
        number(2, minute);
        // Seconds are optional, but fractions need them, since anything after the minutes has to
        // start with ':'.
        if (pos < text.size()) {
            expect(':');
            number(2, second);
        }
        if (pos < text.size()) {
            expect('.');
            const std::string_view fraction = text.substr(pos);
            if (fraction.empty() || fraction.size() > 9
                || fraction.find_first_not_of("0123456789") != std::string_view::npos)
                throw invalid;
            std::int64_t f = 0, scale = 1;
            for (char c : fraction) {
                f = f * 10 + (c - '0');
                scale *= 10;
            }
            // The fraction in ticks, rounded half up: ".5" gives (5 * 600 + 10) / 20 = 150 ticks,
            // and ".123" gives 74800 / 2000 = 37, since 36.9 rounds to 37.
            fractionTicks = (f * 300 * 2 + scale) / (2 * scale);
            pos = text.size();
        }
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Calendar validity comes before the range check, so a thirtieth of February is 241 whatever
    // its year.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        throw invalid;
    // Years before 1753 are 242, not 241.
    if (year < 1753)
        throw outOfRange;
    const auto epoch = sys_days{std::chrono::year{1900} / January / 1};
    DateTimeParts parts{static_cast<std::int32_t>((sys_days{date} - epoch).count()), 0};
    std::int64_t ticks = (hour * 3600LL + minute * 60 + second) * 300 + fractionTicks;
    // ".999" rounds to 300 ticks, so 23:59:59.999 reaches 25,920,000 and rolls into the next day.
    if (ticks >= ticksPerDay) {
        ++parts.days;
        ticks -= ticksPerDay;
    }
    parts.ticks = static_cast<std::uint32_t>(ticks);
    return parts;
}

std::size_t decimalLength(int precision)
{
    // One sign byte plus 4, 8, 12 or 16 bytes of magnitude by precision band: precision 18 gives
    // 9.
    return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
}

// The magnitude of a decimal as the little-endian 128-bit integer of the wire.
std::array<std::uint32_t, 4> magnitude(const std::string& digits)
{
    std::array<std::uint32_t, 4> limbs{};
    for (char c : digits) {
        // Multiplies the 128-bit value by 10 and adds the digit, carrying through the four 32-bit
        // limbs from low to high. At most 38 digits fit in 128 bits, so no carry is lost.
        // "4294967296" gives {0, 1, 0, 0}.
        std::uint64_t carry = static_cast<std::uint64_t>(c - '0');
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t v = static_cast<std::uint64_t>(limb) * 10 + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
    }
    return limbs;
}

void writeTextPointer(ByteWriter& out, std::size_t size)
{
    // The first byte gives the text pointer's length, 16; the u32 after the timestamp is the
    // length of the data that follows.
    out.u8(16);
    out.bytes(std::string(16, '\0'));  // text pointer: never used, updates go through SQL
    out.bytes(std::string(8, '\0'));   // timestamp
    out.u32(static_cast<std::uint32_t>(size));
}

}  // namespace

ColumnEncoder::ColumnEncoder(const ColumnInfo& column) : column_(column)
{
    switch (column.type) {
    case ColumnType::TinyInt: wire_ = Wire::IntN; length_ = 1; break;
    case ColumnType::SmallInt: wire_ = Wire::IntN; length_ = 2; break;
    case ColumnType::Int: wire_ = Wire::IntN; length_ = 4; break;
    case ColumnType::BigInt: wire_ = Wire::IntN; length_ = 8; break;
    case ColumnType::Bit: wire_ = Wire::BitN; break;
    case ColumnType::Decimal:
        wire_ = Wire::DecimalN;
        // An out-of-range precision falls back to 18; the scale is then held within 0 and that
        // precision.
        if (column_.precision < 1 || column_.precision > 38)
            column_.precision = 18;
        column_.scale = std::clamp(column_.scale, 0, column_.precision);
        length_ = decimalLength(column_.precision);
        break;
    case ColumnType::Float: wire_ = Wire::FloatN; break;
    case ColumnType::Money: wire_ = Wire::MoneyN; break;
    case ColumnType::DateTime: wire_ = Wire::DateTimeN; break;
    case ColumnType::Char:
    case ColumnType::VarChar:
    case ColumnType::VarBinary:
        wire_ = column.type == ColumnType::Char ? Wire::Char
              : column.type == ColumnType::VarChar ? Wire::VarChar : Wire::VarBinary;
        national_ = column.national && wire_ != Wire::VarBinary;
        // Lengths are in bytes, so national columns double: a national length of 4001 is 8002
        // bytes, past the short limit, and becomes the long text form.
        length_ = static_cast<std::size_t>(std::max(column.length, 0)) * (national_ ? 2 : 1);
        if (length_ > maxShortLength)
            wire_ = wire_ == Wire::VarBinary ? Wire::Image : Wire::Text;
        break;
    case ColumnType::Text:
        wire_ = Wire::Text;
        national_ = column.national;
        break;
    case ColumnType::Image: wire_ = Wire::Image; break;
    }
}

std::string ColumnEncoder::bytesOf(const Value& value) const
{
    std::string bytes;
    switch (value.kind) {
    case Value::Kind::Null: break;
    case Value::Kind::Integer: bytes = std::to_string(value.integer); break;
    case Value::Kind::Real: bytes = formatReal(value.real); break;
    case Value::Kind::Text:
        // Text goes into a binary column as its UTF-8 bytes unchanged, into a national column as
        // UTF-16LE, and otherwise into Windows-1252.
        bytes = wire_ == Wire::VarBinary || wire_ == Wire::Image ? value.bytes
              : national_                                        ? utf8ToUtf16le(value.bytes)
                                                                 : utf8ToWindows1252(value.bytes);
        break;
    case Value::Kind::Bytes: bytes = value.bytes; break;
    }
    // Fixed-length columns are padded with blanks to the declared byte length, a blank being two
    // bytes in UTF-16LE.
    if (wire_ == Wire::Char && bytes.size() < length_) {
        const std::string blank = national_ ? std::string(" \0", 2) : std::string(" ");
        while (bytes.size() < length_)
            bytes += blank;
    }
    return bytes;
}

void ColumnEncoder::fit(const Value& value)
{
    // Only short string and binary columns widen; once a column has moved to a long form, later
    // calls return here at once.
    if ((wire_ != Wire::Char && wire_ != Wire::VarChar && wire_ != Wire::VarBinary) || value.kind == Value::Kind::Null)
        return;
    // Measured after conversion and padding, so the length is in wire bytes.
    length_ = std::max(length_, bytesOf(value).size());
    if (length_ > maxShortLength)
        wire_ = wire_ == Wire::VarBinary ? Wire::Image : Wire::Text;
}

void ColumnEncoder::writeTypeInfo(ByteWriter& out) const
{
    switch (wire_) {
    case Wire::IntN: out.u8(0x26); out.u8(static_cast<std::uint8_t>(length_)); break;
    case Wire::BitN: out.u8(0x68); out.u8(1); break;
    case Wire::DecimalN:
        out.u8(0x6A);
        out.u8(static_cast<std::uint8_t>(length_));
        out.u8(static_cast<std::uint8_t>(column_.precision));
        out.u8(static_cast<std::uint8_t>(column_.scale));
        break;
    case Wire::FloatN: out.u8(0x6D); out.u8(8); break;
    case Wire::MoneyN: out.u8(0x6E); out.u8(8); break;
    case Wire::DateTimeN: out.u8(0x6F); out.u8(8); break;
    case Wire::Char:
    case Wire::VarChar:
        out.u8(wire_ == Wire::Char ? (national_ ? 0xEF : 0xAF) : (national_ ? 0xE7 : 0xA7));
        // A declared length of zero is written as 1.
        out.u16(static_cast<std::uint16_t>(std::max<std::size_t>(length_, 1)));
        out.bytes(serverCollation);
        break;
    case Wire::VarBinary:
        out.u8(0xA5);
        out.u16(static_cast<std::uint16_t>(std::max<std::size_t>(length_, 1)));
        break;
    case Wire::Text:
    case Wire::Image:
        out.u8(wire_ == Wire::Image ? 0x22 : national_ ? 0x63 : 0x23);
        out.u32(maxLongLength);
        if (wire_ == Wire::Text)
            out.bytes(serverCollation);
        // The table name, in one part; a result column does not know its table.
        out.u8(1);
        out.usVarchar("");
        break;
    }
}

void ColumnEncoder::writeValue(ByteWriter& out, const Value& value) const
{
    if (value.kind == Value::Kind::Null) {
        // Short strings mark null with a length of 0xFFFF; every other form here writes a zero
        // length byte, which for text and image means no text pointer.
        if (wire_ == Wire::Char || wire_ == Wire::VarChar || wire_ == Wire::VarBinary)
            out.u16(nullShortLength);
        else
            out.u8(0);
        return;
    }
    switch (wire_) {
    case Wire::IntN: {
        const std::int64_t v = integerOf(value, column_.type);
        // Bigint takes any int64; tinyint takes 0 to 255 only, no negatives.
        const bool fits = length_ == 8 || (length_ == 4 && v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                       || (length_ == 2 && v >= -32768 && v <= 32767) || (length_ == 1 && v >= 0 && v <= 255);
        if (!fits)
            throw overflow(column_.type);
        out.u8(static_cast<std::uint8_t>(length_));
        // Little-endian, length_ bytes of the two's complement: -1 as smallint is FF FF.
        for (std::size_t i = 0; i < length_; ++i)
            out.u8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
        break;
    }
    case Wire::BitN:
        out.u8(1);
        out.u8(bitOf(value) ? 1 : 0);
        break;
    case Wire::DecimalN: {
        const ScaledDecimal d = decimalOf(value, column_.scale, column_.type);
        // A decimal(5,2) fed 1234.5 scales to "123450", six digits, and overflows.
        if (d.digits.size() > static_cast<std::size_t>(column_.precision))
            throw ValueError(8115, "Arithmetic overflow error converting numeric to data type numeric.");
        out.u8(static_cast<std::uint8_t>(length_));
        out.u8(d.negative ? 0 : 1);
        const auto limbs = magnitude(d.digits);
        // The magnitude limbs after the sign byte: 9 bytes gives 2 limbs, 17 gives 4.
        for (std::size_t i = 0; i < (length_ - 1) / 4; ++i)
            out.u32(limbs[i]);
        break;
    }
    case Wire::FloatN: {
        const double v = realOf(value);
        std::uint64_t bits = 0;
        // The double's bits are sent as they are, as eight little-endian bytes.
        std::memcpy(&bits, &v, sizeof bits);
        out.u8(8);
        out.u64(bits);
        break;
    }
    case Wire::MoneyN: {
        const ScaledDecimal d = decimalOf(value, 4, ColumnType::Money);
        std::uint64_t units = 0;
        for (char c : d.digits) {
            // Checked before each step so that the multiply-and-add cannot wrap the uint64.
            if (units > (std::numeric_limits<std::uint64_t>::max() - 9) / 10)
                throw overflow(ColumnType::Money);
            units = units * 10 + static_cast<std::uint64_t>(c - '0');
        }
        // A negative amount may reach one more than the int64 maximum, since the most negative
        // int64 has that magnitude.
        if (units > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0))
            throw overflow(ColumnType::Money);
        // Two's complement of the magnitude gives the negative amount.
        const std::uint64_t v = d.negative ? ~units + 1 : units;
        out.u8(8);
        // The high half comes first: 1.5 is 15000 units, written as 0 and 15000; -1 is 10000
        // units, written as 0xFFFFFFFF and 0xFFFFD8F0.
        out.u32(static_cast<std::uint32_t>(v >> 32));
        out.u32(static_cast<std::uint32_t>(v));
        break;
    }
    case Wire::DateTimeN: {
        const DateTimeParts parts = dateTimeOf(value);
        out.u8(8);
        out.u32(static_cast<std::uint32_t>(parts.days));
        out.u32(parts.ticks);
        break;
    }
    case Wire::Char:
    case Wire::VarChar:
    case Wire::VarBinary: {
        const std::string bytes = bytesOf(value);
        // The length prefix is the converted byte size, after the padding that bytesOf adds.
        out.u16(static_cast<std::uint16_t>(bytes.size()));
        out.bytes(bytes);
        break;
    }
    case Wire::Text:
    case Wire::Image: {
        const std::string bytes = bytesOf(value);
        // Long forms need the text pointer header before the data; its size field carries the
        // length of the data.
        writeTextPointer(out, bytes.size());
        out.bytes(bytes);
        break;
    }
    }
}

}  // namespace standin::tds
