// The operator's side of the mail queue DOCUMENTOSEMAIL: how many rows wait, went out or failed,
// which rows match a filter, and rows put back to pending ("A") so that the service mails them
// again. Whatever the operator typed reaches SQL only as a literal of the data library.
#pragma once

#include "data/query.h"
#include "queue/failurereasons.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tresvia {

class Connection;

// Rows by status, type and the day they were queued (FECHA, both days included). An empty or
// null member does not filter; rows without FECHA match no period.
struct QueueFilter {
    QString status;  // "A", "B" or "C"
    QString type;    // TIPODOC as stored: "E", "LP", "AV", ...
    QDate from;
    QDate to;
};

// One row as read; NULL columns read as empty text, a NULL FECHA as a null date-time.
struct QueueRow {
    int identifier = 0;  // CORRELATIVO
    QDateTime queuedAt;  // FECHA, the server's wall-clock time
    QString type;
    QString number;
    QString status;
};

struct QueueCount {
    QString status;
    QString type;
    int rows = 0;
};

struct QueueStatus {
    QList<QueueCount> counts;  // by status, then type
    // The pending row the service takes next, and how long it has waited by the server's clock
    // (unknown when the row has no FECHA).
    std::optional<QueueRow> oldestPending;
    std::optional<qint64> oldestPendingSeconds;
    // The reason recorded last, of a row that failed or waits for a retry.
    std::optional<FailureReason> latestFailure;
    // Whether the queue has an index led by ESTATUS, without which every look for pending rows
    // reads the whole history.
    bool statusIndex = false;
};

// Rows back to pending: those named by number, or every failed ("C") row of a period (and
// type). A row named by number goes back only when it failed, or when it was sent ("B") and
// the operator asked for that too. A failed row whose message may have gone out all the same
// (its reason says so, uncertaindelivery.h) stays failed unless the operator asked for those too.
struct RequeueRequest {
    QList<int> identifiers;  // empty: the failed rows of the period
    QueueFilter period;      // its type and days; its status is always "C"
    bool includeSent = false;
    bool includeUnconfirmed = false;
};

// The rows as they were before the change (or, in a dry run, as they are), and the numbers
// asked for that name no row.
struct RequeueOutcome {
    QList<QueueRow> rows;
    QList<int> missing;
    // The failed rows among them whose message may have gone out, with the reason that says so,
    // as the batch read it under its lock.
    QMap<int, QString> unconfirmed;
};

// The WHERE condition of the filter (without "WHERE"); empty when it filters nothing. Its
// dates are 'YYYY-MM-DD' literals, which need SET DATEFORMAT YMD before the statement.
QString queueFilterCondition(const QueueFilter& filter);

// The current row of a query over CORRELATIVO, FECHA, TIPODOC, NUMEROD and ESTATUS.
QueueRow readQueueRow(const Query& query);

// The rows waiting ("A") among the counts.
int pendingRows(const QueueStatus& status);

// Whether the request sets this row of its outcome back to pending.
bool requeues(const RequeueRequest& request, const RequeueOutcome& outcome, const QueueRow& row);
// Whether it keeps this failed row failed only because its message may have gone out.
bool holdsBack(const RequeueRequest& request, const RequeueOutcome& outcome, const QueueRow& row);

// Whether the database has the queue table, which the service creates when it starts: one
// row, CANTIDAD 0 when it has not. The same for another of the service's tables.
QString queueTableExistsStatement();
QString tableExistsStatement(const QString& table);

// The statements, as they are sent. The requeue batch reads the rows it is going to change,
// and the reasons that hold some of them back, under an update lock, and changes them, and
// drops their failure reasons, in the same transaction, so that what it reports is exactly
// what it changed, whatever the service does meanwhile.
QStringList queueStatusStatements();
QString queueListStatement(const QueueFilter& filter);
QString requeueStatement(const RequeueRequest& request);
// What a dry run runs instead: the same reading, without locking or changing anything.
QString requeuePreviewStatement(const RequeueRequest& request);

class QueueAdmin {
public:
    explicit QueueAdmin(Connection& connection);

    bool tableExists();
    QueueStatus status();
    QList<QueueRow> list(const QueueFilter& filter);
    // The rows of these numbers as they are now, in queue order; numbers without a row are left out.
    QList<QueueRow> find(const QList<int>& identifiers);
    RequeueOutcome requeue(const RequeueRequest& request, bool dryRun);
    // Why the rows failed, by row; rows without a reason are left out.
    QMap<int, FailureReason> failureReasons(const QList<QueueRow>& rows);

private:
    QList<QueueRow> rows(const QString& statement);

    Query query_;
};

}  // namespace tresvia
