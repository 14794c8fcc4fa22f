#include "platform/decimalrounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tresvia;

TEST(DecimalRounding, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    struct Case {
        const char* name;
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        // Half cents that the binary value holds just below the half.
        {"1.005", 1.005, 2, 1.01},
        {"0.435", 0.435, 2, 0.44},
        {"2.675", 2.675, 2, 2.68},
        {"1.115", 1.115, 2, 1.12},
        {"a 10 % tax on 10.05", 10.05 * 10 / 100, 2, 1.01},
        {"a sum with binary noise", 0.1 + 0.2 + 0.105, 2, 0.41},
        // Away from zero on both sides.
        {"-1.005", -1.005, 2, -1.01},
        {"-0.435", -0.435, 2, -0.44},
        {"2.5 to units", 2.5, 0, 3},
        {"-2.5 to units", -2.5, 0, -3},
        {"below the half", 2.344, 2, 2.34},
        {"2.3496 at three", 2.3496, 3, 2.35},
        // Carries through nines into a new integer digit.
        {"0.995", 0.995, 2, 1},
        {"999.995", 999.995, 2, 1000},
        {"0.005", 0.005, 2, 0.01},
        {"0.0049", 0.0049, 2, 0},
        // Already exact.
        {"12.5", 12.5, 2, 12.5},
        {"7", 7, 2, 7},
        {"0", 0, 2, 0},
        {"1234.56", 1234.56, 2, 1234.56},
        // Large amounts: 15 significant digits, the last of them a half.
        {"123456789012.345", 123456789012.345, 2, 123456789012.35},
        {"-123456789012.345", -123456789012.345, 2, -123456789012.35},
        {"1234567890123.45", 1234567890123.45, 2, 1234567890123.45},
        {"999999999999.995", 999999999999.995, 2, 1000000000000},
        // More integer digits than 15: the units stay as they are.
        {"12345678901234567", 12345678901234567.0, 2, 12345678901234567.0},
        {"2 to the 53rd", 9007199254740992.0, 0, 9007199254740992.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundToDecimals(c.value, c.decimals), c.expected) << c.name;
}

TEST(DecimalRounding, AValueThatRoundsToZeroHasNoSign) {
    for (const double value : {-0.001, -0.0049, -0.0, -1e-300}) {
        const double rounded = roundToDecimals(value, 2);
        EXPECT_EQ(rounded, 0.0) << value;
        EXPECT_FALSE(std::signbit(rounded)) << value;
        EXPECT_FALSE(roundedDigits(value, 2).negative) << value;
    }
}

TEST(DecimalRounding, DigitsAreSplitAtThePointAndPaddedToTheDecimalsAsked) {
    struct Case {
        double value;
        int decimals;
        const char* integer;
        const char* fraction;
        bool negative;
    };
    const Case cases[] = {
        {1234.5, 3, "1234", "500", false},
        {-1.005, 2, "1", "01", true},
        {0.125, 2, "", "13", false},
        {0.000123, 7, "", "0001230", false},
        {1e20, 2, "100000000000000000000", "00", false},
        {0, 0, "", "", false},
        {1.005, -1, "1", "", false},  // no decimals below zero
    };
    for (const Case& c : cases) {
        const DecimalDigits digits = roundedDigits(c.value, c.decimals);
        EXPECT_EQ(digits.integer, QLatin1String(c.integer)) << c.value;
        EXPECT_EQ(digits.fraction, QLatin1String(c.fraction)) << c.value;
        EXPECT_EQ(digits.negative, c.negative) << c.value;
    }
}

TEST(DecimalRounding, NotANumberAndInfinitiesPassUnchanged) {
    EXPECT_TRUE(std::isnan(roundToDecimals(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(roundToDecimals(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
    EXPECT_EQ(roundToDecimals(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}
