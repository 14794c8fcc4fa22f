#include "service/queueadmin.h"

#include "data/querystatement.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "data/transaction.h"
#include "platform/error.h"
#include "queue/failurereasons.h"
#include "service/queuetables.h"

#include <algorithm>

namespace tresvia {
namespace {

const QString kTable = QStringLiteral("DOCUMENTOSEMAIL");
const QString kRowColumns = QStringLiteral("CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS");
const QString kFailed = QStringLiteral("C");
const QString kSent = QStringLiteral("B");

QString literal(const QString& text) { return SqlLiteral(TypedValue::text(text)); }

QString identifierList(const QList<int>& identifiers) {
    QStringList numbers;
    for (int identifier : identifiers) numbers << SqlLiteral(TypedValue::integer(identifier));
    return QStringLiteral("CORRELATIVO IN (") + numbers.join(u',') + u')';
}

bool hasPeriod(const QueueFilter& filter) { return filter.from.isValid() || filter.to.isValid(); }

// Wall-clock fields as they came from the server, compared as such: no time zone of this
// machine moves them.
QDateTime wallClock(const Field& field) {
    if (field.isNull()) return {};
    const ErpDateTime value = field.asDateTime();
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

}  // namespace

// FECHA is a datetime: the last day of a period runs up to its last instant, which the
// end-of-day literal gives in SQL Server's precision.
QString queueFilterCondition(const QueueFilter& filter) {
    QStringList columns;
    TypedValues values;
    if (!filter.status.isEmpty()) {
        columns << QStringLiteral("ESTATUS");
        values << TypedValue::text(filter.status);
    }
    if (!filter.type.isEmpty()) {
        columns << QStringLiteral("TIPODOC");
        values << TypedValue::text(filter.type);
    }
    QStringList terms;
    if (!columns.isEmpty()) terms << SqlCondition(columns, values);
    if (filter.from.isValid())
        terms << QStringLiteral("(FECHA>=") + SqlDate(ErpDateTime::fromDate(filter.from)) + u')';
    if (filter.to.isValid())
        terms << QStringLiteral("(FECHA<=") +
                     SqlDateTime(SqlDateTimeMode::EndOfDay, ErpDateTime::fromDate(filter.to)) + u')';
    return terms.join(QStringLiteral(" And "));
}

namespace {

// 'YYYY-MM-DD' means year, month, day only under this setting: a login whose language reads
// dates day first would take 2026-12-01 for the 12th of January.
QString withDateFormat(const QueueFilter& filter, const QString& statement) {
    return hasPeriod(filter) ? QStringLiteral("SET DATEFORMAT YMD\n") + statement : statement;
}

QueueFilter failedRowsOf(const RequeueRequest& request) {
    QueueFilter filter = request.period;
    filter.status = kFailed;
    return filter;
}

// The rows the request names: all of them by number, so that those it refuses can be told apart
// from those that do not exist.
QString namedRows(const RequeueRequest& request) {
    return request.identifiers.isEmpty() ? queueFilterCondition(failedRowsOf(request)) : identifierList(request.identifiers);
}

// The batch's own copy of the rows it read, each marked when its reason says that its message
// may have gone out: the reasons table may be missing (a service of before), and a statement
// naming it would then fail, so the mark is set where the table is known to exist.
const QString kReadRows = QStringLiteral("#REENCOLAR");
const QString kUnconfirmedColumn = QStringLiteral("INCIERTA");
const QString kReasonColumn = QStringLiteral("MOTIVO");

// The rows it changes.
QString changedRows(const RequeueRequest& request) {
    QString rows = namedRows(request);
    if (!request.identifiers.isEmpty()) {
        const QString statuses = request.includeSent
                                     ? QStringLiteral("ESTATUS IN (%1,%2)").arg(literal(kSent), literal(kFailed))
                                     : QStringLiteral("ESTATUS=") + literal(kFailed);
        rows = u'(' + rows + QStringLiteral(") And (") + statuses + u')';
    }
    if (request.includeUnconfirmed) return rows;
    return u'(' + rows + QStringLiteral(") And (CORRELATIVO NOT IN (SELECT CORRELATIVO FROM %1 WHERE %2=1))")
                             .arg(kReadRows, kUnconfirmedColumn);
}

QString orderedRows(const QString& select) { return select + QStringLiteral(" ORDER BY CORRELATIVO"); }

// Sent in one batch, the statements of a transaction would go on past an error that ends only
// its own statement (a lock time-out, a truncation) and reach COMMIT: under XACT_ABORT the first
// error ends the batch and rolls the transaction back. The desk's other work shares the
// connection and expects an error to end only its statement, so the setting goes off again at
// the end, and after a failure (`kEndOfFailedBatch`).
const QString kAbortOnError = QStringLiteral("SET XACT_ABORT ON");
const QString kStatementErrorsOnly = QStringLiteral("SET XACT_ABORT OFF");

// A batch cut short may leave its transaction open, and its lock and its copy of the rows with
// it, for as long as the connection lives; and its XACT_ABORT on.
const QString kEndOfFailedBatch = Transaction::rollbackStatement() + u'\n' + kStatementErrorsOnly;

// Reads the rows named, and their reasons, into the batch's copy and hands the copy back as
// they were; with `change`, under update locks held to the end, and with the change between.
// A transaction either way, so that a batch cut short takes its copy with it.
QString requeueBatch(const RequeueRequest& request, bool change) {
    const QString lock = change ? QStringLiteral(" WITH (UPDLOCK,HOLDLOCK)") : QString();
    const QString& reasons = FailureReasons::tableName();
    QStringList statements{
        kAbortOnError, Transaction::beginStatement(),
        QStringLiteral("SELECT %1,0 AS %2,CAST(NULL AS varchar(%3)) AS %4 INTO %5 FROM %6%7 WHERE %8")
            .arg(kRowColumns, kUnconfirmedColumn)
            .arg(FailureReasons::MaximumLength)
            .arg(kReasonColumn, kReadRows, kTable, lock, namedRows(request)),
        QStringLiteral("IF OBJECT_ID(%1) IS NOT NULL UPDATE R SET %2=1,%3=E.TEXTO FROM %4 R INNER JOIN %5 E%6 ON "
                       "E.CORRELATIVO=R.CORRELATIVO WHERE R.ESTATUS=%7 AND %8")
            .arg(literal(reasons), kUnconfirmedColumn, kReasonColumn, kReadRows, reasons, lock, literal(kFailed),
                 FailureReasons::mayHaveGoneOutCondition(QStringLiteral("E.TEXTO")))};
    // The reasons go with the failure: a row back in the queue has failed for nothing yet.
    if (change)
        statements << FailureReasons::removeStatement(changedRows(request))
                   << SqlUpdate(kTable, QStringLiteral("ESTATUS='A'"), changedRows(request));
    statements << orderedRows(QStringLiteral("SELECT %1,%2,%3 FROM %4").arg(kRowColumns, kUnconfirmedColumn, kReasonColumn, kReadRows))
               << QStringLiteral("DROP TABLE ") + kReadRows << Transaction::commitStatement() << kStatementErrorsOnly;
    return withDateFormat(request.period, statements.join(u'\n'));
}

}  // namespace

QueueRow readQueueRow(const Query& query) {
    return {query.field(QStringLiteral("CORRELATIVO")).asInteger(), wallClock(query.field(QStringLiteral("FECHA"))),
            query.field(QStringLiteral("TIPODOC")).asString(), query.field(QStringLiteral("NUMEROD")).asString(),
            query.field(QStringLiteral("ESTATUS")).asString()};
}

int pendingRows(const QueueStatus& status) {
    int rows = 0;
    for (const QueueCount& count : status.counts)
        if (count.status == u"A") rows += count.rows;
    return rows;
}

bool holdsBack(const RequeueRequest& request, const RequeueOutcome& outcome, const QueueRow& row) {
    return !request.includeUnconfirmed && row.status == kFailed && outcome.unconfirmed.contains(row.identifier);
}

bool requeues(const RequeueRequest& request, const RequeueOutcome& outcome, const QueueRow& row) {
    if (row.status == kFailed) return !holdsBack(request, outcome, row);
    return request.includeSent && !request.identifiers.isEmpty() && row.status == kSent;
}

QString queueTableExistsStatement() { return tableExistsStatement(kTable); }

QString tableExistsStatement(const QString& table) {
    return QStringLiteral("SELECT  ISNULL(OBJECT_ID(%1),0) AS CANTIDAD").arg(literal(table));
}

QStringList queueStatusStatements() {
    return {SqlSelect(kTable, QStringLiteral("ESTATUS,TIPODOC,COUNT(*) AS FILAS"), {}) +
                QStringLiteral(" GROUP BY ESTATUS,TIPODOC ORDER BY ESTATUS,TIPODOC"),
            // The age by the server's clock, the one the producers stamp FECHA with.
            orderedRows(SqlSelect(kTable, QStringLiteral("TOP 1 ") + kRowColumns + QStringLiteral(",GETDATE() AS AHORA"),
                                  QStringLiteral("ESTATUS='A'"))),
            FailureReasons::latestStatement(), queueIndexCountStatement()};
}

// Newest first, as the desk's window lists them: the clustered key read backwards, or the index
// led by ESTATUS for one status, however long the history.
QString queueListStatement(const QueueFilter& filter) {
    return withDateFormat(filter, SqlSelect(kTable, kRowColumns, queueFilterCondition(filter)) +
                                      QStringLiteral(" ORDER BY CORRELATIVO DESC"));
}

QString requeueStatement(const RequeueRequest& request) { return requeueBatch(request, true); }

QString requeuePreviewStatement(const RequeueRequest& request) { return requeueBatch(request, false); }

QueueAdmin::QueueAdmin(Connection& connection) : query_(connection) {}

bool QueueAdmin::tableExists() {
    OpenStatement(query_, queueTableExistsStatement());
    const bool exists = query_.field(QStringLiteral("CANTIDAD")).asInteger() != 0;
    query_.close();
    return exists;
}

QueueStatus QueueAdmin::status() {
    const QStringList statements = queueStatusStatements();
    QueueStatus status;
    OpenStatement(query_, statements[0]);
    for (query_.first(); !query_.eof(); query_.next())
        status.counts.append({query_.field(QStringLiteral("ESTATUS")).asString(),
                              query_.field(QStringLiteral("TIPODOC")).asString(),
                              query_.field(QStringLiteral("FILAS")).asInteger()});
    OpenStatement(query_, statements[1]);
    if (!query_.eof()) {
        status.oldestPending = readQueueRow(query_);
        const QDateTime now = wallClock(query_.field(QStringLiteral("AHORA")));
        if (status.oldestPending->queuedAt.isValid())
            status.oldestPendingSeconds = status.oldestPending->queuedAt.secsTo(now);
    }
    query_.close();
    status.latestFailure = FailureReasons(query_).latest();
    status.statusIndex = QueueTables(query_).hasStatusIndex();
    return status;
}

QList<QueueRow> QueueAdmin::list(const QueueFilter& filter) { return rows(queueListStatement(filter)); }

QList<QueueRow> QueueAdmin::find(const QList<int>& identifiers) {
    if (identifiers.isEmpty()) return {};
    return rows(orderedRows(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(kRowColumns, kTable, identifierList(identifiers))));
}

QMap<int, FailureReason> QueueAdmin::failureReasons(const QList<QueueRow>& rows) {
    QList<int> identifiers;
    for (const QueueRow& row : rows) identifiers << row.identifier;
    return FailureReasons(query_).read(identifiers);
}

RequeueOutcome QueueAdmin::requeue(const RequeueRequest& request, bool dryRun) {
    RequeueOutcome outcome;
    try {
        OpenStatement(query_, dryRun ? requeuePreviewStatement(request) : requeueStatement(request));
    } catch (const Error&) {
        // The error that matters is the first one.
        try {
            RunStatement(query_, kEndOfFailedBatch);
        } catch (const Error&) {
        }
        throw;
    }
    for (query_.first(); !query_.eof(); query_.next()) {
        outcome.rows << readQueueRow(query_);
        if (query_.field(kUnconfirmedColumn).asInteger() != 0)
            outcome.unconfirmed.insert(outcome.rows.last().identifier, query_.field(kReasonColumn).asString());
    }
    query_.close();
    for (int identifier : request.identifiers) {
        const bool found = std::any_of(outcome.rows.cbegin(), outcome.rows.cend(),
                                       [identifier](const QueueRow& row) { return row.identifier == identifier; });
        if (!found && !outcome.missing.contains(identifier)) outcome.missing << identifier;
    }
    return outcome;
}

QList<QueueRow> QueueAdmin::rows(const QString& statement) {
    OpenStatement(query_, statement);
    QList<QueueRow> rows;
    for (query_.first(); !query_.eof(); query_.next()) rows << readQueueRow(query_);
    query_.close();
    return rows;
}

}  // namespace tresvia
