// Retention of the queue's history: rows sent ("B") longer ago than a number of days, and the
// PDF files that only they name, deleted a batch at a time. Failed ("C") and pending rows are
// never deleted: they are what an operator still has to look at.
#pragma once

#include "service/queueadmin.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tresvia {

class Connection;

// Fewer days would take rows that somebody may still ask about.
inline constexpr int kMinimumPurgeDays = 7;

struct PurgeBatch {
    QList<QueueRow> rows;   // deleted, or that would be
    QStringList files;      // PDF files deleted, or that would be
    QStringList unremoved;  // files that stayed, with the reason
};

class QueuePurge {
public:
    // Each batch is its own short transaction, so that the producers' INSERTs wait for one
    // batch at most.
    static constexpr int DefaultBatchSize = 5000;

    QueuePurge(Connection& connection, QString pdfFolder, int days, int batchSize = DefaultBatchSize);

    // The rows sent before this moment of the server's clock go: now less the days, read from
    // the server once, so that every batch cuts at the same instant.
    QDateTime cut();
    // The statements of one batch after the row given (0 for the first), as they are sent but
    // for @ULTIMO, which stands for the last row the first one read.
    QStringList batchStatements(int after) const;

    // Deletes batch after batch until none is left (a dry run reads them and changes nothing),
    // handing each to `done` once its rows are committed and its files removed. A batch is
    // whole or not at all: its files are removed only after its rows, and an error (or an
    // exception out of `done`) leaves every later batch as it was. Database errors reach the
    // caller.
    void run(bool dryRun, const std::function<void(const PurgeBatch&)>& done);

private:
    QString cutLiteral() const;
    QString rowsCondition(int after) const;
    QString lastRead(int after, const QString& last) const;
    QList<QueueRow> readRows(Query& query, const QString& statement);
    QStringList filesOnlyTheseRowsName(Query& query, const QList<QueueRow>& rows, int after);
    PurgeBatch nextBatch(int after, bool dryRun);

    Connection& connection_;
    QString pdfFolder_;
    int days_;
    int batchSize_;
    QDateTime cut_;
};

}  // namespace tresvia
