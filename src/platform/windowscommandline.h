// A program and its arguments as one Windows command line, the form the service control
// manager keeps: each argument comes back whole through CommandLineToArgvW, blanks, quotes and
// trailing backslashes included.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

QString windowsCommandLine(const QStringList& arguments);

}  // namespace tresvia
