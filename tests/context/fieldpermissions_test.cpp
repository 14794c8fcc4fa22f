/*
 * Tests LoadFieldPermissions, which fills a RegFieldDta for one user and one table. The field list
 * comes from SAFLDREF; settings come from SSFLDS rows owned by the user's "_U_" code, or by their
 * level's "_N_" code when the user has no rows of their own. It also tests FieldPosition, which
 * finds the slot that holds a field number. SetUp resets the shared user profile and seeds table
 * SAPRUE. addSetting inserts one SSFLDS row built by concatenating its values. load starts from a
 * stale field count to show that the loader replaces it, and recorded messages expose the profile
 * error.
 */
#include "context/fieldpermissions.h"

#include "context/userprofile.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class FieldPermissionsTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        // Resets the shared profile so that no user or level from an earlier test carries over.
        userProfile() = UserProfile();
        // A table with gaps in its field numbers: 1, 2, 5, a computed field 7, the table switch
        // and a number without a slot.
        db.execute("INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES "
                   "('SAPRUE', 1, 'Código', 0), ('SAPRUE', 2, 'Nombre', 2), ('SAPRUE', 5, 'Clase', 0), "
                   "('SAPRUE', 7, 'Saldo', 1), ('SAPRUE', 99990, 'Tabla', 0), ('SAPRUE', 150, 'Otro', 0)");
    }
    void addSetting(const std::string& owner, int field, int active, int editable, const std::string& caption) {
        db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('" + owner +
                   "', 'SAPRUE', " + std::to_string(field) + ", " + std::to_string(active) + ", " +
                   std::to_string(editable) + ", '" + caption + "')");
    }
    RegFieldDta load(const QString& user) {
        RegFieldDta permissions;
        permissions.fieldCount = -5;  // whatever the form held before
        LoadFieldPermissions(user, QStringLiteral("SAPRUE"), permissions);
        return permissions;
    }
    test::ScopedRecordingPresenter messages;
};

}  // namespace

TEST_F(FieldPermissionsTest, TheTableOwnSettingsCountEveryRowAndFillOnlyNumberedSlots) {
    const RegFieldDta p = load(QStringLiteral("NADIE"));
    EXPECT_TRUE(messages.shown().empty());
    // The count covers all six SAFLDREF rows, including 99990 and 150, which fill no slot.
    EXPECT_EQ(p.fieldCount, 6);
    EXPECT_TRUE(p.tableActive);
    EXPECT_EQ(p.fieldNumber[1], 1);
    // Each field number sits in the slot of the same number; slot 3, in a gap, stays 0.
    EXPECT_EQ(p.fieldNumber[3], 0);
    EXPECT_EQ(p.fieldNumber[5], 5);
    EXPECT_EQ(p.caption[2], QStringLiteral("Nombre"));
    EXPECT_EQ(p.tableCaption[2], QStringLiteral("Nombre"));
    // A field kind of 1 marks the computed field 7, which is loaded as not editable but still
    // visible.
    EXPECT_EQ(p.fieldKind[7], 1);
    EXPECT_EQ(p.editable[1], 1);
    EXPECT_EQ(p.editable[2], 1);
    EXPECT_EQ(p.editable[7], 0);  // computed
    EXPECT_EQ(p.visible[7], 1);
    // Slots without a field default to visible and editable, as do slots up to 100 and the option
    // flags.
    EXPECT_EQ(p.visible[3], 1);
    EXPECT_EQ(p.editable[100], 1);
    EXPECT_EQ(p.optionEnabled[9], 1);
    EXPECT_EQ(p.optionSet[1], 1);
}

TEST_F(FieldPermissionsTest, WithoutAUserTheProfileMessageShowsAndTheTableSettingsStay) {
    addSetting("_U_", 1, 0, 0, "X");
    const RegFieldDta p = load(QString());
    // An empty user code shows exactly one profile error, and the "_U_" row that belongs to no
    // user is not applied.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Error en módulo de usuarios.\r\rCódigo del usuario no especificado.\r"));
    EXPECT_EQ(p.fieldCount, 6);
    EXPECT_EQ(p.visible[1], 1);
}

