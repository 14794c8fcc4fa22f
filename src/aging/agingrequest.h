// One aging request made ready to print: the captions, the selection, the batch and the
// placement of the columns, prepared in the order the print button works, then the batch run.
// The form and the service both go through here; the layouts print from the result.
#pragma once

#include "aging/agingcolumns.h"
#include "aging/agingfilter.h"
#include "aging/agingparameters.h"
#include "aging/agingquery.h"

#include <QString>

namespace tresvia {

class Query;
struct RegIdEmpresa;

// The texts of the page header; the same for both layouts.
struct AgingTitles {
    QString subtitle1;  // "Desde Cliente : A   Hasta Cliente : B", or empty
    QString subtitle2;  // "Análisis de cuentas Vencidas al " and the cut-off date
    QString filterSummary;
    QString companyName;
    QString addressLine1;
    QString addressLine2;
    QString fiscalIdentifier;  // "ID Fiscal: " and the company's identifier
};
AgingTitles BuildAgingTitles(const AgingParameters& parameters, const QString& filterSummary,
                             const RegIdEmpresa& company);

struct AgingRequest {
    AgingParameters parameters;
    QString cutOffLiteral;
    AgingColumnHeaders headers;
    AgingFilter filter;
    QString batch;
    AgingColumnArrangement columns;  // of the layout the detail level chooses
    AgingTitles titles;
};

// Cut-off literal, headers, selection, batch and column placement, in this order: a boundary
// that is not a whole number throws Error before anything reaches the database.
AgingRequest PrepareAgingRequest(const AgingParameters& parameters, const AgingStation& station,
                                 const OperationDescriptionLookup& operationDescription,
                                 const RegIdEmpresa& company);

// Closes the query, clears its text and runs the batch on it; true when rows came back.
// Database errors reach the caller. A batch cut short (a time-out, say) can leave its
// temporary tables on the session, where they would make every later request on the same
// connection fail, so they are dropped before the error is passed on.
bool RunAgingQuery(Query& query, const AgingRequest& request);

// What the service asks for: the form's defaults with the salesperson code written in
// unchanged (no check runs, so its description stays empty).
AgingParameters ServiceAgingParameters(const QString& salesperson, const QDate& workingDay);

// The service's request for one salesperson, with this computer's name and the context's
// working date and company. The service prints the detailed layout; the summary one is there
// for programs that show both.
AgingRequest ServiceAgingRequest(const QString& salesperson, AgingDetail detail = AgingDetail::Detailed);

}  // namespace tresvia
