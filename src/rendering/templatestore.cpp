#include "rendering/templatestore.h"

#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "platform/error.h"

namespace tresvia {

namespace {

const QString kTable = QStringLiteral("SFTITM");
const QString kNameColumn = QStringLiteral("ItemName");

QString nameCondition(const QString& name)
{
    return SqlCondition({kNameColumn}, {TypedValue::text(name)});
}

// Binary data goes into the statement as a hex literal, the one form of bytes a statement
// text can carry.
TypedValue hexLiteral(const QByteArray& bytes)
{
    return TypedValue::rawSql(QStringLiteral("0x") + QString::fromLatin1(bytes.toHex()));
}

}  // namespace

bool templateExists(const QString& name)
{
    return RecordExists(kTable, {kNameColumn}, {TypedValue::text(name)});
}

QStringList templateNames()
{
    Query query(fmDataM().SrvConnection);
    OpenQuery(query, SqlSelect(kTable, kNameColumn, {}) + QStringLiteral(" ORDER BY ItemName"));
    QStringList names;
    for (query.first(); !query.eof(); query.next())
        names << query.field(0).asString();
    return names;
}

QByteArray loadTemplate(const QString& name)
{
    Query query(fmDataM().SrvConnection);
    if (!OpenQuery(query, SqlSelect(kTable, QStringLiteral("Template"), nameCondition(name))
                              + QStringLiteral(" ORDER BY ItemId")))
        throw Error(QStringLiteral("No existe la plantilla ") + name);
    return query.field(0).asBytes();
}

void saveTemplate(const QString& name, const QByteArray& document)
{
    const QStringList columns = {QStringLiteral("ItemSize"), QStringLiteral("Modified"), QStringLiteral("Template")};
    const TypedValues values = {TypedValue::integer(int(document.size())), TypedValue::rawSql(QStringLiteral("GETDATE()")),
                                hexLiteral(document)};
    QString statement;
    if (templateExists(name)) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments << columns[i] + u'=' + SqlLiteral(values[i]);
        statement = SqlUpdate(kTable, assignments.join(u','), nameCondition(name));
    } else {
        statement = SqlInsert(kTable, QStringList{kNameColumn} + columns, TypedValues{TypedValue::text(name)} + values);
    }
    Query query(fmDataM().SrvConnection);
    query.setSql(statement);
    query.execSql();
}

}  // namespace tresvia
