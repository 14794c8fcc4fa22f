/*
 * Tables of inputs and expected outputs for the text helpers: token picking, trimming, character
 * filtering, small string builders, and turning a person's name parts into a full name with an
 * order key and back. The split tests recompose each result to prove that no word is lost or
 * added.
 */
#include "context/textroutines.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

TEST(TextRoutines, NthTokenCountsFromOneAndTrims) {
    struct Case {
        const char* text;
        char separator;
        int n;
        const char* token;
    };
    // Tokens count from 1 and are trimmed. An n of 0 or past the end gives an empty string. A
    // doubled separator makes an empty token, as in "A  B", where token 2 lies between the two
    // spaces.
    for (const Case& c : std::vector<Case>{{"A B C", ' ', 1, "A"},
                                           {"A B C", ' ', 3, "C"},
                                           {"A B C", ' ', 4, ""},
                                           {"A B C", ' ', 0, ""},
                                           {"uno ; dos ;tres", ';', 2, "dos"},
                                           {"A  B", ' ', 2, ""},
                                           {"", ';', 1, ""}})
        EXPECT_EQ(NthToken(QLatin1String(c.text), QLatin1Char(c.separator), c.n), QLatin1String(c.token))
            << c.text << " #" << c.n;
}

TEST(TextRoutines, SmallTextRoutines) {
    struct Case {
        QString result;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {TrimTrailing(QStringLiteral("  a,b,,  "), QLatin1Char(',')), "a,b"},
             {TrimTrailing(QStringLiteral("a, ,"), QLatin1Char(',')), "a, "},
             {KeepAlphanumeric(QStringLiteral(" J-12.345/ñ6 ")), "J123456"},
             {RemoveAmpersands(QStringLiteral("&Datos && más")), "Datos  más"},
             {NameWithNumber(QStringLiteral("Impresora "), 3), "Impresora 3"},
             {RightPart(QStringLiteral("000123"), 4), "0123"},
             {RightPart(QStringLiteral("12"), 4), "12"},
             {RightPart(QStringLiteral("12"), -1), ""},
             {Repeat(QLatin1Char('-'), 3), "---"},
             {Repeat(QLatin1Char('-'), -2), ""}})
        EXPECT_EQ(c.result, QString::fromUtf8(c.expected));
}

TEST(TextRoutines, ComposeFullNameSkipsEmptyPartsAndNumbersThePresentOnes) {
    struct Case {
        PersonName parts;
        const char* orderKey;
        const char* fullName;
    };
    for (const Case& c : std::vector<Case>{
             {{"ANA", "", "PEREZ", "LUGO"}, "134", "ANA PEREZ LUGO"},
             {{" JOSE ", "LUIS", "  ", "DIAZ"}, "124", "JOSE LUIS DIAZ"},
             {{"", "", "", ""}, "", ""}}) {
        const ComposedName composed = ComposeFullName(c.parts);
        EXPECT_EQ(composed.orderKey, QLatin1String(c.orderKey));
        EXPECT_EQ(composed.fullName, QLatin1String(c.fullName));
    }
}

TEST(TextRoutines, SplitFullNameGivesEachWordToThePartItsKeyDigitNamesAndLosesNone) {
    struct Case {
        const char* fullName;
        const char* orderKey;
        PersonName parts;
    };
    // Each key digit names the part the next word goes to. Words past the key's digits join the
    // word before them, and so does a word whose digit names no part, such as the 9 in "193". An
    // empty key leaves every word in the first part.
    for (const Case& c : std::vector<Case>{
             {"ANA PEREZ LUGO", "134", {"ANA", "", "PEREZ", "LUGO"}},
             {"JOSE LUIS DIAZ", "124", {"JOSE", "LUIS", "", "DIAZ"}},
             // Parts stored with a blank inside: the words the key does not name stay with the
             // word before them, so composing again gives back the same full name.
             {"MARIA JOSE PEREZ", "13", {"MARIA", "", "JOSE PEREZ", ""}},
             {"MARIA DE LA CRUZ", "13", {"MARIA", "", "DE LA CRUZ", ""}},
             {"ANA  LUGO", "13", {"ANA", "", "LUGO", ""}},
             {"ANA LUGO", "", {"ANA LUGO", "", "", ""}},
             {"ANA X LUGO", "193", {"ANA X", "", "LUGO", ""}},
             {"", "13", {"", "", "", ""}}}) {
        const PersonName split = SplitFullName(QString::fromUtf8(c.fullName), QString::fromUtf8(c.orderKey));
        EXPECT_EQ(split.firstName, c.parts.firstName) << c.fullName;
        EXPECT_EQ(split.secondName, c.parts.secondName) << c.fullName;
        EXPECT_EQ(split.firstSurname, c.parts.firstSurname) << c.fullName;
        EXPECT_EQ(split.secondSurname, c.parts.secondSurname) << c.fullName;
        // Recomposing must give back the input with its blanks collapsed.
        EXPECT_EQ(ComposeFullName(split).fullName, QString::fromUtf8(c.fullName).simplified()) << c.fullName;
    }
}
