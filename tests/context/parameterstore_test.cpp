/*
 * Tests LoadParameter, ReadParameterFlags and FindStoredSwitches against SSPARM switch rows and
 * SSPARD value rows inserted per test on top of the test database's own rows. Rows are keyed by
 * owner code: a user's own ("_U_" followed by the code), a level's such as _N_04, and owners such
 * as _ESTACION. The tests check whose switches and values win over the built-in defaults and which
 * modules ignore the user's own rows. The fixture resets the user profile and records shown
 * messages.
 */
#include "context/parameterstore.h"

#include "context/userprofile.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ParameterStoreTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        userProfile() = UserProfile();
    }
    // Inserts a switch row with enabled always 1 and requiresKey 0 unless given. The arguments are
    // joined into the SQL text, so owners must not contain quotes.
    void store(const std::string& owner, int module, int parameter, int active, int requiresKey = 0) {
        db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('" + owner +
                   "', " + std::to_string(module) + ", " + std::to_string(parameter) + ", " +
                   std::to_string(active) + ", 1, " + std::to_string(requiresKey) + ")");
    }
    // Inserts one integer value row (TipoData 1) for a single entry; SData and FData are left to
    // the table.
    void storeInteger(const std::string& owner, int module, int parameter, int entry, int value) {
        db.execute("INSERT INTO SSPARD (CodParm, Modulo, Parametro, NoData, TipoData, IData) VALUES ('" + owner +
                   "', " + std::to_string(module) + ", " + std::to_string(parameter) + ", " +
                   std::to_string(entry) + ", 1, " + std::to_string(value) + ")");
    }
    test::ScopedRecordingPresenter messages;
};

}  // namespace

TEST_F(ParameterStoreTest, TheUserRowWinsOverTheLevelAndValuesComeFromTheUserOnly) {
    // Only the level row is added here. VEND01's active switch and entries 1, 2 and 4 come from
    // the user's own row, so the level's entry 5 is not used.
    store("_N_04", 130, 81, 0);
    storeInteger("_N_04", 130, 81, 5, 77);
    const Parameter p = LoadParameter(QStringLiteral("VEND01"), 130, 81);
    EXPECT_TRUE(p.switches.active);
    EXPECT_EQ(p.values[1].textValue, QStringLiteral("Gracias por su compra"));
    EXPECT_EQ(p.values[2].kind, ParameterKind::Integer);
    EXPECT_EQ(p.values[2].integerValue, 40);
    // Entry 3 has no SSPARD row and keeps the default beneath.
    EXPECT_EQ(p.values[3].kind, ParameterKind::Text);
    EXPECT_EQ(p.values[4].kind, ParameterKind::Decimal);
    EXPECT_DOUBLE_EQ(p.values[4].decimalValue, 12.5);
    EXPECT_EQ(p.values[5].kind, ParameterKind::Unset);
}

TEST_F(ParameterStoreTest, WithoutAUserRowTheLevelRowAndItsValuesApply) {
    // VEND02 has no own row for 130/81, so the level row gives both switches and entry 2. Entry 1
    // keeps the default text.
    store("_N_04", 130, 81, 0, 1);
    storeInteger("_N_04", 130, 81, 2, 77);
    const Parameter p = LoadParameter(QStringLiteral("VEND02"), 130, 81);
    EXPECT_FALSE(p.switches.active);
    EXPECT_TRUE(p.switches.requiresKey);
    EXPECT_EQ(p.values[1].textValue, QStringLiteral("Linea 10"));
    EXPECT_EQ(p.values[2].integerValue, 77);
}

