/*
 * Turns the aging parameters into a request that is ready to print, and runs its batch.
 * PrepareAgingRequest fills each part in turn: the filter's clause feeds the batch, and the
 * filter's summary feeds the titles. RunAgingQuery opens the batch on a query, and when the
 * database throws, it drops the batch's temporary tables on that query's connection before
 * rethrowing. The service path starts from the form's defaults, changes only the salesperson and
 * the detail level, and takes the station, company and working date from the shared context.
 */
#include "aging/agingrequest.h"

#include "context/contextglobals.h"
#include "data/databaseerror.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/queryopener.h"

#include <QLocale>

namespace tresvia {

namespace {

// Drops what a cut-short batch may have left; a table that is not there is no error worth
// reporting over the one that stopped the batch.
void dropLeftovers(Connection& connection) {
    // Each table gets its own try, so a failed drop of the first still lets the second be dropped;
    // the OBJECT_ID guard skips a table the session does not have.
    for (const char* table : {"#TMP_ANALVENCLIE", "#PAGOS"}) {
        try {
            Query drop(connection);
            drop.setSql(QStringLiteral("IF OBJECT_ID('tempdb..%1') IS NOT NULL drop table %1")
                            .arg(QLatin1String(table)));
            drop.execSql();
        } catch (const DatabaseError&) {
        }
    }
}

}  // namespace

AgingTitles BuildAgingTitles(const AgingParameters& p, const QString& filterSummary,
                             const RegIdEmpresa& company) {
    AgingTitles titles;
    // When only toClient is given, subtitle1 starts with the three blanks before "Hasta"; with "A"
    // and "B" it reads "Desde Cliente : A   Hasta Cliente : B".
    if (!p.fromClient.isEmpty())
        titles.subtitle1 = QStringLiteral("Desde Cliente : ") + p.fromClient;
    if (!p.toClient.isEmpty())
        titles.subtitle1 += QStringLiteral("   Hasta Cliente : ") + p.toClient;
    titles.subtitle2 = QStringLiteral("Análisis de cuentas ") + AgingAccountsText(p.accounts) +
                       QStringLiteral(" al ") + QLocale().toString(p.cutOffDate, QLocale::ShortFormat);
    titles.filterSummary = filterSummary;
    titles.companyName = company.companyName;
    titles.addressLine1 = company.addressLine1;
    titles.addressLine2 = company.addressLine2;
    titles.fiscalIdentifier = QStringLiteral("ID Fiscal: ") + company.fiscalIdentifier;
    return titles;
}

AgingRequest PrepareAgingRequest(const AgingParameters& parameters, const AgingStation& station,
                                 const OperationDescriptionLookup& operationDescription,
                                 const RegIdEmpresa& company) {
    AgingRequest request;
    request.parameters = parameters;
    request.cutOffLiteral = AgingCutOffLiteral(parameters.cutOffDate);
    request.headers = AgingHeaders(parameters);
    // The filter must come before the batch, which embeds its clause, and before the titles, which
    // show its summary.
    request.filter = BuildAgingFilter(parameters, operationDescription);
    request.batch = BuildAgingQuery(parameters, request.filter.clause, station);
    request.columns = ArrangeColumns(parameters.detail, parameters.printed);
    request.titles = BuildAgingTitles(parameters, request.filter.summary, company);
    return request;
}

bool RunAgingQuery(Query& query, const AgingRequest& request) {
    // A query left open by an earlier request is closed before the batch is set on it.
    CloseQuery(query);
    try {
        return OpenQuery(query, request.batch);
    } catch (const DatabaseError&) {
        // Only DatabaseError triggers the cleanup; the bare throw passes the original error on
        // unchanged.
        dropLeftovers(query.connection());
        throw;
    }
}

AgingParameters ServiceAgingParameters(const QString& salesperson, const QDate& workingDay) {
    AgingParameters parameters = DefaultAgingParameters(workingDay);
    parameters.salesperson = salesperson;
    return parameters;
}

AgingRequest ServiceAgingRequest(const QString& salesperson, AgingDetail detail) {
    const ContextGlobals& context = contextGlobals();
    // The date is read at call time, so a working date set in the context just before the call
    // decides the cut-off.
    AgingParameters parameters = ServiceAgingParameters(salesperson, context.workingDate.date());
    parameters.detail = detail;
    // No operation type is set on this road; the lookup is there for completeness of the
    // selection only.
    return PrepareAgingRequest(
        parameters, CurrentAgingStation(),
        [](const QString& code) { return LookUpOperationDescription(fmDataM().QryServer, code); },
        context.company);
}

}  // namespace tresvia
