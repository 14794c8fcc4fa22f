// The text Windows gives for one of its error codes, in the system's language.
#pragma once

#include <QString>

namespace tresvia {

QString systemErrorText(unsigned long code);
// The same for the calling thread's last error.
QString lastSystemErrorText();

}  // namespace tresvia
