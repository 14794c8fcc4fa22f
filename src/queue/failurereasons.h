// Why a row of the mail queue failed, kept where whoever looks at the queue can read it: the
// table DOCUMENTOSEMAIL_ERRORES beside the queue, one row per queued row that has a reason,
// holding the very line the activity log got. The queue table itself gains no column: other
// software inserts into it with its own column lists.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tresvia {

class Query;

struct FailureReason {
    int identifier = 0;    // the queue row's CORRELATIVO
    QDateTime recordedAt;  // the server's wall-clock time when it was recorded
    QString text;
};

class FailureReasons {
public:
    static constexpr int MaximumLength = 2000;  // TEXTO's width; a longer line is cut there

    static const QString& tableName();
    // One row per queue row: its CORRELATIVO as the key, so that a new reason replaces the old.
    static QString createTableStatement();
    // The reason of one row, replacing any it had.
    static QString recordStatement(int identifier, const QString& text);
    // The reasons of the queue rows a condition over DOCUMENTOSEMAIL selects ("CORRELATIVO=5",
    // "ESTATUS='C' AND ..."), for the statements that send, requeue or delete those rows.
    static QString removeStatement(const QString& queueCondition);
    static QString removeStatement(int identifier);
    // The reasons of the rows given (CORRELATIVO, FECHA, TEXTO), lowest row first.
    static QString readStatement(const QList<int>& identifiers);
    // The reason recorded last.
    static QString latestStatement();
    // Whether the reason in `textColumn` says that the row's message may have gone out after all
    // (uncertaindelivery.h), as a condition of a statement over the table.
    static QString mayHaveGoneOutCondition(const QString& textColumn);

    // Runs its statements on the caller's query, and so in the caller's transaction.
    explicit FailureReasons(Query& query) : query_(query) {}

    void record(int identifier, const QString& text);
    void remove(int identifier);
    // By row; rows without a reason are left out. A database whose service has not yet made
    // the table has no reasons; other database errors reach the caller.
    QMap<int, FailureReason> read(const QList<int>& identifiers);
    std::optional<FailureReason> latest();

private:
    QList<FailureReason> reasons(const QString& statement);

    Query& query_;
};

}  // namespace tresvia
