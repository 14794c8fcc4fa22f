#include "data/queryroutines.h"

#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlliterals.h"
#include "platform/error.h"

namespace tresvia {
namespace {

constexpr int kCommandTimeout = 1200;

const QString& firstColumn(const char* routine, const QStringList& columns) {
    if (columns.isEmpty())
        throw Error(QStringLiteral("%1: no se indicó ninguna columna").arg(QLatin1String(routine)));
    return columns.first();
}

void openOn(Query& query, const QString& statement) {
    query.setCommandTimeout(kCommandTimeout);
    query.setSql(statement);
    query.open();
}

}  // namespace

QString recordExistsStatement(const QString& table, const QStringList& columns,
                              const TypedValues& values) {
    const QString condition = SqlCondition(columns, values);
    return QStringLiteral("SELECT TOP 1 ") + firstColumn("RecordExists", columns) +
           QStringLiteral(" FROM ") + table + QStringLiteral(" WITH (NOLOCK) ") +
           (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
}

QString tableHasRowsStatement(const QString& table, const QStringList& columns) {
    return QStringLiteral("SELECT TOP 1 ") + firstColumn("TableHasRows", columns) +
           QStringLiteral("  ") + QStringLiteral(" FROM ") + table +
           QStringLiteral(" WITH (NOLOCK) ");
}

QString lookupValuesStatement(const QString& table, const QStringList& keyColumns,
                              const TypedValues& keyValues, const QStringList& resultColumns) {
    return QStringLiteral("SET DATEFORMAT YMD \r\nSELECT TOP 1 ") + resultColumns.join(u',') +
           QStringLiteral(" FROM ") + table + QStringLiteral(" WITH (NOLOCK) WHERE ") +
           SqlCondition(keyColumns, keyValues);
}

bool RecordExists(const QString& table, const QStringList& columns, const TypedValues& values) {
    Query query(fmDataM().SrvConnection);
    openOn(query, recordExistsStatement(table, columns, values));
    return !query.isEmpty();
}

bool TableHasRows(const QString& table, const QStringList& columns) {
    Query query(fmDataM().SrvConnection);
    openOn(query, tableHasRowsStatement(table, columns));
    return !query.isEmpty();
}

void LookupValues(const QString& table, const QStringList& keyColumns, const TypedValues& keyValues,
                  const QStringList& resultColumns, QVariant& result) {
    Query query(fmDataM().SrvConnection);
    openOn(query, lookupValuesStatement(table, keyColumns, keyValues, resultColumns));
    if (query.isEmpty()) {
        result = QVariant();
    } else if (resultColumns.size() == 1) {
        result = query.field(0).value();
    } else {
        QVariantList values;
        for (int i = 0; i < query.fieldCount(); ++i) values.append(query.field(i).value());
        result = values;
    }
}

}  // namespace tresvia
