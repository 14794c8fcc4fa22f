/*
 * Tests the number formatting and reading helpers under two locales set through ScopedLocale. The
 * point locale groups thousands with "," and marks decimals with ".", and the comma locale does
 * the reverse. FormatAmount groups thousands and keeps two decimals; FormatRounded2 keeps two
 * decimals without grouping; FormatCompact keeps at most seven decimals and drops trailing zeros.
 * FormatQuantity keeps at least two decimals, and Round2 and RoundDecimals round values.
 * ReadNumber and ReadInteger parse text written in either convention. Many cases use values that a
 * double stores just below a half.
 */
#include "context/numberformat.h"

#include "support/qstringprinting.h"
#include "support/scopedlocale.h"

#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::ScopedLocale;

namespace {

struct FormatCase {
    double value;
    const char* point;  // English locale
    const char* comma;  // German locale
};

// Each case runs first under the point locale and then under the comma locale. The inner block
// ends the first ScopedLocale before the second one is made, so the two never nest.
void expectFormats(QString (*format)(double), const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases) {
        {
            const ScopedLocale locale(test::pointLocale());
            EXPECT_EQ(format(c.value), QString::fromUtf8(c.point)) << c.value;
        }
        const ScopedLocale locale(test::commaLocale());
        EXPECT_EQ(format(c.value), QString::fromUtf8(c.comma)) << c.value;
    }
}

}  // namespace

TEST(NumberFormat, FormatAmountGroupsThousandsInTheLocale) {
    // -0.001 rounds to zero and prints without a minus sign.
    expectFormats(FormatAmount, {{1234567.5, "1,234,567.50", "1.234.567,50"},
                                 {0.125, "0.13", "0,13"},
                                 {-1234.5, "-1,234.50", "-1.234,50"},
                                 {-0.001, "0.00", "0,00"},
                                 // Half cents go up, as people count them, on either side of zero.
                                 {1.005, "1.01", "1,01"},
                                 {-1.005, "-1.01", "-1,01"},
                                 {2.675, "2.68", "2,68"},
                                 {123456789012.345, "123,456,789,012.35", "123.456.789.012,35"},
                                 {999.995, "1,000.00", "1.000,00"}});
}

TEST(NumberFormat, FormatRounded2HasNoThousandsSeparator) {
    expectFormats(FormatRounded2, {{1234.567, "1234.57", "1234,57"},
                                   {2.5, "2.50", "2,50"},
                                   {0.435, "0.44", "0,44"},
                                   {-1234567.005, "-1234567.01", "-1234567,01"}});
}

TEST(NumberFormat, FormatCompactDropsTrailingZerosAndTheSeparator) {
    expectFormats(FormatCompact, {{2, "2", "2"},
                                  {0, "0", "0"},
                                  {10, "10", "10"},
                                  {0.125, "0.125", "0,125"},
                                  {1.0 / 3, "0.3333333", "0,3333333"},
                                  {1234.5, "1234.5", "1234,5"},
                                  {-0.00000001, "0", "0"},
                                  {0.00000005, "0.0000001", "0,0000001"},
                                  // More digits than a double holds: no binary noise in the last ones.
                                  {12345678901.2345, "12345678901.2345", "12345678901,2345"}});
}

TEST(NumberFormat, FormatQuantityKeepsAtLeastTwoDecimals) {
    struct Case {
        bool twoDecimals;
        double value;
        const char* text;
    };
    const ScopedLocale locale(test::pointLocale());
    // With false the value keeps its own decimals but never fewer than two (1.5 gives "1.50");
    // with true it is rounded to two. Both group thousands.
    for (const Case& c : std::vector<Case>{{false, 1.5, "1.50"},
                                           {false, 1.25, "1.25"},
                                           {false, 1.23456, "1.23456"},
                                           {false, 1.2345, "1.2345"},
                                           {false, 1000, "1,000.00"},
                                           {true, 1.23456, "1.23"},
                                           {true, 1234.5, "1,234.50"}})
        EXPECT_EQ(FormatQuantity(c.twoDecimals, c.value), QLatin1String(c.text)) << c.value;
}

TEST(NumberFormat, RoundDecimalsCutsAfterRoundingAtTheThirdDecimal) {
    struct Case {
        bool round;
        double value;
        double expected;
    };
    const ScopedLocale locale(test::commaLocale());  // the result must not depend on it
    // With false the value is rounded at the third decimal and then cut to two: 2.3496 becomes
    // 2.350 and then 2.35, while 2.349 is cut to 2.34. With true it is rounded to two: 2.345
    // becomes 2.35.
    for (const Case& c : std::vector<Case>{{false, 2.349, 2.34},
                                           {false, 2.3496, 2.35},
                                           {false, -2.349, -2.34},
                                           {false, 7, 7},
                                           {true, 2.345, 2.35},
                                           {true, 2.344, 2.34},
                                           {false, 2.3445, 2.34},
                                           {false, -2.3445, -2.34},
                                           {false, -0.0004, 0},
                                           {true, -1.005, -1.01},
                                           {true, 1234567.125, 1234567.13}})
        EXPECT_EQ(RoundDecimals(c.round, c.value), c.expected) << c.value;
}

// The half cents that a double holds just below the half, and a tax computed on a price.
TEST(NumberFormat, Round2TakesHalfCentsUp) {
    struct Case {
        double value;
        double expected;
    };
    for (const Case& c : std::vector<Case>{{1.005, 1.01},
                                           {0.435, 0.44},
                                           {2.675, 2.68},
                                           {10.05 * 10 / 100, 1.01},
                                           {-1.005, -1.01},
                                           {123456789012.345, 123456789012.35},
                                           {0.125, 0.13},
                                           {12.34, 12.34}})
        EXPECT_EQ(Round2(c.value), c.expected) << c.value;
}

TEST(NumberFormat, ReadNumberAcceptsEitherConvention) {
    struct Case {
        const char* text;
        double value;
    };
    for (const QLocale& systemLocale : {test::pointLocale(), test::commaLocale()}) {
        const ScopedLocale locale(systemLocale);
        // Every case is read under both locales and must give the same value.
        for (const Case& c : std::vector<Case>{{"abc", 0},
                                               {"", 0},
                                               {"  ", 0},
                                               {"12", 12},
                                               {"-1.234,5", -1234.5},
                                               {"1,234.56", 1234.56},
                                               {"-12,5", -12.5},
                                               {"1,234,567", 1234.567},
                                               {"1.000.000", 1000.0},
                                               {"1.234.567,89", 1234567.89},
                                               {"1,234,567.89", 1234567.89},
                                               {"Bs. 1.234,50", 1234.5},
                                               {" 7 ", 7},
                                               {"1-2", 0},
                                               {"-", 0}})
            EXPECT_DOUBLE_EQ(ReadNumber(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(NumberFormat, ReadIntegerIsZeroUnlessTheTextIsAnInteger) {
    struct Case {
        const char* text;
        int value;
    };
    for (const Case& c : std::vector<Case>{
             {" 42 ", 42}, {"-7", -7}, {"", 0}, {"4.5", 0}, {"12a", 0}, {"99999999999", 0}})
        EXPECT_EQ(ReadInteger(QLatin1String(c.text)), c.value) << c.text;
}

TEST(NumberFormat, SafeRatioOfAZeroDivisorIsZero) {
    // The first argument is the divisor: SafeRatio(4, 10) is 10 / 4.
    EXPECT_DOUBLE_EQ(SafeRatio(4, 10), 2.5);
    EXPECT_DOUBLE_EQ(SafeRatio(0, 10), 0);
}
