#include "context/fieldpermissions.h"

#include "context/ownercodes.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlliterals.h"

#include <algorithm>

namespace tresvia {

namespace {

bool isFieldSlot(int fieldNumber) {
    return fieldNumber >= 1 && fieldNumber <= RegFieldDta::kFieldSlots;
}

void readTableFields(const QString& tableName, RegFieldDta& permissions) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select * from SAFLDREF Where Tabla=") +
                 SqlLiteral(TypedValue::text(tableName)) + QStringLiteral(" Order by NCampo"));
    query.open();
    permissions = RegFieldDta();
    for (query.first(); !query.eof(); query.next()) {
        ++permissions.fieldCount;
        const int n = query.field(QStringLiteral("NCampo")).asInteger();
        // The table switch and numbers without a slot are counted but fill no entry.
        if (!isFieldSlot(n)) continue;
        const int kind = query.field(QStringLiteral("TipoC")).asInteger();
        permissions.fieldNumber[n] = n;
        permissions.caption[n] = permissions.tableCaption[n] = query.field(QStringLiteral("Descrip")).asString();
        permissions.visible[n] = 1;
        permissions.fieldKind[n] = kind;
        // Kinds other than 0 and 2 are computed by the ERP and never typed.
        permissions.editable[n] = (kind == 0 || kind == 2) ? 1 : 0;
    }
}

QString fieldSettingsStatement(const QString& owner, const QString& tableName) {
    return QStringLiteral("Select * from SSFLDS Where ") +
           EqualityConditions({QStringLiteral("CodNivl"), QStringLiteral("Tabla")},
                              {TypedValue::text(owner), TypedValue::text(tableName)}) +
           QStringLiteral(" Order by NCampo");
}

}  // namespace

RegFieldDta::RegFieldDta() {
    optionEnabled.fill(1);
    optionSet.fill(1);
    fieldNumber.fill(0);
    visible.fill(1);
    editable.fill(1);
    fieldKind.fill(0);
}

int FieldPosition(const RegFieldDta& permissions, int fieldNumber) {
    if (fieldNumber < 1) return -1;  // a gap's slot holds 0 and is no field
    const int last = std::min<int>(permissions.fieldCount, RegFieldDta::kFieldSlots);
    for (int slot = 1; slot <= last; ++slot)
        if (permissions.fieldNumber[slot] == fieldNumber) return slot;
    return -1;
}

void LoadFieldPermissions(const QString& userCode, const QString& tableName, RegFieldDta& permissions) {
    readTableFields(tableName, permissions);

    QString user = userCode;
    if (!LoadUserProfile(user)) return;

    Query query(fmDataM().SrvConnection);
    query.setSql(fieldSettingsStatement(UserOwnerCode(user), tableName));
    query.open();
    // A user with settings of their own for the table never sees the level's.
    if (query.isEmpty()) {
        query.setSql(fieldSettingsStatement(LevelOwnerCode(userProfile().level), tableName));
        query.open();
        if (query.isEmpty()) return;
    }
    for (query.first(); !query.eof(); query.next()) {
        const int n = query.field(QStringLiteral("NCampo")).asInteger();
        const int active = query.field(QStringLiteral("Activo")).asInteger();
        if (n < RegFieldDta::kTableSwitchField) {
            const int slot = FieldPosition(permissions, n);
            if (slot < 0) continue;
            permissions.visible[slot] = active;
            permissions.editable[slot] = query.field(QStringLiteral("Editable")).asInteger();
            permissions.caption[slot] = query.field(QStringLiteral("Descrip")).asString();
        } else if (n == RegFieldDta::kTableSwitchField) {
            permissions.tableActive = active != 0;
        } else if (n >= RegFieldDta::kFirstOptionField &&
                   n < RegFieldDta::kFirstOptionField + RegFieldDta::kOptions) {
            const int option = n - RegFieldDta::kFirstOptionField + 1;
            permissions.optionEnabled[option] = active;
            permissions.optionSet[option] = 1;
        }
    }
}

}  // namespace tresvia
