#include "data/sqlbuilders.h"

#include "data/sqlliterals.h"
#include "platform/error.h"

namespace tresvia {
namespace {

void requireSameLength(const char* routine, const QStringList& columns, const TypedValues& values) {
    if (columns.size() != values.size())
        throw Error(QStringLiteral("%1: %2 columnas y %3 valores")
                        .arg(QLatin1String(routine))
                        .arg(columns.size())
                        .arg(values.size()));
}

// The lists are built as "item, item, " and finished here, as the ERP does.
QString finished(const QString& list) {
    QString text = list.trimmed();
    while (text.endsWith(u',')) text.chop(1);
    return text;
}

QString insertStatement(const QString& table, const QString& columnList, const QString& valueList) {
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columnList +
           QStringLiteral(") VALUES (") + valueList + u')';
}

bool isEmptyValue(const TypedValue& value) {
    switch (value.kind()) {
    case TypedValue::Kind::Integer:
    case TypedValue::Kind::BigInteger:
        return value.integerValue() == 0;
    case TypedValue::Kind::Boolean:
        return !value.booleanValue();
    case TypedValue::Kind::Number:
        return value.numberValue() == 0;
    case TypedValue::Kind::Text:
        return value.textValue().trimmed().isEmpty();
    case TypedValue::Kind::DateTime:
        return value.dateTimeValue().isZero();
    case TypedValue::Kind::Character:
    case TypedValue::Kind::RawSql:
    case TypedValue::Kind::Other:
        break;
    }
    return false;
}

struct Accumulator {
    QString table;
    QString whereClause;
    QStringList columnNames;
    QString columns;
    QString values;
    QString assignments;
};

Accumulator& accumulator() {
    static Accumulator instance;
    return instance;
}

}  // namespace

QString SqlSelect(const QString& table, const QString& columns, const QString& condition) {
    QString statement = QStringLiteral("SELECT ") +
                        (columns.trimmed().isEmpty() ? QStringLiteral("*") : columns) +
                        QStringLiteral(" FROM ") + table + QStringLiteral(" WITH (NOLOCK)");
    if (const QString trimmed = condition.trimmed(); !trimmed.isEmpty())
        statement += QStringLiteral(" WHERE ") + trimmed;
    return statement;
}

QString SqlUpdate(const QString& table, const QString& assignments, const QString& condition) {
    QString statement =
        QStringLiteral("UPDATE ") + table + QStringLiteral(" WITH (ROWLOCK) SET ") + assignments;
    if (!condition.isEmpty()) statement += QStringLiteral(" WHERE ") + condition;
    return statement;
}

QString SqlDelete(const QString& table, const QString& condition) {
    QString statement = QStringLiteral("DELETE FROM ") + table;
    if (!condition.isEmpty()) statement += QStringLiteral(" WHERE ") + condition;
    return statement;
}

QString SqlInsert(const QString& table, const QStringList& columns, const TypedValues& values) {
    requireSameLength("SqlInsert", columns, values);
    QString columnList;
    QString valueList;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        columnList += u'[' + columns.at(i) + QStringLiteral("], ");
        valueList += SqlLiteral(values.at(i)) + QStringLiteral(", ");
    }
    return insertStatement(table, finished(columnList), finished(valueList));
}

QString SqlInsertIfMissing(const QString& table, const QStringList& columns,
                           const TypedValues& values) {
    return QStringLiteral("IF NOT EXISTS(") +
           SqlSelect(table, QStringLiteral("*"), SqlCondition(columns, values)) +
           QStringLiteral(") \r\n") + SqlInsert(table, columns, values);
}

void BeginStatement(const QString& table, const QString& whereClause) {
    accumulator() = Accumulator{table, whereClause, {}, {}, {}, {}};
}

void AddColumns(const QStringList& columns, const TypedValues& values) {
    requireSameLength("AddColumns", columns, values);
    Accumulator& statement = accumulator();
    const bool isInsert = statement.whereClause.isEmpty();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (isInsert && isEmptyValue(values.at(i))) continue;
        statement.columnNames << columns.at(i);
        const QString column = u'[' + columns.at(i) + u']';
        const QString literal = SqlLiteral(values.at(i));
        statement.columns += column + QStringLiteral(", ");
        statement.values += literal + QStringLiteral(", ");
        statement.assignments += column + u'=' + literal + QStringLiteral(", ");
    }
}

QString EndStatement() {
    const Accumulator& statement = accumulator();
    const QString columns = finished(statement.columns);
    const QString values = finished(statement.values);
    if (columns.isEmpty() || values.isEmpty()) return {};
    if (statement.whereClause.isEmpty()) return insertStatement(statement.table, columns, values);
    return SqlUpdate(statement.table, finished(statement.assignments), statement.whereClause);
}

QStringList StatementColumns() { return accumulator().columnNames; }

}  // namespace tresvia
