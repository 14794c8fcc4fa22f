#include "context/fieldreads.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include "data/fmdatam.h"
#include "data/query.h"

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
    EXPECT_DOUBLE_EQ(FieldNumber(query, QStringLiteral("N")), 0);
    EXPECT_EQ(FieldInteger(query, QStringLiteral("I")), 0);
    EXPECT_EQ(FieldText(query, QStringLiteral("T")), QString());
    EXPECT_TRUE(FieldDate(query, QStringLiteral("D")).isZero());
    EXPECT_DOUBLE_EQ(FieldNumber(query, QStringLiteral("N2")), 12.5);
    EXPECT_EQ(FieldInteger(query, QStringLiteral("I2")), 7);
    EXPECT_EQ(FieldText(query, QStringLiteral("T2")), QStringLiteral("abc"));
    EXPECT_EQ(FieldDate(query, QStringLiteral("D2")).date(), QDate(2024, 3, 15));
}
