// The statement batch of an aging request: it copies the open receivables of the selected
// clients into a temporary table with their balance as of the cut-off date, spreads each
// balance over the age columns, returns the report's rows and drops its temporary tables.
#pragma once

#include "aging/agingparameters.h"
#include "data/erpdatetime.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tresvia {

// The facts outside the parameters that the batch depends on.
struct AgingStation {
    QString name;             // tags this station's rows in the temporary table
    ErpDateTime workingDate;  // a cut-off date before its day makes the batch historical
};

// The computer's name as the system reports it, cut to the 15 characters of a station name.
QString AgingStationName();
// This computer's name and the context's working date.
AgingStation CurrentAgingStation();

// The end of the cut-off day as a date-time literal ("'2008-07-01 23:59:59.998'"; "NULL"
// without a date): documents issued later are not selected.
QString AgingCutOffLiteral(const QDate& cutOffDate);

// A cut-off date before the working day: balances are taken back to the cut-off date from the
// payments applied after it.
bool IsHistoricalAging(const QDate& cutOffDate, const ErpDateTime& workingDate);

// The batch's lines, in order; detail level, accounts, sort order, boundaries and print flags
// come from the parameters. Throws Error when a boundary is not a whole number.
QStringList AgingQueryLines(const AgingParameters& parameters, const QString& filterClause,
                            const AgingStation& station);
// The lines joined, each ended by CR LF.
QString BuildAgingQuery(const AgingParameters& parameters, const QString& filterClause,
                        const AgingStation& station);

}  // namespace tresvia
