/*
 * Builds the text of a three-part UNION over one key's rows. Part 1 lists the period rows as they
 * are, part 2 applies SUM and part 3 applies AVG to the same statistic columns. aggregated() turns
 * each column into the argument text that follows "SUM(" or "AVG(". The key and the first period
 * are written as text literals.
 */
#include "data/periodstatistics.h"

#include "data/sqlliterals.h"

namespace tresvia {
namespace {

// "(Credito+Contado) AS TOTALVENTA" gives "Credito+Contado)": the expression's own closing
// parenthesis then closes the aggregate and the alias is dropped.
QString aggregated(const QString& column) {
    // The test uppercases the column first, so " as " in any case counts as an alias. A plain
    // column such as Credito gets only the closing parenthesis, which gives SUM(Credito).
    if (!column.toUpper().contains(QLatin1String(" AS "))) return column + u')';
    const qsizetype close = column.indexOf(u')');
    return close < 0 ? QString() : column.mid(1, close);
}

}  // namespace

QString PeriodStatistics(const QString& table, const QString& keyColumn, const QString& keyValue,
                         const QString& firstPeriod, const QStringList& statisticColumns) {
    QString columns;
    QString sums;
    QString averages;
    // The three lists stay parallel, so each part of the UNION has the same number of columns in
    // the same order.
    for (const QString& column : statisticColumns) {
        columns += u',' + column;
        sums += QStringLiteral(",SUM(") + aggregated(column);
        averages += QStringLiteral(",AVG(") + aggregated(column);
    }
    // The same condition and period literal are used in all three parts, so the totals and
    // averages cover exactly the rows listed in part 1.
    const QString condition = SqlCondition({keyColumn}, {TypedValue::text(keyValue)});
    const QString period = SqlLiteral(TypedValue::text(firstPeriod));
    // TIPO 1, 2 and 3 makes the ORDER BY put the period rows first, then TOTAL, then PROMEDIO. In
    // parts 2 and 3, the labels 'TOTAL' and 'PROMEDIO' take the place of the PERIODO column. Each
    // part groups by the key column.
    return QStringLiteral("SELECT 1 AS TIPO,") + keyColumn + QStringLiteral(",PERIODO") + columns + u'\r' +
           QStringLiteral("  FROM ") + table + QStringLiteral(" WITH (NOLOCK) \r") +
           QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND \r") +
           QStringLiteral("       PERIODO>=") + period + QStringLiteral(" \r") +
           QStringLiteral("UNION \r") +
           QStringLiteral(" (SELECT 2, ") + keyColumn + QStringLiteral(",'TOTAL'") + sums + u'\r' +
           QStringLiteral("    FROM ") + table + QStringLiteral(" WITH (NOLOCK) \r") +
           QStringLiteral("   WHERE ") + condition + QStringLiteral(" AND ") +
           QStringLiteral("         PERIODO>=") + period + u' ' + QStringLiteral("  GROUP BY ") +
           keyColumn + QStringLiteral(")\r") +
           QStringLiteral("UNION \r") +
           QStringLiteral(" (SELECT 3, ") + keyColumn + QStringLiteral(",'PROMEDIO'") + averages + u'\r' +
           QStringLiteral("    FROM ") + table + QStringLiteral(" WITH (NOLOCK) \r") +
           QStringLiteral("   WHERE ") + condition + QStringLiteral(" AND ") +
           QStringLiteral("        PERIODO>=") + period + u' ' + QStringLiteral("  GROUP BY ") +
           keyColumn + QStringLiteral(") \r") +
           QStringLiteral("ORDER BY TIPO, PERIODO");
}

}  // namespace tresvia