TEST_F(FieldPermissionsTest, UserSettingsOverlayOnlyFieldsWithinTheFieldCount) {
    addSetting("_U_VEND01", 1, 0, 0, "Cód.");
    addSetting("_U_VEND01", 2, 1, 0, "Nombre completo");
    addSetting("_U_VEND01", 5, 0, 0, "Oculto");  // within the field count of 6
    addSetting("_U_VEND01", 7, 0, 0, "Otro");    // past the field count: no position
    addSetting("_U_VEND01", 0, 0, 0, "Nada");    // a gap's empty slot is no field
    const RegFieldDta p = load(QStringLiteral("VEND01"));
    EXPECT_EQ(p.visible[1], 0);
    EXPECT_EQ(p.editable[1], 0);
    EXPECT_EQ(p.caption[1], QStringLiteral("Cód."));
    // A user caption replaces caption, while tableCaption keeps the SAFLDREF text.
    EXPECT_EQ(p.tableCaption[1], QStringLiteral("Código"));
    EXPECT_EQ(p.visible[2], 1);
    EXPECT_EQ(p.editable[2], 0);
    EXPECT_EQ(p.caption[2], QStringLiteral("Nombre completo"));
    EXPECT_EQ(p.visible[5], 0);
    // Field 7 keeps its table settings because FieldPosition searches only slots 1 to 6, the field
    // count.
    EXPECT_EQ(p.visible[7], 1);
    EXPECT_EQ(p.caption[7], QStringLiteral("Saldo"));
    EXPECT_EQ(p.visible[3], 1);
    EXPECT_EQ(p.visible[4], 1);
}

TEST_F(FieldPermissionsTest, AUserWithRowsOfTheirOwnNeverSeesTheLevelRows) {
    addSetting("_N_04", 1, 0, 0, "Nivel");
    addSetting("_N_04", 99990, 0, 0, "Tabla");
    addSetting("_U_VEND01", 2, 0, 0, "Usuario");
    // VEND01 has a row of its own, so none of the level rows apply, not even the 99990 table
    // switch.
    const RegFieldDta own = load(QStringLiteral("VEND01"));
    EXPECT_EQ(own.visible[1], 1);
    EXPECT_TRUE(own.tableActive);
    EXPECT_EQ(own.visible[2], 0);

    const RegFieldDta level = load(QStringLiteral("VEND02"));  // level 4 as well, no own rows
    EXPECT_EQ(level.visible[1], 0);
    EXPECT_EQ(level.caption[1], QStringLiteral("Nivel"));
    // Without own rows, the level's 99990 row with Activo 0 turns the whole table off.
    EXPECT_FALSE(level.tableActive);
    EXPECT_EQ(level.visible[2], 1);
}

TEST_F(FieldPermissionsTest, OptionRowsSetTheirOptionAndTheReservedRangeIsIgnored) {
    // A row numbered 100000 plus n stores its Activo in optionEnabled[n] and sets optionSet[n].
    addSetting("_N_01", 100003, 0, 0, "Opción 3");
    addSetting("_N_01", 100009, 2, 0, "Opción 9");
    addSetting("_N_01", 99995, 0, 0, "Reservado");
    addSetting("_N_01", 100010, 0, 0, "Sin opción");
    const RegFieldDta p = load(QStringLiteral("ADMIN"));
    EXPECT_EQ(p.optionEnabled[3], 0);
    EXPECT_EQ(p.optionSet[3], 1);
    EXPECT_EQ(p.optionEnabled[9], 2);
    EXPECT_EQ(p.optionEnabled[1], 1);
    // The 99995 row with Activo 0 does not turn the table off, and 100010 sets no option.
    EXPECT_TRUE(p.tableActive);
}

TEST(FieldPosition, SearchesOnlyTheSlotsUpToTheFieldCount) {
    RegFieldDta p;
    p.fieldCount = 3;
    p.fieldNumber[1] = 1;
    p.fieldNumber[2] = 2;
    p.fieldNumber[5] = 5;
    EXPECT_EQ(FieldPosition(p, 1), 1);
    EXPECT_EQ(FieldPosition(p, 2), 2);
    // Slot 5 lies past the field count of 3, so the search reports -1, meaning not found.
    EXPECT_EQ(FieldPosition(p, 5), -1);
    EXPECT_EQ(FieldPosition(p, 0), -1);
    EXPECT_EQ(FieldPosition(p, 101), -1);
    p.fieldCount = 1000;  // more rows than slots
    // Once the count reaches it, field 5 is found in its slot.
    EXPECT_EQ(FieldPosition(p, 5), 5);
}
