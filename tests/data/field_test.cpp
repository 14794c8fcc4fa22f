/*
 * Tests how Field converts stored QVariant values to integer, float and boolean, the error raised
 * for text that is not a number, and reading of stored ErpDateTime values.
 */
#include "data/field.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// A null value reads as zero and false. Seven and 2.5 read as true, but -3 reads as false.
TEST(Field, ConvertsAsTheErpReadsItsColumns) {
    const struct {
        QVariant stored;
        int integer;
        double number;
        bool flag;
    } cases[] = {
        {QVariant(), 0, 0, false},
        {QVariant(7), 7, 7, true},
        {QVariant(qint64(-3)), -3, -3, false},
        // Floats become integers rounding half to even.
        {QVariant(2.5), 2, 2.5, true},
        {QVariant(3.5), 4, 3.5, true},
        {QVariant(QStringLiteral(" 12 ")), 12, 12, true},
        {QVariant(QStringLiteral("0")), 0, 0, false},
        {QVariant::fromValue(ErpDateTime(45351.5)), 45352, 45351.5, true},
    };
    // The ErpDateTime case also rounds half to even: 45351.5 becomes 45352.
    for (const auto& c : cases) {
        const Field field(QStringLiteral("Monto"), c.stored);
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(field.asInteger(), c.integer);
        EXPECT_DOUBLE_EQ(field.asFloat(), c.number);
        EXPECT_EQ(field.asBoolean(), c.flag);
    }
    const QVariant word = QStringLiteral("True");
    EXPECT_TRUE(Field(QStringLiteral("Activo"), word).asBoolean());
}

TEST(Field, TextThatIsNoNumberNamesTheField) {
    const QVariant text = QStringLiteral("abc");
    try {
        Field(QStringLiteral("Saldo"), text).asFloat();
        ADD_FAILURE();
    } catch (const Error& error) {
        // The message must contain the field's name.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Saldo")));
    }
}

TEST(Field, DateTimesReadAsWallClock) {
    const QVariant stored = QVariant::fromValue(ErpDateTime(-1.25));
    const Field field(QStringLiteral("FechaE"), stored);
    // -1.25 is 29 December 1899 at 06:00, because the time runs forward even before the epoch.
    EXPECT_EQ(field.value().toDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(field.asDateTime().days(), -1.25);
}

}  // namespace
}  // namespace tresvia
