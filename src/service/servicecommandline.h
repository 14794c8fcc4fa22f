// The program's command line: run the service (under the system's service manager, or in the
// foreground with --console), register or remove it, keep one of its secrets in the system's
// store (--store-credential), or run one of the operator's queue commands (status, list,
// requeue) on the database of its settings. The install switches are also accepted in the
// spellings Windows service programs take: INSTALL, UNINSTALL and SILENT, in any case, with or
// without a leading "/" or "-".
#pragma once

#include "service/queuecommand.h"

#include <QString>
#include <QStringList>

namespace tresvia {

struct ServiceCommandLine {
    // Help: print the usage and end, whatever else the command line holds.
    enum class Action { Run, Install, Uninstall, Queue, StoreCredential, Help };
    Action action = Action::Run;
    bool console = false;
    // Stop once a pass finds nothing to do, as a stop request would: flushes the queue.
    bool drain = false;
    bool silent = false;
    QString baseFolder;     // empty: the default base folder
    QString unitDirectory;  // empty: the system's unit folder
    QString program;        // the program the unit starts; empty: this one
    QueueCommand queue;     // Action::Queue
    QString credential;     // Action::StoreCredential: PASS, CLAVE, OAUTH2_SECRETO or OAUTH2_REFRESCO
};

// The arguments without the program name. Throws Error naming what is wrong, also for a value
// that could never be right (an unknown status, a date that does not exist, a row number that
// is no number), so that no statement is sent for it.
ServiceCommandLine parseServiceCommandLine(const QStringList& arguments);

// What the program prints after a mistake on its command line.
QString serviceUsage(const QString& program);

}  // namespace tresvia
