#include "masterfiles/numberentry.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(NumberEntry, ABoxFilledToItsLastDigitWithoutSeparatorHoldsCents)
{
    const struct {
        const char* typed;
        int digits;
        const char* read;
    } cases[] = {
        {"123456789012345", 15, "1234567890123,45"},
        {"12345678901234", 15, "12345678901234"},  // one digit short: as typed
        {"1234567890123,4", 15, "1234567890123,4"},
        {"150000", 6, "1500,00"},
        {"5", 1, "5"},  // too short to hold cents
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithImpliedDecimals(QString::fromLatin1(c.typed), c.digits), QString::fromLatin1(c.read)) << c.typed;
}

TEST(NumberEntry, TheDigitPastTheLimitIsRefusedSeparatorsAndShorteningAreNot)
{
    const DigitLimit amount{15, false};
    const DigitLimit days{4, true};
    const struct {
        DigitLimit limit;
        const char* before;
        const char* after;
        bool accepted;
    } cases[] = {
        {amount, "123456789012345", "1234567890123456", false},  // a 16th digit
        {amount, "", "123456789012345", true},
        // The amount as the form shows it: its separators are no digits.
        {amount, "1,234,567,890,123.45", "1,234,567,890,123.456", false},
        {amount, "1,234,567,890,123.4", "1,234,567,890,123.45", true},
        {amount, "", "-12.5", true},
        {amount, "", "12a", false},
        // A value stored with more digits than the box takes may be shortened, not lengthened.
        {amount, "1,234,567,890,123,456.00", "1,234,567,890,123,45.00", true},
        {amount, "1,234,567,890,123,456.00", "1,234,567,890,123,4567.00", false},
        {days, "123", "1234", true},
        {days, "1234", "12345", false},
        {days, "12", "12,", false},  // counts take no decimals
        {days, "", "-30", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.limit.accepts(QString::fromLatin1(c.after), QString::fromLatin1(c.before)), c.accepted)
            << c.before << " -> " << c.after;
}

TEST(NumberEntry, ACountIsAWholeNumberWithinItsDigits)
{
    const struct {
        const char* text;
        int digits;
        std::optional<int> value;
    } cases[] = {
        {"30", 4, 30},
        {" 45 ", 4, 45},
        {"", 4, 0},  // an empty box counts nothing
        {"-5", 4, -5},
        {"9999", 4, 9999},
        {"12,5", 4, std::nullopt},
        {"12.5", 4, std::nullopt},
        {"123456", 4, std::nullopt},  // four-digit days given six
        {"1e3", 4, std::nullopt},
        {"2147483647", 10, 2147483647},
        {"9999999999", 10, std::nullopt},  // ten digits an int does not hold
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnteredInteger(QString::fromLatin1(c.text), c.digits), c.value) << c.text;
}

}  // namespace
