// The operator commands of the service program: status, list and requeue over the queue of
// the database that the service's own CONTROL.INI names, reached as the service reaches it.
#pragma once

#include "service/queueadmin.h"

#include <QString>
#include <QTextStream>

namespace tresvia {

class Connection;

struct QueueCommand {
    enum class Kind { Status, List, Requeue };
    Kind kind = Kind::Status;
    QueueFilter filter;      // list
    RequeueRequest requeue;  // requeue
    // Prints the statements the command would run and changes nothing: status and list run
    // nothing at all, requeue reads the rows it would change.
    bool dryRun = false;
    // status and list also print the statements they run; requeue always does, as the record
    // of what it changed.
    bool verbose = false;
};

// Exit statuses: 0 done; 1 not done, or not all of it (the settings or the database failed, a
// row named was not put back). A mistake on the command line is the program's 2.
int runQueueCommand(const QueueCommand& command, const QString& iniPath, Connection& connection, QTextStream& out,
                    QTextStream& err);

}  // namespace tresvia
