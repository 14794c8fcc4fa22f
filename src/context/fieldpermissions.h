// The field permissions of one table for a user: which fields the user sees, may edit and under
// which caption. The table's own settings come from SAFLDREF; the user's (or, failing that, the
// user's level's) settings from SSFLDS are laid over them.
#pragma once

#include <QString>
#include <array>

namespace tresvia {

// Entries are indexed as the ERP numbers them: fields 1 to 100 and options 1 to 9. Index 0 of
// every array is unused.
struct RegFieldDta {
    static constexpr int kFieldSlots = 100;
    static constexpr int kOptions = 9;
    // The SAFLDREF field number of the table switch; 100001 to 100009 are options 1 to 9.
    static constexpr int kTableSwitchField = 99990;
    static constexpr int kFirstOptionField = 100001;

    RegFieldDta();

    qint32 fieldCount = 0;  // SAFLDREF rows read, the table switch and unnumbered fields included
    bool tableActive = true;
    std::array<qint32, kOptions + 1> optionEnabled;
    std::array<qint32, kOptions + 1> optionSet;
    // fieldNumber[n] is n when the table has field n, else 0.
    std::array<qint32, kFieldSlots + 1> fieldNumber;
    std::array<qint32, kFieldSlots + 1> visible;   // 1 = shown
    std::array<qint32, kFieldSlots + 1> editable;  // 1 = may be edited
    std::array<QString, kFieldSlots + 1> caption;
    std::array<QString, kFieldSlots + 1> tableCaption;  // as SAFLDREF names the field
    std::array<qint32, kFieldSlots + 1> fieldKind;      // SAFLDREF.TipoC
};

// Reads the table's fields from SAFLDREF, then overlays the SSFLDS rows of the user (or, when
// the user has none for the table, of the user's level). Without a user, or with one SSUSRS
// does not hold, the table's own settings stay (the first case with the profile's message).
// Database errors reach the caller.
void LoadFieldPermissions(const QString& userCode, const QString& tableName, RegFieldDta& permissions);

// The first slot among 1 to the field count that holds the field number, or -1. Slots past the
// field count are not searched, so a table whose field numbers have gaps finds only the fields
// whose number does not exceed its row count.
int FieldPosition(const RegFieldDta& permissions, int fieldNumber);

}  // namespace tresvia
