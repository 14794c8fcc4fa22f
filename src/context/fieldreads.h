// Typed reads of a field of the current row that treat a null as zero or empty, as the forms
// expect of columns the ERP leaves unset.
#pragma once

#include "data/erpdatetime.h"

#include <QString>

namespace tresvia {

class Query;

double FieldNumber(const Query& query, const QString& fieldName);
int FieldInteger(const Query& query, const QString& fieldName);
QString FieldText(const Query& query, const QString& fieldName);  // trimmed
ErpDateTime FieldDate(const Query& query, const QString& fieldName);

}  // namespace tresvia
