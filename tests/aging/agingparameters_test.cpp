/*
 * Covers the parameter model behind the aging form: defaults for a working day, clearing the
 * entered items, dependent location levels, outer column captions, and the parsing, checking and
 * key filtering of the six day boundaries. Tests obtain AgingParameters from
 * DefaultAgingParameters or by default construction, then call one member or free function on it.
 * Boundary texts stay strings until AgingBoundaryValue converts them, throwing Error on anything
 * that is not a whole number within 32-bit range. CheckAgingBoundary uses that conversion and maps
 * each text to an outcome plus the focus, emptying and checked flags the form acts on.
 */
#include "aging/agingparameters.h"

#include "platform/error.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// DefaultAgingParameters copies this day into the cut-off date.
const QDate workingDay(2008, 7, 1);

}  // namespace

TEST(AgingParameters, OpenWithTheFormDefaults) {
    const AgingParameters p = DefaultAgingParameters(workingDay);
    EXPECT_EQ(p.sortOrder, AgingSortOrder::Code);
    EXPECT_EQ(p.cutOffDate, workingDay);
    EXPECT_EQ(p.accounts, AgingAccounts::Overdue);
    EXPECT_EQ(p.detail, AgingDetail::Detailed);
    // Default boundaries in days, kept as the texts the form shows.
    const AgingBoundaryTexts boundaries = {"90", "180", "360", "720", "1080", "1440"};
    EXPECT_EQ(p.boundaries, boundaries);
    for (bool printed : p.printed)
        EXPECT_TRUE(printed);
    for (const QString* text : {&p.fromClient, &p.toClient, &p.salesperson, &p.zone,
                                &p.postalCode, &p.clientClass, &p.operationType})
        EXPECT_TRUE(text->isEmpty());
    // Location keys start at zero, the same key leaveLocation gives to the levels it clears.
    EXPECT_EQ(p.country.key, 0);
    EXPECT_EQ(p.municipality.key, 0);
}

TEST(AgingParameters, ClearItemsKeepsBoundariesFlagsDateAndCaptions) {
    AgingParameters p = DefaultAgingParameters(workingDay);
    p.sortOrder = AgingSortOrder::Class;
    p.accounts = AgingAccounts::NotYetDue;
    p.detail = AgingDetail::Summary;
    p.fromClient = "C1";
    p.fromClientDescription = " UNO";
    p.operationType = "VENTA";
    p.country = {"País", 58, "VENEZUELA"};
    p.boundaries[0] = "30";
    p.printed[DueColumn] = false;

    // clearItems resets sort, accounts, detail, typed items, location keys and shown texts, but
    // keeps location captions, boundary texts, printed flags and the cut-off date.
    p.clearItems();

    EXPECT_EQ(p.sortOrder, AgingSortOrder::Code);
    EXPECT_EQ(p.accounts, AgingAccounts::Overdue);
    EXPECT_EQ(p.detail, AgingDetail::Detailed);
    EXPECT_TRUE(p.fromClient.isEmpty());
    EXPECT_TRUE(p.fromClientDescription.isEmpty());
    EXPECT_TRUE(p.operationType.isEmpty());
    EXPECT_EQ(p.country.key, 0);
    EXPECT_TRUE(p.country.shownText.isEmpty());
    EXPECT_EQ(p.country.caption, "País");
    EXPECT_EQ(p.boundaries[0], "30");
    EXPECT_FALSE(p.printed[DueColumn]);
    EXPECT_EQ(p.cutOffDate, workingDay);
}

