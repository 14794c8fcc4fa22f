// The checks of the forms' code fields: a code typed into an edit box is looked up in its table
// and its description shown in the label beside the box; a code that is not there, or no
// longer active, gives way to the text the box had before.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace tresvia {

// " " + the Descrip of the first row whose key column equals the code, or nothing when the code
// is empty or has no row.
void ShowCodeDescription(const QString& table, const QString& code, const QString& keyColumn, QLabel* label);

// Checks the box's trimmed text against the table: unchanged from `previousText`, nothing
// happens; empty, the label is cleared; found among the active rows, the label shows " " + its
// description; else the previous text comes back and the label keeps what it showed. Tables
// without an active flag (SAESTA, SSUSRS, SAFALO) accept every row. With a module other than 0,
// a change while the module's parameter is active in the parameter memory needs an
// authorization (context/authorization.h); a refusal brings the previous text back. Database
// errors reach the caller.
void ValidateCodeEdit(const QString& table, QLineEdit* edit, QLabel* label, int parameter, int module,
                      const QString& previousText, const QString& keyColumn);

}  // namespace tresvia
