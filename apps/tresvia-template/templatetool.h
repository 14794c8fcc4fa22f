// The commands of tresvia-template, apart from the process around them so that tests can run
// them: each writes what it has to say to the streams given and returns the exit status.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace tresvia {

// arguments: --ini PATH/CONTROL.INI followed by one command:
//   list | put NAME FILE | get NAME FILE | render NAME OUT.pdf [FIELD=VALUE ...]
int runTemplateTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace tresvia
