// Code fields take upper case only: what is typed or pasted turns upper case as it arrives.
// A record's own code takes fewer characters still: a blank, a quote or a "%" in a key would
// break the statements and searches that quote it, whether it was typed or pasted.
#pragma once

class QLineEdit;

namespace tresvia {

void setUpperCase(QLineEdit* edit);
// Upper case, and only letters, digits, "-", "." and "_": anything else typed or pasted is left
// out.
void setCodeCharacters(QLineEdit* edit);

}  // namespace tresvia
