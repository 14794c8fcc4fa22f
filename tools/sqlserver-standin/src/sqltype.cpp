/*
 * Classifies SqlType values into families, maps them to SQL Server's system-table codes and byte
 * lengths, and derives the type that results when two types meet in a union, comparison or
 * arithmetic. commonType picks by precedence rank, with separate handling for character pairs,
 * binary pairs and decimals; arithmeticType builds on commonType and applies each operator's
 * precision and scale widening, capped at 38 digits by two helpers. A type flagged unknown, as a
 * bare NULL is, yields to whatever type it meets. encodeType and decodeType pack a type into one
 * 64-bit integer and back so it can travel as a plain SQL value.
 */
#include "sqltype.h"

#include <algorithm>

namespace standin {

bool SqlType::isInteger() const
{
    // SqlType::null sets type to Int, so without this check a bare NULL would count as an integer.
    if (unknown)
        return false;
    switch (type) {
    case ColumnType::Bit: case ColumnType::TinyInt: case ColumnType::SmallInt: case ColumnType::Int: case ColumnType::BigInt:
        return true;
    default:
        return false;
    }
}

bool SqlType::isNumeric() const
{
    return isInteger() || (!unknown && (type == ColumnType::Decimal || type == ColumnType::Money || type == ColumnType::Float));
}

bool SqlType::isCharacter() const
{
    return !unknown && (type == ColumnType::Char || type == ColumnType::VarChar || type == ColumnType::Text);
}

bool SqlType::isBinary() const
{
    return !unknown && (type == ColumnType::VarBinary || type == ColumnType::Image);
}

std::string SqlType::name() const
{
    // Only character types take the n prefix; the national flag is ignored for every other type.
    return national && isCharacter() ? std::string("n") + typeName(type) : typeName(type);
}

int SqlType::xtype() const
{
    // Reads type and national only, so an unknown type reports the code of its underlying Int; a
    // value outside the enumerators gives 0.
    switch (type) {
    case ColumnType::Int: return 56;
    case ColumnType::SmallInt: return 52;
    case ColumnType::TinyInt: return 48;
    case ColumnType::BigInt: return 127;
    case ColumnType::Bit: return 104;
    case ColumnType::Decimal: return 106;
    case ColumnType::Float: return 62;
    case ColumnType::Money: return 60;
    case ColumnType::DateTime: return 61;
    case ColumnType::Char: return national ? 239 : 175;
    case ColumnType::VarChar: return national ? 231 : 167;
    case ColumnType::Text: return national ? 99 : 35;
    case ColumnType::VarBinary: return 165;
    case ColumnType::Image: return 34;
    }
    return 0;
}

int SqlType::storageLength() const
{
    switch (type) {
    case ColumnType::Int: return 4;
    case ColumnType::SmallInt: return 2;
    case ColumnType::TinyInt: return 1;
    case ColumnType::BigInt: return 8;
    case ColumnType::Bit: return 1;
    // Bytes grow with precision bands: decimal(10,2) has precision above 9 but not above 19, so it
    // takes 9 bytes.
    case ColumnType::Decimal: return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
    case ColumnType::Float: return 8;
    case ColumnType::Money: return 8;
    case ColumnType::DateTime: return 8;
    // Text and image report a fixed 16 whatever their length.
    case ColumnType::Text: case ColumnType::Image: return 16;
    // National characters take two bytes each, so nvarchar(50) reports 100.
    case ColumnType::Char: case ColumnType::VarChar: return national ? 2 * length : length;
    case ColumnType::VarBinary: return length;
    }
    return 0;
}

int precedence(const SqlType& t)
{
    // Rank 0 lets every known type outrank a bare NULL.
    if (t.unknown)
        return 0;
    switch (t.type) {
    case ColumnType::DateTime: return 20;
    case ColumnType::Float: return 19;
    case ColumnType::Decimal: return 17;
    case ColumnType::Money: return 16;
    case ColumnType::BigInt: return 14;
    case ColumnType::Int: return 13;
    case ColumnType::SmallInt: return 12;
    case ColumnType::TinyInt: return 11;
    case ColumnType::Bit: return 10;
    case ColumnType::Text: return 9;
    case ColumnType::Image: return 8;
    case ColumnType::VarChar: return 6;
    case ColumnType::Char: return 5;
    case ColumnType::VarBinary: return 4;
    }
    return 0;
}

SqlType asDecimal(const SqlType& t)
{
    // Money becomes decimal(19,4); decimal and every other type come back unchanged with their own
    // precision and scale.
    switch (t.type) {
    case ColumnType::Bit: return SqlType::decimal(1, 0);
    case ColumnType::TinyInt: return SqlType::decimal(3, 0);
    case ColumnType::SmallInt: return SqlType::decimal(5, 0);
    case ColumnType::Int: return SqlType::decimal(10, 0);
    case ColumnType::BigInt: return SqlType::decimal(19, 0);
    case ColumnType::Money: return SqlType::decimal(19, 4);
    default: return t;
    }
}

namespace {

// Above 38 digits, addition, subtraction and UNION keep the integral digits and give up scale.
SqlType additiveDecimal(int integral, int scale, int carry)
{
    // Example: integral 30, scale 10, carry 1 needs 41 digits, so the result is decimal(38,8),
    // keeping all 30 integral digits; an integral part over 38 clamps the scale to 0.
    if (integral + scale + carry > 38)
        return SqlType::decimal(38, std::max(0, 38 - integral));
    return SqlType::decimal(integral + scale + carry, scale);
}

// Above 38 digits, multiplication and division keep up to 6 digits of scale.
SqlType multiplicativeDecimal(int precision, int scale)
{
    // Example: decimal(20,10) times decimal(20,10) asks precision 41, scale 20; the integral part
    // 21 is under 32, so scale becomes min(20,17) and the result is decimal(38,17). With 32 or
    // more integral digits a scale above 6 is cut to 6.
    if (precision <= 38)
        return SqlType::decimal(precision, scale);
    const int integral = precision - scale;
    if (integral < 32)
        scale = std::min(scale, 38 - integral);
    else if (scale > 6)
        scale = 6;
    return SqlType::decimal(38, scale);
}

}  // namespace

SqlType commonType(const SqlType& a, const SqlType& b)
{
    // A bare NULL takes the other side's type; two unknowns give a, still unknown.
    if (a.unknown)
        return b;
    if (b.unknown)
        return a;
    if (a.isCharacter() && b.isCharacter()) {
        SqlType t;
        // Text absorbs any other character type and keeps length 0.
        if (a.type == ColumnType::Text || b.type == ColumnType::Text) {
            t = SqlType::of(ColumnType::Text);
        } else {
            const bool bothChar = a.type == ColumnType::Char && b.type == ColumnType::Char;
            // char(5) with char(10) gives char(10); char(5) with varchar(3) gives varchar(5).
            t = SqlType::of(bothChar ? ColumnType::Char : ColumnType::VarChar, std::max(a.length, b.length));
        }
        t.national = a.national || b.national;  // nvarchar outranks varchar
        return t;
    }
    if (a.type == ColumnType::Decimal || b.type == ColumnType::Decimal) {
        // The higher rank decides; on equal rank a wins.
        const SqlType winner = precedence(a) >= precedence(b) ? a : b;
        if (winner.type == ColumnType::Decimal && a.isNumeric() && b.isNumeric()) {
            const SqlType x = asDecimal(a), y = asDecimal(b);
            // Integer and money sides are first widened to decimal: int with decimal(5,2) compares
            // decimal(10,0) with decimal(5,2), giving the larger integral part 10 and the larger
            // scale 2, so decimal(12,2).
            return additiveDecimal(std::max(x.precision - x.scale, y.precision - y.scale), std::max(x.scale, y.scale), 0);
        }
        // When float or datetime outranks the decimal, or the other side is not numeric, the
        // winner is returned unchanged.
        return winner;
    }
    if (a.type == ColumnType::VarBinary && b.type == ColumnType::VarBinary)
        return SqlType::of(ColumnType::VarBinary, std::max(a.length, b.length));
    return precedence(a) >= precedence(b) ? a : b;
}

SqlType arithmeticType(char op, const SqlType& a, const SqlType& b)
{
    // Two bare NULLs stay unknown.
    if (a.unknown && b.unknown)
        return SqlType::null();
    // Plus on two character types is concatenation: varchar(10)+varchar(20) gives varchar(30),
    // capped at 8000, or 4000 when either side is national; a text operand makes the result text.
    if (op == '+' && a.isCharacter() && b.isCharacter()) {
        const bool national = a.national || b.national;
        SqlType t = a.type == ColumnType::Text || b.type == ColumnType::Text
                        ? SqlType::of(ColumnType::Text)
                        : SqlType::varchar(std::min(national ? 4000 : 8000, a.length + b.length));
        t.national = national;
        return t;
    }
    const SqlType winner = commonType(a, b);
    // Without a decimal result, or with a non-numeric operand, commonType's answer stands, except
    // that bit promotes to int, so bit+bit is int.
    if (winner.type != ColumnType::Decimal || !a.isNumeric() || !b.isNumeric())
        return winner.type == ColumnType::Bit ? SqlType::of(ColumnType::Int) : winner;
    const SqlType x = asDecimal(a), y = asDecimal(b);
    switch (op) {
    case '+': case '-':
        // One extra digit for carry: decimal(5,2)+decimal(7,3) takes integral max(3,4)=4 and scale
        // 3, giving decimal(8,3).
        return additiveDecimal(std::max(x.precision - x.scale, y.precision - y.scale), std::max(x.scale, y.scale), 1);
    case '*':
        // Precisions add plus one and scales add: decimal(5,2)*decimal(7,3) gives decimal(13,5).
        return multiplicativeDecimal(x.precision + y.precision + 1, x.scale + y.scale);
    case '/': {
        // Division scale is at least 6: decimal(5,2)/decimal(7,3) gives scale max(6,2+7+1)=10 and
        // precision 5-2+3+10=16, so decimal(16,10).
        const int scale = std::max(6, x.scale + y.precision + 1);
        return multiplicativeDecimal(x.precision - x.scale + y.scale + scale, scale);
    }
    default:  // %
        // Reached by % and by any other operator character: the smaller integral part and larger
        // scale with no carry, so decimal(5,2)%decimal(7,3) gives decimal(6,3).
        return additiveDecimal(std::min(x.precision - x.scale, y.precision - y.scale), std::max(x.scale, y.scale), 0);
    }
}

// Above the type's own bits, so that the codes of the other types (kept in database files) stay
// as they were.
constexpr long long nationalBit = 1LL << 48;

long long encodeType(const SqlType& t)
{
    if (t.unknown)
        return -1;
    // Layout: the national flag at bit 48, the type enumerator from bit 32, the size (precision
    // for decimal, length otherwise) in bits 8 to 31, and the scale in the low 8 bits; a size must
    // fit 24 bits and a scale 8 bits to decode unchanged.
    const long long size = t.type == ColumnType::Decimal ? t.precision : t.length;
    return (t.national ? nationalBit : 0) | (static_cast<long long>(t.type) << 32) | (size << 8) | t.scale;
}

SqlType decodeType(long long code)
{
    // Only -1 comes from encodeType, but any negative code decodes to the bare NULL type.
    if (code < 0)
        return SqlType::null();
    SqlType t;
    t.national = (code & nationalBit) != 0;
    // The national bit is masked off before shifting so it does not land in the type field.
    t.type = static_cast<ColumnType>((code & ~nationalBit) >> 32);
    const int size = static_cast<int>((code >> 8) & 0xFFFFFF);
    if (t.type == ColumnType::Decimal)
        t.precision = size;
    else
        t.length = size;
    t.scale = static_cast<int>(code & 0xFF);
    return t;
}

}  // namespace standin