TEST_F(ParameterStoreTest, WorkstationAndCompanyModulesNeverLookAtTheUserOwnRows) {
    store("_U_VEND01", 1050, 3, 0);
    EXPECT_TRUE(LoadParameter(QStringLiteral("VEND01"), 1050, 3).switches.active);  // _ESTACION's row

    // The user row is active without a key and the level row is inactive with one. A key required
    // in the result shows the level row was used.
    store("_U_VEND01", 1050, 4, 1);
    store("_N_04", 1050, 4, 0, 1);
    EXPECT_TRUE(LoadParameter(QStringLiteral("VEND01"), 1050, 4).switches.requiresKey);

    store("_U_VEND01", 5001, 2, 0);
    // The user's own inactive row is ignored: the result is active and keeps "C" as entry 5.
    const Parameter general = LoadParameter(QStringLiteral("VEND01"), 5001, 2);
    EXPECT_TRUE(general.switches.active);
    EXPECT_EQ(general.values[5].textValue, QStringLiteral("C"));
}

TEST_F(ParameterStoreTest, EntriesMissingFromSspardStayUnsetAndStrayNumbersAreSkipped) {
    // Entries 0 and 101 are stray numbers and are skipped without error, and entry 2 has no row at
    // all.
    for (int entry : {0, 1, 3, 101}) storeInteger("_U_ADMIN", 901, 15, entry, entry + 10);
    // Entry 4 has kind 9 and carries IData, SData and FData, yet none of them is read.
    db.execute("INSERT INTO SSPARD (CodParm, Modulo, Parametro, NoData, TipoData, IData, SData, FData) "
               "VALUES ('_U_ADMIN', 901, 15, 4, 9, 5, 'x', 1.5)");
    const Parameter p = LoadParameter(QStringLiteral("ADMIN"), 901, 15);
    EXPECT_EQ(p.values[1].integerValue, 11);
    EXPECT_EQ(p.values[2].kind, ParameterKind::Unset);
    EXPECT_EQ(p.values[3].integerValue, 13);
    EXPECT_EQ(p.values[4].kind, 9);  // an unknown kind keeps no value
    EXPECT_EQ(p.values[4].integerValue, 0);
    EXPECT_TRUE(p.values[4].textValue.isEmpty());
    EXPECT_EQ(p.values[100].kind, ParameterKind::Unset);
}

TEST_F(ParameterStoreTest, WithoutAKnownUserTheDefaultsStay) {
    // A row under "_U_" alone must not be taken for an empty user code. The load reports the
    // missing code once and keeps the defaults.
    store("_U_", 150, 61, 1);
    const Parameter noUser = LoadParameter(QString(), 150, 61);
    EXPECT_FALSE(noUser.switches.active);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Error en módulo de usuarios.\r\rCódigo del usuario no especificado.\r"));

    // An unknown user also keeps the defaults despite a row under its owner code, and adds no
    // message, unlike the empty code.
    store("_U_NADIE", 150, 61, 1);
    EXPECT_FALSE(LoadParameter(QStringLiteral("NADIE"), 150, 61).switches.active);
    EXPECT_EQ(messages.shown().size(), 1u);
}

TEST_F(ParameterStoreTest, AParameterStoredForNobodyKeepsItsDefaults) {
    const Parameter p = LoadParameter(QStringLiteral("ADMIN"), 130, 81);
    EXPECT_TRUE(p.switches.active);
    EXPECT_EQ(p.values[1].textValue, QStringLiteral("Linea 10"));
    // ReadParameterFlags falls back the same way: an unstored 901/7 gives its default switches.
    const ParameterFlags flags = ReadParameterFlags(QStringLiteral("ADMIN"), 901, 7);
    EXPECT_FALSE(flags.active);
    EXPECT_TRUE(flags.enabled);
}

TEST_F(ParameterStoreTest, FindStoredSwitchesTriesTheLevelOnlyWhenGivenOne) {
    // Without a level only the given owner is tried, and it has no row for 901/24.
    EXPECT_FALSE(FindStoredSwitches(QStringLiteral("_U_CAJERO"), QString(), 901, 24));
    const auto found = FindStoredSwitches(QStringLiteral("_U_CAJERO"), QStringLiteral("_N_01"), 901, 24);
    ASSERT_TRUE(found);
    // The result names the owner whose row answered.
    EXPECT_EQ(found->owner, QStringLiteral("_N_01"));
    EXPECT_TRUE(found->switches.requiresKey);
}
