// Amounts typed into the master files' number boxes. A box filled to its last character with
// digits and no decimal separator is read as having its last two digits as decimals: a person
// who types fifteen digits into a fifteen-character box meant cents, not a larger amount.
#pragma once

#include <QString>

namespace tresvia {

// The text with "," put before its last two characters when it
// holds no "," or "." and is maxLength characters long; otherwise the text unchanged.
QString WithImpliedDecimals(const QString& text, int maxLength);

}  // namespace tresvia
