/*
 * Tests the field helpers over the data layer's Query and Table against a connected test database.
 * FieldNumber, FieldInteger, FieldText and FieldDate read a column of the current row by name and
 * turn a null into zero, empty text or the zero date. SetFieldText writes text into a column,
 * converting it to the column's kind. OpenTable opens a Table that is not yet open, and
 * ReopenTable reads it again. The queries select literal columns, so no table data is needed for
 * the reads.
 */
#include "context/fieldreads.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include "data/fmdatam.h"
#include "data/query.h"
#include "data/table.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

using FieldReadsTest = test::ConnectedDatabaseTest;

}  // namespace

TEST_F(FieldReadsTest, NullsReadAsZeroOrEmptyAndTextIsTrimmed) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral(
        "SELECT CAST(NULL AS DECIMAL(28,4)) AS N, CAST(NULL AS INT) AS I, CAST(NULL AS VARCHAR(10)) AS T, "
        "CAST(NULL AS DATETIME) AS D, CAST(12.5 AS DECIMAL(28,4)) AS N2, 7 AS I2, '  abc  ' AS T2, "
        "CAST('2024-03-15' AS DATETIME) AS D2"));
    query.open();
    // Each NULL is cast to a column type so that every reader meets a typed null.
    EXPECT_DOUBLE_EQ(FieldNumber(query, QStringLiteral("N")), 0);
    EXPECT_EQ(FieldInteger(query, QStringLiteral("I")), 0);
    EXPECT_EQ(FieldText(query, QStringLiteral("T")), QString());
    EXPECT_TRUE(FieldDate(query, QStringLiteral("D")).isZero());
    EXPECT_DOUBLE_EQ(FieldNumber(query, QStringLiteral("N2")), 12.5);
    EXPECT_EQ(FieldInteger(query, QStringLiteral("I2")), 7);
    // FieldText trims both ends: "  abc  " reads as "abc".
    EXPECT_EQ(FieldText(query, QStringLiteral("T2")), QStringLiteral("abc"));
    EXPECT_EQ(FieldDate(query, QStringLiteral("D2")).date(), QDate(2024, 3, 15));
}

TEST_F(FieldReadsTest, SetFieldTextConvertsToTheFieldKindOrFallsBackOnEmptyText) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("SELECT 7 AS I, CAST(2.5 AS DECIMAL(28,4)) AS N, 'abc' AS T, "
                                "CAST('2024-03-15' AS DATETIME) AS D, CAST(NULL AS VARCHAR(5)) AS U"));
    query.open();
    // The integer column takes " 42 " despite its blanks and stores 42.
    SetFieldText(query, QStringLiteral("I"), QStringLiteral(" 42 "));
    EXPECT_EQ(FieldInteger(query, QStringLiteral("I")), 42);
    SetFieldText(query, QStringLiteral("N"), QStringLiteral("3.75"));
    EXPECT_DOUBLE_EQ(FieldNumber(query, QStringLiteral("N")), 3.75);
    SetFieldText(query, QStringLiteral("T"), QStringLiteral("  xyz"));
    // A text column stores the text as given; it is read raw through asString because FieldText
    // would trim the leading blanks.
    EXPECT_EQ(query.field(QStringLiteral("T")).asString(), QStringLiteral("  xyz"));
    // U starts as null; assigning text to it still works.
    SetFieldText(query, QStringLiteral("U"), QStringLiteral("nuevo"));
    EXPECT_EQ(FieldText(query, QStringLiteral("U")), QStringLiteral("nuevo"));
    SetFieldText(query, QStringLiteral("D"), QStringLiteral("2025-01-02"));
    EXPECT_EQ(FieldDate(query, QStringLiteral("D")).date(), QDate(2025, 1, 2));

    // Text that does not convert leaves the field empty (null) instead.
    SetFieldText(query, QStringLiteral("I"), QStringLiteral("doce"));
    EXPECT_TRUE(query.field(QStringLiteral("I")).isNull());
    SetFieldText(query, QStringLiteral("D"), QStringLiteral("ayer"));
    EXPECT_TRUE(query.field(QStringLiteral("D")).isNull());
    // Nothing to assign to: nothing happens, nothing is thrown.
    SetFieldText(query, QStringLiteral("NOEXISTE"), QStringLiteral("x"));
    // Moving past the only row leaves no current row, and the next assignment must then do
    // nothing.
    query.next();
    SetFieldText(query, QStringLiteral("T"), QStringLiteral("x"));
}

TEST_F(FieldReadsTest, ReopeningATableShowsItsRowsAsTheyAreNow) {
    Table table(fmDataM().SrvConnection, QStringLiteral("SAESTA"), QStringLiteral("CodEsta"));
    OpenTable(table);
    ASSERT_TRUE(table.isOpen());
    const int before = table.recordCount();
    db.execute("INSERT INTO SAESTA (CodEsta, Descrip) VALUES ('CAJA99', 'Otra')");
    OpenTable(table);  // already open: unchanged
    EXPECT_EQ(table.recordCount(), before);
    // ReopenTable reads the rows again, so the row inserted through db now shows: before + 1.
    ReopenTable(table);
    EXPECT_EQ(table.recordCount(), before + 1);
}
