// Code fields take upper case only: what is typed or pasted turns upper case as it arrives.
#pragma once

class QLineEdit;

namespace tresvia {

void setUpperCase(QLineEdit* edit);

}  // namespace tresvia
