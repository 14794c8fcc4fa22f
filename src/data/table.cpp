#include "data/table.h"

namespace tresvia {

Table::Table(Connection& connection, QString tableName, QString indexFieldNames)
    : Query(connection), tableName_(std::move(tableName)), indexFieldNames_(std::move(indexFieldNames)) {
    setSql(selectStatement(tableName_, indexFieldNames_));
}

QString Table::selectStatement(const QString& tableName, const QString& indexFieldNames) {
    QString statement = QStringLiteral("SELECT * FROM ") + tableName + QStringLiteral(" WITH (NOLOCK)");
    const QStringList fields = indexFieldNames.split(u';', Qt::SkipEmptyParts);
    if (!fields.isEmpty()) statement += QStringLiteral(" ORDER BY ") + fields.join(u',');
    return statement;
}

}  // namespace tresvia
