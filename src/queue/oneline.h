// Text that a peer wrote (a mail server's reply, a token endpoint's error) made into one line
// before it reaches a log, a status line or a stored reason: a line break in it would start a
// line that the service never wrote.
#pragma once

#include <QString>

namespace tresvia {

// Control characters and line breaks become blanks; runs of blanks, one.
QString OneLine(const QString& text);

}  // namespace tresvia
