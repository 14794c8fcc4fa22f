// Puts a picked code into an edit box as if it had been typed, so that the box's enter, change
// and exit handling (its code check above all) runs as it would for a person.
#pragma once

#include <QString>

class QLineEdit;

namespace tresvia {

// An empty text, or a disabled box, changes nothing.
void PushEditText(QLineEdit* edit, const QString& text);

}  // namespace tresvia
