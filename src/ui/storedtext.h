// A box shows a stored text whole. A box's typing limit is what a person may type into a new
// value; a text stored longer (by another program, or before the limit was set) is shown with
// the limit widened to fit it, so that saving the record after an unrelated edit writes it back
// as it was instead of cut to the limit.
#pragma once

#include <QString>

class QLineEdit;

namespace tresvia {

// Shows the text in the box, the box's limit widened to the text's length when it is longer;
// an empty text brings the limit back to the typing limit.
void ShowStoredText(QLineEdit* edit, const QString& text);

}  // namespace tresvia
