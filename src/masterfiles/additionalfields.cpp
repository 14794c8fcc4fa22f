#include "masterfiles/additionalfields.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"

namespace tresvia {
namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

}  // namespace

bool HasFieldControl(int typeCode)
{
    using namespace AdditionalFieldType;
    switch (typeCode) {
    case LongText:
    case YesNo:
    case Integer:
    case DateTime:
    case Decimal:
    case Text: return true;
    default: return false;
    }
}

QString GroupTableName(const QString& tableCode, int groupNumber)
{
    return tableCode + QLatin1Char('_') + QStringLiteral("%1").arg(groupNumber, 2, 10, QLatin1Char('0'));
}

QString AdditionalFieldGroup::tableName() const
{
    return GroupTableName(tableCode, number);
}

QString groupsStatement(const QString& tableCode)
{
    return QLatin1String("SELECT * FROM SAAGRUPOS WITH (NOLOCK) WHERE  CODTBL=") + quoted(tableCode)
           + QLatin1String(" ORDER  BY NUMGRP");
}

QString fieldsStatement(const AdditionalFieldGroup& group)
{
    return QLatin1String("SELECT A.Name As TblName, B.Name As FldName,        C.CodTbl, C.TipoCpo, C.NumGrp, "
                         "C.NOMBCPO, C.AliasCPO, C.Longitud, C.Requerido FROM SysObjects A, SysColumns B, "
                         "SAACAMPOS C WHERE A.Id=B.Id And       C.NombCpo=B.Name AND       A.Name= ")
           + quoted(group.tableName()) + QLatin1String(" And ") + QLatin1String("      C.CodTbl=")
           + quoted(group.tableCode) + QLatin1String(" And ") + QLatin1String("      C.NumGrp=")
           + QString::number(group.number) + QLatin1Char(' ') + QLatin1String("ORDER BY B.ColOrder");
}

QString singleRecordGroupsStatement(const QString& tableCode, const QString& secondTableCode)
{
    QString codes = QLatin1String("((CODTBL=") + quoted(tableCode);
    if (!secondTableCode.isEmpty())
        codes += QLatin1String(") OR (CODTBL=") + quoted(secondTableCode);
    return QLatin1String("SELECT * FROM SAAGRUPOS WHERE ") + codes + QLatin1String(")) AND ESTRANS=0 ORDER BY NUMGRP");
}

QString groupRowsStatement(const QString& groupTable, const QString& keyField, const QString& code)
{
    return QLatin1String("SELECT * FROM ") + groupTable + QLatin1Char(' ') + QLatin1String("WHERE ") + keyField
           + QLatin1Char('=') + quoted(code);
}

QString detailRowsStatement(const QString& groupTable, const QString& keyField, const QString& code)
{
    return groupRowsStatement(groupTable, keyField, code) + QLatin1String(" ORDER BY NroUnico");
}

QString masterKeyCondition(const QString& keyField, const QString& code)
{
    return QLatin1Char('(') + keyField + QLatin1Char('=') + quoted(code) + QLatin1Char(')');
}

QString detailRowCondition(const QString& keyField, const QString& code, int uniqueNumber)
{
    return masterKeyCondition(keyField, code) + QLatin1String(" And (NroUnico=") + QString::number(uniqueNumber)
           + QLatin1Char(')');
}

std::vector<AdditionalFieldGroup> LoadAdditionalFieldGroups(const QString& tableCode)
{
    Query rows(fmDataM().SrvConnection);
    std::vector<AdditionalFieldGroup> groups;
    OpenQuery(rows, groupsStatement(tableCode));
    for (; !rows.eof(); rows.next())
        groups.push_back({FieldText(rows, QStringLiteral("CODTBL")), FieldInteger(rows, QStringLiteral("NUMGRP")),
                          FieldText(rows, QStringLiteral("ALIASGRP")), FieldInteger(rows, QStringLiteral("EsTrans")) >= 1});
    return groups;
}

std::vector<AdditionalFieldDefinition> LoadAdditionalFields(const AdditionalFieldGroup& group)
{
    Query rows(fmDataM().SrvConnection);
    std::vector<AdditionalFieldDefinition> fields;
    OpenQuery(rows, fieldsStatement(group));
    for (; !rows.eof(); rows.next())
        fields.push_back({FieldText(rows, QStringLiteral("CodTbl")), FieldInteger(rows, QStringLiteral("NumGrp")),
                          FieldText(rows, QStringLiteral("NOMBCPO")), FieldText(rows, QStringLiteral("AliasCPO")),
                          FieldInteger(rows, QStringLiteral("TipoCpo")), FieldInteger(rows, QStringLiteral("Longitud")),
                          FieldInteger(rows, QStringLiteral("Requerido")) > 0});
    return fields;
}

AdditionalFieldValue ReadAdditionalField(const Query& row, const AdditionalFieldDefinition& field)
{
    using namespace AdditionalFieldType;
    AdditionalFieldValue value;
    switch (field.typeCode) {
    case YesNo: value.checked = FieldNumber(row, field.column) > 0; break;
    case Integer: value.text = QString::number(FieldInteger(row, field.column)); break;
    case Decimal: value.text = FormatCompact(FieldNumber(row, field.column)); break;
    case DateTime: {
        const ErpDateTime date = FieldDate(row, field.column);
        value.text = date.isZero() ? QString() : date.date().toString(kDateFormat);
        break;
    }
    default: value.text = row.field(field.column).asString(); break;
    }
    return value;
}

TypedValue AdditionalFieldSqlValue(int typeCode, const AdditionalFieldValue& value)
{
    using namespace AdditionalFieldType;
    switch (typeCode) {
    case YesNo: return TypedValue::boolean(value.checked);
    case Integer: return TypedValue::integer(ReadInteger(value.text));
    case Decimal: return TypedValue::number(ReadNumber(value.text));
    case DateTime: {
        const QDate date = QDate::fromString(value.text, kDateFormat);
        return TypedValue::dateTime(date.isValid() ? ErpDateTime::fromDate(date) : ErpDateTime());
    }
    default: return TypedValue::text(value.text);
    }
}

bool IsAdditionalFieldFilled(const AdditionalFieldDefinition& field, const AdditionalFieldValue& value)
{
    using namespace AdditionalFieldType;
    if (!field.required)
        return true;
    switch (field.typeCode) {
    case LongText:
    case Text: return !value.text.isEmpty();
    case Integer: return ReadInteger(value.text) != 0;
    case Decimal: return ReadNumber(value.text) != 0.0;
    default: return true;
    }
}

void SaveSingleRecordGroup(const QString& groupTable, const QString& keyField, const QString& code,
                           const QStringList& columns, const TypedValues& values)
{
    const bool exists = RecordExists(groupTable, {keyField}, {TypedValue::text(code)});
    BeginStatement(groupTable, exists ? masterKeyCondition(keyField, code) : QString());
    AddColumns({keyField}, {TypedValue::text(code)});
    AddColumns(columns, values);
    ExecuteCommand(EndStatement());
}

}  // namespace tresvia
