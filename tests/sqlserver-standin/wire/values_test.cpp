// The encodings of single values, checked byte by byte where a client would only show the
// result of its own conversion.
#include "tdsvalues.h"

#include <gtest/gtest.h>

namespace standin::tds {
namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

ColumnInfo column(ColumnType type, int length = 0, int precision = 0, int scale = 0)
{
    ColumnInfo c;
    c.name = "C";
    c.type = type;
    c.length = length;
    c.precision = precision;
    c.scale = scale;
    return c;
}

ColumnInfo national(ColumnInfo c)
{
    c.national = true;
    return c;
}

TEST(WireValues, EncodeAsSqlServerSendsThem)
{
    struct Case {
        ColumnInfo column;
        Value value;
        std::string bytes;  // hex; empty when the value is refused
        int error = 0;
    };
    const Case cases[] = {
        {column(ColumnType::Int), Value::ofInteger(-1), "04FFFFFFFF"},
        {column(ColumnType::SmallInt), Value::ofText(" 12 "), "020C00"},
        {column(ColumnType::BigInt), Value::ofReal(-2.9), "08FEFFFFFFFFFFFFFF"},
        {column(ColumnType::Int), Value::null(), "00"},
        {column(ColumnType::TinyInt), Value::ofInteger(256), "", 8115},
        {column(ColumnType::Int), Value::ofInteger(2147483648), "", 8115},
        {column(ColumnType::Int), Value::ofText("abc"), "", 245},
        {column(ColumnType::Bit), Value::ofText("true"), "0101"},
        {column(ColumnType::Bit), Value::ofInteger(0), "0100"},
        // decimals: sign byte (1 positive), then the unscaled magnitude, little-endian
        {column(ColumnType::Decimal, 0, 5, 2), Value::ofText("-0.015"), "050002000000"},
        {column(ColumnType::Decimal, 0, 18, 2), Value::ofInteger(5), "0901F401000000000000"},
        {column(ColumnType::Decimal, 0, 28, 3), Value::ofText("1234567890123456789012345.678"),
         "0D014EF338BE917A796DEB35FD03"},
        {column(ColumnType::Decimal, 0, 5, 2), Value::ofText("1000.00"), "", 8115},
        {column(ColumnType::Decimal, 0, 5, 2), Value::ofText("1,5"), "", 8114},
        {column(ColumnType::Float), Value::ofReal(1.5), "08000000000000F83F"},
        // money: ten-thousandths as a 64-bit integer, high half first
        {column(ColumnType::Money), Value::ofText("-12.3456"), "08FFFFFFFFC01DFEFF"},
        // datetime: days since 1900-01-01, then 1/300 s since midnight
        {column(ColumnType::DateTime), Value::ofText("1900-01-01 00:00:00.000"), "080000000000000000"},
        {column(ColumnType::DateTime), Value::ofText("1899-12-31 23:59:59.997"), "08FFFFFFFFFF818B01"},
        {column(ColumnType::DateTime), Value::ofText("2024-02-29 13:45:10.123"), "0825B10000ADA3E200"},
        {column(ColumnType::DateTime), Value::ofText("2023-12-31 23:59:59.999"), "08EAB0000000000000"},
        {column(ColumnType::DateTime), Value::ofText("2024-02-30"), "", 241},
        {column(ColumnType::DateTime), Value::ofText("1752-12-31"), "", 242},
        // text: Windows-1252 bytes behind a two-byte length; char padded to its length
        {column(ColumnType::Char, 4), Value::ofText("ñ"), "0400F1202020"},
        {column(ColumnType::VarChar, 10), Value::ofText("Ω€"), "02003F80"},
        {column(ColumnType::VarChar, 10), Value::null(), "FFFF"},
        {column(ColumnType::VarBinary, 10), Value::ofBytes(std::string("\x00\xFF", 2)), "020000FF"},
        {column(ColumnType::Text), Value::ofText("é"), "10" + std::string(48, '0') + "01000000E9"},
        // national text: UTF-16LE, the length in bytes; nchar padded with blanks to its characters
        {national(column(ColumnType::VarChar, 10)), Value::ofText("Ω€"), "0400A903AC20"},
        {national(column(ColumnType::Char, 2)), Value::ofText("ñ"), "0400F1002000"},
        {national(column(ColumnType::Text)), Value::ofText("𝄞"), "10" + std::string(48, '0') + "0400000034D81EDD"},
        {column(ColumnType::Image), Value::null(), "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.column.type)) + " " + c.value.bytes + std::to_string(c.value.integer));
        ColumnEncoder encoder(c.column);
        encoder.fit(c.value);
        ByteWriter out;
        try {
            encoder.writeValue(out, c.value);
            EXPECT_EQ(hex(out.data()), c.bytes);
            EXPECT_EQ(c.error, 0);
        } catch (const ValueError& e) {
            EXPECT_EQ(e.number, c.error) << e.what();
        }
    }
}

TEST(WireValues, TextColumnsWidenToTheirLongestValue)
{
    struct Case {
        ColumnInfo column;
        std::size_t valueLength;
        std::string typeInfo;  // hex of the start of TYPE_INFO
    };
    const Case cases[] = {
        {column(ColumnType::VarChar, 0), 12, "A70C00"},
        {column(ColumnType::VarChar, 20), 12, "A71400"},
        {column(ColumnType::VarChar, 20), 8001, "23FFFFFF7F"},
        {column(ColumnType::VarBinary, 10), 9000, "22FFFFFF7F"},
        // nvarchar: its length in bytes; past 4000 characters it travels as ntext
        {national(column(ColumnType::VarChar, 20)), 12, "E72800"},
        {national(column(ColumnType::VarChar, 20)), 4001, "63FFFFFF7F"},
    };
    for (const Case& c : cases) {
        ColumnEncoder encoder(c.column);
        encoder.fit(Value::ofText(std::string(c.valueLength, 'x')));
        ByteWriter out;
        encoder.writeTypeInfo(out);
        EXPECT_EQ(hex(out.data()).substr(0, c.typeInfo.size()), c.typeInfo);
    }
}

}  // namespace
}  // namespace standin::tds
