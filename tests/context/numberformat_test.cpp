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
    expectFormats(FormatAmount, {{1234567.5, "1,234,567.50", "1.234.567,50"},
                                 {0.125, "0.13", "0,13"},
                                 {-1234.5, "-1,234.50", "-1.234,50"},
                                 {-0.001, "0.00", "0,00"}});
}

TEST(NumberFormat, FormatRounded2HasNoThousandsSeparator) {
    expectFormats(FormatRounded2, {{1234.567, "1234.57", "1234,57"}, {2.5, "2.50", "2,50"}});
}

TEST(NumberFormat, FormatCompactDropsTrailingZerosAndTheSeparator) {
    expectFormats(FormatCompact, {{2, "2", "2"},
                                  {0, "0", "0"},
                                  {10, "10", "10"},
                                  {0.125, "0.125", "0,125"},
                                  {1.0 / 3, "0.3333333", "0,3333333"},
                                  {1234.5, "1234.5", "1234,5"},
                                  {-0.00000001, "0", "0"}});
}

TEST(NumberFormat, FormatQuantityKeepsAtLeastTwoDecimals) {
    struct Case {
        bool twoDecimals;
        double value;
        const char* text;
    };
    const ScopedLocale locale(test::pointLocale());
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
    for (const Case& c : std::vector<Case>{{false, 2.349, 2.34},
                                           {false, 2.3496, 2.35},
                                           {false, -2.349, -2.34},
                                           {false, 7, 7},
                                           {true, 2.345, 2.35},
                                           {true, 2.344, 2.34},
                                           {true, -1.005, -1.0},
                                           {true, 1234567.125, 1234567.13}})
        EXPECT_DOUBLE_EQ(RoundDecimals(c.round, c.value), c.expected) << c.value;
    EXPECT_DOUBLE_EQ(Round2(0.125), 0.13);
}

TEST(NumberFormat, ReadNumberAcceptsEitherConvention) {
    struct Case {
        const char* text;
        double value;
    };
    for (const QLocale& systemLocale : {test::pointLocale(), test::commaLocale()}) {
        const ScopedLocale locale(systemLocale);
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
    EXPECT_DOUBLE_EQ(SafeRatio(4, 10), 2.5);
    EXPECT_DOUBLE_EQ(SafeRatio(0, 10), 0);
}
