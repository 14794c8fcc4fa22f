// The statement behind the statistics grids of the master-file forms: one key's rows of a
// monthly period table from a first period on, then a TOTAL row and a PROMEDIO row.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

// A statistic column is a plain column name (Credito) or "(expression) AS alias"
// ((Credito+Contado) AS TOTALVENTA). Builds the text only.
QString PeriodStatistics(const QString& table, const QString& keyColumn, const QString& keyValue,
                         const QString& firstPeriod, const QStringList& statisticColumns);

}  // namespace tresvia
