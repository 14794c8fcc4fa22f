// Typed reads of a field of the current row that treat a null as zero or empty, as the forms
// expect of columns the ERP leaves unset; a tolerant write of a field; opening tables.
#pragma once

#include "data/erpdatetime.h"

#include <QString>

namespace tresvia {

class Query;
class Table;

double FieldNumber(const Query& query, const QString& fieldName);
int FieldInteger(const Query& query, const QString& fieldName);
QString FieldText(const Query& query, const QString& fieldName);  // trimmed
ErpDateTime FieldDate(const Query& query, const QString& fieldName);

// Assigns the text to the field of the current row, converted to the kind of value the field
// holds (a number, a date, text). When that fails for any reason (no such field or row, text
// that is no number or date) an empty text is assigned instead, which a number or date field
// holds as null; when even that cannot be assigned nothing changes. Never throws.
void SetFieldText(Query& query, const QString& fieldName, const QString& text);

// Closes the table and opens it again, so it shows the rows as they are now.
void ReopenTable(Table& table);
void OpenTable(Table& table);

}  // namespace tresvia
