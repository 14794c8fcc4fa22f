// How each column type travels: its TYPE_INFO in COLMETADATA and its values in ROW tokens,
// always in the nullable TDS forms SQL Server uses for result columns.
#pragma once

#include "result.h"
#include "tdsbytes.h"

#include <stdexcept>
#include <string_view>

namespace standin::tds {

// SQL_Latin1_General_CP1_CI_AS: LCID 0x0409, case- (and width- and kana-) insensitive, sort
// order 52. Its code page, Windows-1252, is the one char/varchar/text values travel in.
inline constexpr std::string_view serverCollation{"\x09\x04\xD0\x00\x34", 5};

// A value its column's type cannot carry (out of range, not a number, not a date), with the
// error SQL Server gives for it.
class ValueError : public std::runtime_error {
public:
    ValueError(int number, const std::string& message) : std::runtime_error(message), number(number) {}
    int number;
};

class ColumnEncoder {
public:
    explicit ColumnEncoder(const ColumnInfo& column);

    // Widens a char/varchar/varbinary column whose declared length is unknown or too small
    // for this value; beyond 8000 bytes the column travels as text or image.
    void fit(const Value& value);

    // TYPE_INFO, followed by the table name part that text and image columns carry.
    void writeTypeInfo(ByteWriter& out) const;
    // Throws ValueError.
    void writeValue(ByteWriter& out, const Value& value) const;

private:
    enum class Wire { IntN, BitN, DecimalN, FloatN, MoneyN, DateTimeN, Char, VarChar, VarBinary, Text, Image };

    std::string bytesOf(const Value& value) const;

    ColumnInfo column_;
    Wire wire_;
    std::size_t length_ = 0;  // bytes of IntN and DecimalN values; maximum for Char/VarChar/VarBinary
    bool national_ = false;   // char, varchar and text as nchar, nvarchar and ntext: UTF-16LE
};

}  // namespace standin::tds
