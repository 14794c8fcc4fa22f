// The fiscal identifier register DBTHIRD: which client, vendor or supplier holds an identity
// document. A row is keyed by the kind of party (1 supplier, 2 client, 3 vendor) and the
// identifier reduced to its letters and digits, so J-12345678-9 and J123456789 are one.
#pragma once

#include <QString>

namespace tresvia {

// Whether the record `code` of that kind may use the identifier: true when nobody holds it or
// the record itself does. Otherwise, with showMessage, "Identificador ya está asignado" shows as
// an error. Database errors reach the caller.
bool CheckFiscalId(bool showMessage, int kind, const QString& code, const QString& identifier);

// Brings the register in line after the record was saved: the previous identifier's row goes
// when it changed, and the new identifier's row is created or updated to point at the record.
// A failed batch is captured by ExecuteCommand and reaches the caller as CommandFailed.
void SaveFiscalId(int kind, const QString& code, const QString& previousIdentifier, const QString& newIdentifier);

// The batch SaveFiscalId runs; empty when there is nothing to do.
QString fiscalIdBatch(int kind, const QString& code, const QString& previousIdentifier, const QString& newIdentifier);

}  // namespace tresvia
