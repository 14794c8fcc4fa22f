// The fields users add to a master table of their own. They come in groups, one tab page each,
// declared in SAAGRUPOS; the fields of a group are declared in SAACAMPOS and live in a table
// named after the master table and the group number (SACLIE_01), keyed by the master key. A
// group is either single-record (one row per master record, saved with the record) or
// transactional (any number of rows per master record, told apart by their NroUnico).
//
// This file holds what does not need a window: the declarations as read from the database, the
// statements that read and write the groups' tables, and the typed values of a field.
#pragma once

#include "data/typedvalue.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tresvia {

class Query;

// The database's own type identifiers of the columns an additional field can have.
namespace AdditionalFieldType {
inline constexpr int LongText = 35;
inline constexpr int YesNo = 52;  // a small integer used as yes/no
inline constexpr int Integer = 56;
inline constexpr int DateTime = 61;
inline constexpr int Decimal = 106;
inline constexpr int Text = 167;
}  // namespace AdditionalFieldType

// Whether fields of this type get a control (and a value); other types are shown as a label.
bool HasFieldControl(int typeCode);

struct AdditionalFieldGroup {
    QString tableCode;
    int number = 0;
    QString caption;
    bool transactional = false;
    // The table code, "_" and the group number in two digits: SACLIE_01.
    QString tableName() const;
};

struct AdditionalFieldDefinition {
    QString tableCode;
    int groupNumber = 0;
    QString column;
    QString caption;
    int typeCode = 0;
    int length = 0;  // of a text column
    bool required = false;
};

QString GroupTableName(const QString& tableCode, int groupNumber);

// The groups of a table code in group order. Database errors reach the caller.
std::vector<AdditionalFieldGroup> LoadAdditionalFieldGroups(const QString& tableCode);
// The fields of a group that exist as columns of its table, in the table's column order; a
// group whose table does not exist has none.
std::vector<AdditionalFieldDefinition> LoadAdditionalFields(const AdditionalFieldGroup& group);

// The statements those loaders send.
QString groupsStatement(const QString& tableCode);
QString fieldsStatement(const AdditionalFieldGroup& group);
// The single-record groups of the table code and, when given, of a second one.
QString singleRecordGroupsStatement(const QString& tableCode, const QString& secondTableCode);
// The rows a group table holds for one master record.
QString groupRowsStatement(const QString& groupTable, const QString& keyField, const QString& code);
// The same for a transactional group, in the order of their numbers: its grid is edited by the
// highlighted row, which must stay where it was when the rows are read again.
QString detailRowsStatement(const QString& groupTable, const QString& keyField, const QString& code);
// "(" key "=" code ")", and for one detail row also "And (NroUnico=" n ")".
QString masterKeyCondition(const QString& keyField, const QString& code);
QString detailRowCondition(const QString& keyField, const QString& code, int uniqueNumber);

// The value of a field as a control holds it: its text (edits, memos, dates as typed), or
// whether it is ticked (yes/no).
struct AdditionalFieldValue {
    QString text;
    bool checked = false;
};

// The value of the current row's column, as the field's control shows it: texts as they are, a
// yes/no ticked above 0, an integer in decimal, a decimal in general format, a date-time as its
// date. Dates are written as the date edits show them (dd/MM/yyyy).
AdditionalFieldValue ReadAdditionalField(const Query& row, const AdditionalFieldDefinition& field);
// The value to write for what the control holds; numbers are read tolerantly (malformed text is
// 0), an invalid date is 0.
TypedValue AdditionalFieldSqlValue(int typeCode, const AdditionalFieldValue& value);
// A required field that is empty holds the record back: a text with no characters, or a number
// that reads as 0. Yes/no fields and dates always count as filled.
bool IsAdditionalFieldFilled(const AdditionalFieldDefinition& field, const AdditionalFieldValue& value);

// The values of one single-record group for a master record.
struct GroupRowValues {
    QString table;
    QStringList columns;
    TypedValues values;
};

// Writes the values of one single-record group for a master record: an UPDATE when the group
// table already has its row, else an INSERT. Runs through the command executor.
void SaveSingleRecordGroup(const QString& groupTable, const QString& keyField, const QString& code,
                           const QStringList& columns, const TypedValues& values);

}  // namespace tresvia
