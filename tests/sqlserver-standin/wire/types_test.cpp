#include "odbcclient.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace tresvia::test {
namespace {

class WireTypes : public ::testing::Test {
protected:
    TestDatabase db;
    OdbcConnection connection{db.odbcConnectionString()};
};

TEST_F(WireTypes, ColumnsCarryTheirSqlServerTypes)
{
    connection.query("CREATE TABLE Tipos (I INT NULL, S SMALLINT NULL, TI TINYINT NULL, B BIGINT NOT NULL, BT BIT NULL,"
                     " D DECIMAL(28,3) NULL, F FLOAT NULL, M MONEY NULL, DT DATETIME NULL, C CHAR(5) NULL,"
                     " V VARCHAR(20) NULL, T TEXT NULL, VB VARBINARY(10) NULL, IM IMAGE NULL,"
                     " NC NCHAR(5) NULL, NV NVARCHAR(20) NULL, NT NTEXT NULL)");
    const auto results = connection.query("SELECT * FROM Tipos");
    ASSERT_EQ(results.size(), 1u);
    // The ODBC types are FreeTDS's names for the TDS types SQL Server sends.
    struct Expected {
        const char* name;
        SQLSMALLINT type;
        SQLULEN size;  // 0: not checked
        SQLSMALLINT digits;
        bool nullable;
    };
    const Expected expected[] = {
        {"I", SQL_INTEGER, 0, 0, true},         {"S", SQL_SMALLINT, 0, 0, true},
        {"TI", SQL_TINYINT, 0, 0, true},        {"B", SQL_BIGINT, 0, 0, false},
        {"BT", SQL_BIT, 0, 0, true},            {"D", SQL_NUMERIC, 28, 3, true},
        {"F", SQL_DOUBLE, 0, 0, true},          {"M", SQL_DECIMAL, 19, 4, true},
        {"DT", SQL_TYPE_TIMESTAMP, 23, 3, true}, {"C", SQL_CHAR, 5, 0, true},
        {"V", SQL_VARCHAR, 20, 0, true},        {"T", SQL_LONGVARCHAR, 0, 0, true},
        {"VB", SQL_VARBINARY, 10, 0, true},     {"IM", SQL_LONGVARBINARY, 0, 0, true},
        {"NC", SQL_WCHAR, 5, 0, true},          {"NV", SQL_WVARCHAR, 20, 0, true},
        {"NT", SQL_WLONGVARCHAR, 0, 0, true},
    };
    const auto& columns = results[0].columns;
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(columns[i].name, expected[i].name);
        EXPECT_EQ(columns[i].type, expected[i].type);
        if (expected[i].size) {
            EXPECT_EQ(columns[i].size, expected[i].size);
            EXPECT_EQ(columns[i].digits, expected[i].digits);
        }
        EXPECT_EQ(columns[i].nullable, expected[i].nullable);
    }
}