TEST(AgingParameters, LeavingALocationWithANewKeyClearsTheLevelsBelow) {
    struct Case {
        AgingLocationLevel level;
        int entryKey;
        std::array<int, 4> keysAfter;
    };
    // entryKey is the key the level held when its field was entered. Leaving with the same key
    // (58) changes nothing, while a different one (57 against 58) zeroes every level below. The
    // municipality has no level below, so leaving it clears nothing.
    const Case cases[] = {
        {AgingLocationLevel::Country, 58, {58, 2, 3, 4}},
        {AgingLocationLevel::Country, 57, {58, 0, 0, 0}},
        {AgingLocationLevel::State, 9, {58, 2, 0, 0}},
        {AgingLocationLevel::City, 9, {58, 2, 3, 0}},
        {AgingLocationLevel::Municipality, 9, {58, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        AgingParameters p;
        p.country = {"", 58, "VENEZUELA"};
        p.state = {"", 2, "ZULIA"};
        p.city = {"", 3, "MARACAIBO"};
        p.municipality = {"", 4, "SAN FRANCISCO"};
        p.leaveLocation(c.level, c.entryKey);
        const std::array<int, 4> keys = {p.country.key, p.state.key, p.city.key,
                                         p.municipality.key};
        EXPECT_EQ(keys, c.keysAfter) << static_cast<int>(c.level) << " " << c.entryKey;
        // A cleared municipality loses its shown text as well, while one that stays keeps it.
        EXPECT_EQ(p.municipality.shownText.isEmpty(), p.municipality.key == 0);
    }
}

TEST(AgingParameters, OuterColumnCaptionsFollowTheAccounts) {
    // The two outer columns swap captions when the report looks at not-yet-due accounts instead of
    // overdue ones.
    const AgingOuterCaptions overdue = AgingOuterColumnCaptions(AgingAccounts::Overdue);
    EXPECT_EQ(overdue.notDue, "Por Vencer");
    EXPECT_EQ(overdue.due, "Vencido");
    const AgingOuterCaptions notYetDue = AgingOuterColumnCaptions(AgingAccounts::NotYetDue);
    EXPECT_EQ(notYetDue.notDue, "Vencido");
    EXPECT_EQ(notYetDue.due, "Por Vencer");
}

TEST(AgingParameters, BoundaryTextsConvertOnlyWhenWholeNumbers) {
    // Leading blanks and a sign are accepted, and the largest 32-bit integer is the upper end even
    // though the result is a qint64.
    const std::pair<QString, qint64> valid[] = {
        {"90", 90}, {"  90", 90}, {"+7", 7}, {"-5", -5}, {"2147483647", 2147483647}};
    for (const auto& [text, value] : valid)
        EXPECT_EQ(AgingBoundaryValue(text), value) << text.toStdString();
    // Trailing or inner blanks, decimal commas, hex prefixes, a lone sign and 2147483648 all
    // throw.
    for (const QString text : {"", "1,5", "90 ", "9 0", "$5A", "0x10", "-", "2147483648"})
        EXPECT_THROW(AgingBoundaryValue(text), Error) << text.toStdString();
    // The message quotes the text exactly as typed.
    try {
        AgingBoundaryValue("1,5");
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "'1,5' is not a valid integer value");
    }
}

TEST(AgingParameters, BoundaryCheck) {
    const QString refused = "El valor debe ser mayor al valor mayor del rango anterior mas 2";
    struct Case {
        int index;
        QString previous;
        QString text;
        AgingBoundaryCheck::Outcome outcome;
        QString hint;
        bool returnsFocus;
        bool emptiesField;
        bool marksChecked;
    };
    // A boundary must exceed the previous one by at least two: after 179, 180 is refused, keeps
    // focus and stays unchecked, while 181 passes. Zero or negative texts are emptied and marked
    // checked without regaining focus, and an empty text regains focus with its own hint. The
    // first boundary has no previous one, so 1 passes.
    const Case cases[] = {
        {1, "179", "180", AgingBoundaryCheck::NotAbovePrevious, refused, true, false, false},
        {1, "179", "181", AgingBoundaryCheck::Accepted, "", false, false, true},
        {1, "90", "0", AgingBoundaryCheck::NotPositive, refused, false, true, true},
        {5, "1080", "-3", AgingBoundaryCheck::NotPositive, refused, false, true, true},
        {3, "360", "", AgingBoundaryCheck::Missing, "Debe introducir un valor", true, false, true},
        {0, "", "1", AgingBoundaryCheck::Accepted, "", false, false, true},
    };
    for (const Case& c : cases) {
        // Starts from the default texts and overwrites only the boundary under test and, past the
        // first, the one before it.
        AgingBoundaryTexts texts = AgingParameters().boundaries;
        if (c.index > 0)
            texts[c.index - 1] = c.previous;
        texts[c.index] = c.text;
        const AgingBoundaryCheck check = CheckAgingBoundary(texts, c.index);
        const std::string label = c.previous.toStdString() + " / " + c.text.toStdString();
        EXPECT_EQ(check.outcome, c.outcome) << label;
        EXPECT_EQ(check.hint, c.hint) << label;
        EXPECT_EQ(check.returnsFocus(), c.returnsFocus) << label;
        EXPECT_EQ(check.emptiesField(), c.emptiesField) << label;
        EXPECT_EQ(check.marksChecked(), c.marksChecked) << label;
    }
    // A text that is not a whole number makes the check throw instead of returning an outcome.
    AgingBoundaryTexts texts = AgingParameters().boundaries;
    texts[2] = "1,5";
    EXPECT_THROW(CheckAgingBoundary(texts, 2), Error);
}

TEST(AgingParameters, BoundaryKeysLetDigitsSignsAndDecimalMarksThrough) {
    // Digits, backspace and minus pass unchanged, and comma and period both become the separator
    // passed in, here ';'. Letters, blanks, '+' and '$' are swallowed, even though
    // AgingBoundaryValue would accept a '+' sign.
    const std::pair<QChar, std::optional<QChar>> cases[] = {
        {'7', '7'},  {'\b', '\b'}, {'-', '-'},          {',', ';'},
        {'.', ';'},  {'a', {}},    {' ', {}},           {'+', {}},
        {'$', {}},   {QChar(0x0663), {}},  // an Arabic-Indic digit is no digit here
    };
    for (const auto& [typed, passed] : cases)
        EXPECT_EQ(FilterAgingBoundaryKey(typed, ';'), passed) << int(typed.unicode());
}
