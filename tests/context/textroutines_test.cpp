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

TEST(TextRoutines, SplitFullNameGivesEachWordToThePartItsKeyDigitNames) {
    const PersonName split = SplitFullName(QStringLiteral("ANA PEREZ LUGO"), QStringLiteral("134"));
    EXPECT_EQ(split.firstName, QStringLiteral("ANA"));
    EXPECT_EQ(split.secondName, QString());
    EXPECT_EQ(split.firstSurname, QStringLiteral("PEREZ"));
    EXPECT_EQ(split.secondSurname, QStringLiteral("LUGO"));

    // A part with a blank inside is two words, so the round trip loses it.
    const ComposedName composed = ComposeFullName({"MARIA", "", "DE LA CRUZ", ""});
    const PersonName lossy = SplitFullName(composed.fullName, composed.orderKey);
    EXPECT_EQ(lossy.firstName, QStringLiteral("MARIA"));
    EXPECT_EQ(lossy.firstSurname, QStringLiteral("DE"));
}