TEST_F(WireTypes, ValuesArriveExactly)
{
    struct Case {
        std::string expression;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"CONVERT(INT, -2147483648)", "-2147483648"},
        {"CONVERT(SMALLINT, -32768)", "-32768"},
        {"CONVERT(TINYINT, 255)", "255"},
        {"CONVERT(BIGINT, 9007199254740993)", "9007199254740993"},
        {"CONVERT(BIT, 1)", "1"},
        {"CONVERT(DECIMAL(5,2), '-0.01')", "-0.01"},
        {"CONVERT(DECIMAL(9,0), 999999999)", "999999999"},
        // (wider decimals are exact on the wire too, but the engine keeps 15 significant digits)
        {"CONVERT(DECIMAL(19,4), '-12345678901.2345')", "-12345678901.2345"},
        {"CONVERT(DECIMAL(28,3), '123456789012.345')", "123456789012.345"},
        {"CONVERT(DECIMAL(38,10), '12345.0123456789')", "12345.0123456789"},
        {"CONVERT(DECIMAL(28,3), 2.5)", "2.500"},
        {"CONVERT(FLOAT, 1.5)", "1.5"},
        {"CONVERT(MONEY, '123456789.1234')", "123456789.1234"},
        {"CONVERT(MONEY, '-12.3456')", "-12.3456"},
        {"CONVERT(DATETIME, '2024-02-29 13:45:10.123')", "2024-02-29 13:45:10.123"},
        {"CONVERT(DATETIME, '1753-01-01 00:00:00')", "1753-01-01 00:00:00.000"},
        {"CONVERT(DATETIME, '1899-12-31 23:59:59.997')", "1899-12-31 23:59:59.997"},
        {"CONVERT(DATETIME, '9999-12-31 23:59:59.997')", "9999-12-31 23:59:59.997"},
        // datetime keeps 1/300 s: .002 becomes .003, and .999 the next day
        {"CONVERT(DATETIME, '2024-02-29 00:00:00.002')", "2024-02-29 00:00:00.003"},
        {"CONVERT(DATETIME, '2023-12-31 23:59:59.999')", "2024-01-01 00:00:00.000"},
        {"CONVERT(CHAR(5), 'ab')", "ab   "},
        {"CONVERT(VARCHAR(20), 'ab ')", "ab "},
        {"CONVERT(INT, NULL)", std::nullopt},
        {"CONVERT(DECIMAL(28,3), NULL)", std::nullopt},
        {"CONVERT(DATETIME, NULL)", std::nullopt},
        {"CONVERT(VARCHAR(20), NULL)", std::nullopt},
        {"CONVERT(BIT, NULL)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            EXPECT_EQ(connection.scalar("SELECT " + c.expression), c.text);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(WireTypes, StoredValuesAndNullsRoundTrip)
{
    connection.query("CREATE TABLE Fila (N INT NULL, D DECIMAL(18,2) NULL, F DATETIME NULL, V VARCHAR(10) NULL,"
                     " T TEXT NULL, IM IMAGE NULL)");
    connection.query("INSERT INTO Fila (N, D, F, V, T, IM) VALUES (42, 1234.5, '2024-03-01 08:00:00', 'x', 'texto', 0x00FF10)\n"
                     "INSERT INTO Fila (N) VALUES (NULL)");
    const auto rows = connection.query("SELECT N, D, F, V, T, IM FROM Fila ORDER BY N DESC").at(0).rows;
    ASSERT_EQ(rows.size(), 2u);
    using Row = std::vector<std::optional<std::string>>;
    EXPECT_EQ(rows[0], (Row{"42", "1234.50", "2024-03-01 08:00:00.000", "x", "texto", std::string("\x00\xFF\x10", 3)}));
    EXPECT_EQ(rows[1], Row(6, std::nullopt));
}

TEST_F(WireTypes, LongTextAndImagesSpanManyPackets)
{
    connection.query("CREATE TABLE Plantilla (Nombre VARCHAR(20) NOT NULL, Texto TEXT NULL, Imagen IMAGE NULL)");
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "ñandú";
    std::string image, hex;
    for (int i = 0; i < 9000; ++i) {
        const auto byte = static_cast<unsigned char>(i * 7 + i / 256);
        image += static_cast<char>(byte);
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    connection.query("INSERT INTO Plantilla (Nombre, Texto, Imagen) VALUES ('uno', '" + text + "', 0x" + hex + ")");
    const auto rows = connection.query("SELECT Texto, Imagen FROM Plantilla WHERE Nombre = 'uno'").at(0).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], text);
    EXPECT_EQ(rows[0][1], image);
}

TEST_F(WireTypes, TextTravelsInTheCollationsCodePage)
{
    connection.query("CREATE TABLE Nombres (V VARCHAR(40) NULL, C CHAR(6) NULL, T TEXT NULL)");
    struct Case {
        std::string stored, read;
    };
    const Case cases[] = {
        {"Peña Ñandú àéîõü ç", "Peña Ñandú àéîõü ç"},
        {"€ ‰ “comillas” – Š", "€ ‰ “comillas” – Š"},
        // Outside Windows-1252: SQL Server keeps a '?' in a varchar column.
        {"Ω 中", "? ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        connection.query("DELETE FROM Nombres\nINSERT INTO Nombres (V, C, T) VALUES ('" + c.stored + "', 'ñ', N'" + c.stored + "')");
        const auto rows = connection.query("SELECT V, C, T FROM Nombres WHERE V LIKE '%'").at(0).rows;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.read);
        EXPECT_EQ(rows[0][1], "ñ     ");
        EXPECT_EQ(rows[0][2], c.read);
    }
}

// nchar, nvarchar and ntext keep every character, where the 8-bit types keep Windows-1252 only.
TEST_F(WireTypes, NationalTextComesBackWhole)
{
    connection.query("CREATE TABLE Unicode (NV NVARCHAR(20) NULL, NC NCHAR(10) NULL, NT NTEXT NULL, V VARCHAR(20) NULL)");
    connection.query("INSERT INTO Unicode (NV, NC, NT, V) VALUES (N'café ✓ Ω', N'Ω 中', N'𝄞 ✓', N'café ✓ Ω')");
    struct Case {
        std::string expression;
        std::string text;
    };
    const Case cases[] = {
        {"N'café ✓ Ω'", "café ✓ Ω"},
        {"'café ✓ Ω'", "café ? ?"},
        {"NV FROM Unicode", "café ✓ Ω"},
        {"NC FROM Unicode", "Ω 中       "},
        {"NT FROM Unicode", "𝄞 ✓"},
        {"V FROM Unicode", "café ? ?"},
        {"CONVERT(NVARCHAR(10), N'Ω') + 'x'", "Ωx"},
        {"N'✓' + V FROM Unicode", "✓café ? ?"},
        {"CASE WHEN 1 = 1 THEN 'a' ELSE N'Ω' END", "a"},
        {"CASE WHEN 1 = 0 THEN 'a' ELSE N'Ω' END", "Ω"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            EXPECT_EQ(connection.scalar("SELECT " + c.expression), c.text);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
}  // namespace tresvia::test
