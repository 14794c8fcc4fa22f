// The operator commands of the service program: status, list, requeue, add-index and purge
// over the queue of the database that the service's own CONTROL.INI names, reached as the
// service reaches it.
#pragma once

#include "service/queueadmin.h"

#include <QString>
#include <QTextStream>

namespace tresvia {

class Connection;

struct QueueCommand {
    enum class Kind { Status, List, Requeue, AddIndex, Purge };
    Kind kind = Kind::Status;
    QueueFilter filter;      // list
    RequeueRequest requeue;  // requeue
    int purgeDays = 0;       // purge: rows sent longer ago than this go
    // Prints the statements the command would run and changes nothing: status and list run
    // nothing at all, requeue and purge read the rows they would change, add-index looks for
    // the index.
    bool dryRun = false;
    // status and list also print the statements they run; requeue always does, as the record
    // of what it changed.
    bool verbose = false;
};

// The line of status about the pending row the service takes next: "Pendiente más antigua:
// fila 1043 (E 00000733), en cola desde ... (hace 4 min 10 s)", or "No hay filas pendientes".
QString oldestPendingText(const QueueStatus& status);

// What requeue tells of its outcome: each row named or found with what became of it, then the
// count, and the rows held back because their message may have gone out.
struct RequeueReport {
    QStringList lines;
    // False when a row named was not put back and is not pending already, for another reason
    // than that.
    bool complete = true;
    qsizetype heldBack = 0;
};
RequeueReport requeueReport(const RequeueRequest& request, const RequeueOutcome& outcome, bool dryRun);

// Exit statuses: 0 done; 1 not done, or not all of it (the settings or the database failed, a
// row named was not put back); 3 done but for rows held back because their message may have
// gone out (--include-unconfirmed sends them). A mistake on the command line is the program's 2.
inline constexpr int kRowsHeldBack = 3;
int runQueueCommand(const QueueCommand& command, const QString& iniPath, Connection& connection, QTextStream& out,
                    QTextStream& err);

}  // namespace tresvia
