/*
 * Tests the builders of owner codes and of the SQL conditions that select rows by owner. Modules
 * 1001 to 1099 belong to "_ESTACION" and 5001 to 5099 to "_GENERAL". Any other module, negatives
 * included, belongs to the user's "_U_" code. LevelOwnerCode pads the level to two digits but
 * never cuts it.
 */
#include "context/ownercodes.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

TEST(OwnerCodes, ModulesPickTheirFirstOwner) {
    struct Case {
        int module;
        const char* owner;
    } cases[] = {
        {130, "_U_ADMIN"}, {1000, "_U_ADMIN"}, {1001, "_ESTACION"}, {1099, "_ESTACION"},
        {1100, "_U_ADMIN"}, {5001, "_GENERAL"}, {5099, "_GENERAL"}, {5100, "_U_ADMIN"}, {-100, "_U_ADMIN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterOwnerCode(QStringLiteral("ADMIN"), c.module), QLatin1String(c.owner)) << c.module;
    EXPECT_EQ(LevelOwnerCode(1), QStringLiteral("_N_01"));
    EXPECT_EQ(LevelOwnerCode(12), QStringLiteral("_N_12"));
    EXPECT_EQ(LevelOwnerCode(100), QStringLiteral("_N_100"));
}

TEST(OwnerCodes, ConditionsAreWrittenWithBlanksAroundEqualsAndQuotedText) {
    // Text values are quoted with inner quotes doubled. Each condition ends in a blank, so two
    // blanks come before And and one trails at the end.
    EXPECT_EQ(EqualityConditions({QStringLiteral("CodParm"), QStringLiteral("Modulo")},
                                 {TypedValue::text(QStringLiteral("_U_O'H")), TypedValue::integer(901)}),
              QStringLiteral("CodParm = '_U_O''H'  And Modulo = 901 "));
}
