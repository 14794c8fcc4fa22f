/*
 * Tests for the SQL literal writers. They check quoting with doubled quotes, how each TypedValue
 * kind is written, and number formatting that ignores the default locale. They also check date and
 * date-time literals whose time of day depends on a mode, clock-stamped literals, and the
 * column=value condition builder.
 */
#include "data/sqlliterals.h"

#include "platform/error.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace tresvia {
namespace {

// Leap day with milliseconds, so date, time and millisecond handling all show up in the literals.
const ErpDateTime kLeapDayAfternoon =
    ErpDateTime::fromDateAndTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123));

// Integers and numbers are written plain, booleans as 1 or 0, and characters and texts in quotes
// with inner quotes doubled. rawSql goes in verbatim, a zero date-time becomes NULL, and the other
// kind gives an empty text.
TEST(SqlLiteral, WritesEachKindAsTheServerReadsIt) {
    const struct {
        TypedValue value;
        const char* literal;
    } cases[] = {
        {TypedValue::integer(-12), "-12"},
        {TypedValue::bigInteger(9'223'372'036'854'775'807LL), "9223372036854775807"},
        {TypedValue::boolean(true), "1"},
        {TypedValue::boolean(false), "0"},
        {TypedValue::character(u'A'), "'A'"},
        // A lone quote must not leave the literal open.
        {TypedValue::character(u'\''), "''''"},
        {TypedValue::number(-0.25), "-0.25"},
        {TypedValue::text(QStringLiteral("O'Hara")), "'O''Hara'"},
        {TypedValue::text(QStringLiteral("'; DROP TABLE SACLIE --")), "'''; DROP TABLE SACLIE --'"},
        {TypedValue::text(QString()), "''"},
        {TypedValue::rawSql(QStringLiteral("ISNULL(Saldo,0)+'x'")), "ISNULL(Saldo,0)+'x'"},
        {TypedValue::dateTime(ErpDateTime()), "NULL"},
        {TypedValue::other(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SqlLiteral(c.value).toStdString(), c.literal);
}

TEST(SqlLiteral, KeepsAccentedTextAsItIs) {
    EXPECT_EQ(SqlLiteral(TypedValue::text(QStringLiteral("Añez D'Ávila"))),
              QStringLiteral("'Añez D''Ávila'"));
}

class SqlNumberTest : public testing::TestWithParam<QLocale::Language> {
protected:
    // The default locale is set per language and set back to C afterwards, so a comma decimal or a
    // thousands separator in the output would fail the expectations.
    void SetUp() override { QLocale::setDefault(QLocale(GetParam())); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(SqlNumberTest, UsesAPointAndAtMostSevenDecimalsInAnyLocale) {
    const struct {
        double value;
        const char* literal;
    } cases[] = {
        {2.5, "2.5"},          {100, "100"},           {0, "0"},
        {1.0 / 3, "0.3333333"}, {-0.25, "-0.25"},       {1234567.891, "1234567.891"},
        {2.0 / 3, "0.6666667"}, {-0.00000001, "0"},     {1e15, "1000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(SqlNumber(c.value).toStdString(), c.literal) << c.value;
}

// A value read back from a column: no digit may go, or the server would not find it equal.
TEST_P(SqlNumberTest, ExactNumbersKeepEveryDigitInPlainForm) {
    // SqlExactNumber keeps every significant digit: 1/3 gives sixteen 3s. Tiny and huge values
    // stay in plain notation, and -0.0 gives "0".
    const struct {
        double value;
        const char* literal;
    } cases[] = {
        {2.5, "2.5"},           {0, "0"},        {-0.0, "0"},        {1e6, "1000000"},
        {0.1, "0.1"},           {-0.00000001, "-0.00000001"},       {12345.67891234, "12345.67891234"},
        {1.0 / 3, "0.3333333333333333"},        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(SqlExactNumber(c.value).toStdString(), c.literal) << c.value;
}

// German writes 2,5 and groups thousands with ".".
INSTANTIATE_TEST_SUITE_P(Locales, SqlNumberTest,
                         testing::Values(QLocale::C, QLocale::German, QLocale::Spanish),
                         [](const auto& info) {
                             // Each instance is named after its language code.
                             return QLocale::languageToCode(info.param).toStdString();
                         });

// A zero ErpDateTime gives NULL, and otherwise only the quoted date part is written; -1.75 lands
// on 1899-12-29.
TEST(SqlDate, QuotesTheDatePartOrGivesNull) {
    EXPECT_EQ(SqlDate(ErpDateTime()), QStringLiteral("NULL"));
    EXPECT_EQ(SqlDate(kLeapDayAfternoon), QStringLiteral("'2024-02-29'"));
    EXPECT_EQ(SqlDate(ErpDateTime(-1.75)), QStringLiteral("'1899-12-29'"));
}

TEST(SqlDateTime, AdjustsTheTimeOfDayByMode) {
    const ErpDateTime newYearsEve =
        ErpDateTime::fromDateAndTime(QDate(2023, 12, 31), QTime(10, 15));
    const struct {
        int mode;
        ErpDateTime value;
        const char* literal;
    } cases[] = {
        {1, kLeapDayAfternoon, "'2024-02-29 00:00:00.000'"},
        {2, kLeapDayAfternoon, "'2024-02-29 23:59:59.998'"},
        {2, newYearsEve, "'2023-12-31 23:59:59.998'"},
        {2, ErpDateTime(-1.25), "'1899-12-29 23:59:59.998'"},
        {SqlDateTimeMode::AsGiven, kLeapDayAfternoon, "'2024-02-29 13:45:30.123'"},
        {7, kLeapDayAfternoon, "'2024-02-29 13:45:30.123'"},
        {0, ErpDateTime(), "NULL"},
        {2, ErpDateTime(), "NULL"},
        {3, ErpDateTime(), "NULL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlDateTime(c.mode, c.value).toStdString(), c.literal) << "mode " << c.mode;
}

// Returns the time part of a literal dated 2024-02-29; any other shape fails the expectation.
QTime literalTime(const QString& literal) {
    static const QRegularExpression shape(
        QStringLiteral("^'2024-02-29 (\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)'$"));
    const QRegularExpressionMatch match = shape.match(literal);
    EXPECT_TRUE(match.hasMatch()) << literal.toStdString();
    return QTime::fromString(match.captured(1), u"hh:mm:ss.zzz");
}

// Modes 0 and 3 keep the date but stamp the current clock time, so the result must fall within a
// minute after the time read just before.
TEST(SqlDateTime, CurrentTimeModesKeepTheDateAndTakeTheClock) {
    for (int mode : {0, 3}) {
        const QTime before = QTime::currentTime();
        const QTime stamped = literalTime(SqlDateTime(mode, kLeapDayAfternoon));
        // Modulo a day, so a run across midnight does not fail.
        EXPECT_LT((before.msecsTo(stamped) + 86'400'000) % 86'400'000, 60'000) << mode;
    }
}

// SqlLiteral of a date-time also stamps the clock. Two literals made one after the other must
// differ by at least 10 ms, measured modulo a day.
TEST(SqlDateTime, TwoUniqueLiteralsInARowAreAtLeastTenMillisecondsApart) {
    const QTime first = literalTime(SqlLiteral(TypedValue::dateTime(kLeapDayAfternoon)));
    const QTime second = literalTime(SqlLiteral(TypedValue::dateTime(kLeapDayAfternoon)));
    EXPECT_GE((first.msecsTo(second) + 86'400'000) % 86'400'000, 10);
}

// Style 120 writes yyyy-mm-dd hh:mi:ss, so its first 10 characters are the date alone.
TEST(SqlDateOnlyExpr, WrapsTheExpression) {
    EXPECT_EQ(SqlDateOnlyExpr(QStringLiteral("F.FechaE")),
              QStringLiteral("SUBSTRING(CONVERT(VARCHAR,F.FechaE,120),1,10)"));
}

// Empty lists give an empty text, each pair becomes a parenthesized term joined by " And ", and
// lists of different lengths throw Error.
TEST(SqlCondition, JoinsOneTermPerPair) {
    EXPECT_EQ(SqlCondition({}, {}), QString());
    EXPECT_EQ(SqlCondition({QStringLiteral("CodClie")}, {TypedValue::text(QStringLiteral("O'1"))}),
              QStringLiteral("(CodClie='O''1')"));
    EXPECT_EQ(SqlCondition({QStringLiteral("TipoFac"), QStringLiteral("Activo"), QStringLiteral("Monto")},
                           {TypedValue::character(u'E'), TypedValue::boolean(true),
                            TypedValue::number(10.5)}),
              QStringLiteral("(TipoFac='E') And (Activo=1) And (Monto=10.5)"));
    EXPECT_THROW(SqlCondition({QStringLiteral("a"), QStringLiteral("b")}, {TypedValue::integer(1)}),
                 Error);
}

}  // namespace
}  // namespace tresvia
