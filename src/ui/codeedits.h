// The checks of the forms' code fields: a code typed into an edit box is looked up in its table
// and its description shown in the label beside the box; a code that is not there, or no
// longer active, gives way to the text the box had before.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;

namespace tresvia {

// " " + the Descrip of the first row whose key column equals the code, or nothing when the code
// is empty or has no row.
void ShowCodeDescription(const QString& table, const QString& code, const QString& keyColumn, QLabel* label);

// Checks the box's trimmed text against the table: unchanged from `previousText`, nothing
// happens; empty, the label is cleared; found among the active rows, the label shows " " + its
// description; else the previous text comes back and the label keeps what it showed. Tables
// without an active flag (SAESTA, SSUSRS, SAFALO) accept every row. With a module other than 0
// a change may first need an authorization for the parameter (see below); a refusal brings
// the previous text back. Database errors reach the caller.
void ValidateCodeEdit(const QString& table, QLineEdit* edit, QLabel* label, int parameter, int module,
                      const QString& previousText, const QString& keyColumn);

// Whether a guarded code field may change: true when the module's parameter is not active, or
// when it is and another user authorized the change. The parameter store and the authorization
// dialog install it; until then no parameter counts as active and nothing is refused.
using CodeChangeAuthorization = std::function<bool(int module, int parameter)>;
// Returns the one it replaces; an empty function brings back the default.
CodeChangeAuthorization setCodeChangeAuthorization(CodeChangeAuthorization authorization);

}  // namespace tresvia
