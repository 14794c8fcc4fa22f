// The program's command line: run the service (under systemd, or in the foreground with
// --console), or register or remove it. The install switches are also accepted in the
// spellings Windows service programs take: INSTALL, UNINSTALL and SILENT, in any case, with or
// without a leading "/" or "-".
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

struct ServiceCommandLine {
    enum class Action { Run, Install, Uninstall };
    Action action = Action::Run;
    bool console = false;
    // Stop once a pass finds nothing to do, as a stop request would: flushes the queue.
    bool drain = false;
    bool silent = false;
    QString baseFolder;     // empty: the default base folder
    QString unitDirectory;  // empty: the system's unit folder
    QString program;        // the program the unit starts; empty: this one
};

// The arguments without the program name. Throws Error naming what is wrong.
ServiceCommandLine parseServiceCommandLine(const QStringList& arguments);

// What the program prints after a mistake on its command line.
QString serviceUsage(const QString& program);

}  // namespace tresvia
