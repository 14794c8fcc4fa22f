// The "Estadísticas" page of the clients, vendors and suppliers files: a key's monthly rows
// followed by a TOTAL and a PROMEDIO row, as the period statistics query returns them. Months
// read "mar-24"; the total row is painted money green and the average row cream; the text is
// grey while the record is not being edited.
#pragma once

#include "data/query.h"
#include "lookups/lookupgrid.h"

#include <functional>

namespace tresvia {

// "202403" gives the short month name, "-" and the two-digit year ("mar-24"); any other text
// (TOTAL, PROMEDIO) stays as it is.
QString StatisticsPeriodText(const QString& period);

// The grid's rows, built before the grid that shows them.
struct StatisticsRows {
    StatisticsRows();
    Query rows_;
};

class StatisticsGrid : private StatisticsRows, public QueryGrid {
public:
    // The period column comes first; the others are the statistic columns.
    StatisticsGrid(const std::vector<GridColumn>& statisticColumns, QWidget* parent);

    Query& rows() { return rows_; }
    // Opens the statistics of the key from the period on; the columns are those of the query
    // (expressions with their alias).
    void open(const QString& table, const QString& keyColumn, const QString& key, const QString& firstPeriod,
              const QStringList& statisticColumns);
    void close();

    // Whether the text is grey (the record is not being edited).
    std::function<bool()> greyed;
};

// The first period of the statistics pages: the working date less 360 days, as "YYYYMM".
QString StatisticsFirstPeriod();

}  // namespace tresvia
