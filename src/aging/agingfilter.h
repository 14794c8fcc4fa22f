// The client and document selection of an aging request: the condition that goes into the
// batch and the one-line summary of it printed under the report's title.
#pragma once

#include "aging/agingparameters.h"

#include <QString>
#include <functional>

namespace tresvia {

class Query;

struct AgingFilter {
    QString clause;   // without a trailing "and"; empty when nothing is selected
    QString summary;  // "Vendedor: 01 - Cuentas: Vencidas - Det. de Cuentas: Detalladas"
};

// Gives the description of an operation type for the summary.
using OperationDescriptionLookup = std::function<QString(const QString& operationType)>;

// The lookup is asked only when an operation type is set.
AgingFilter BuildAgingFilter(const AgingParameters& parameters,
                             const OperationDescriptionLookup& operationDescription);

// "SELECT DESCRIP FROM SAOPER WHERE CODOPER=" and the code as a literal.
QString OperationDescriptionStatement(const QString& operationType);
// Runs that statement on the given work query: the first column of the first row, or empty.
QString LookUpOperationDescription(Query& query, const QString& operationType);

}  // namespace tresvia
