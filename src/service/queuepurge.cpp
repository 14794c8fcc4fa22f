#include "service/queuepurge.h"

#include "data/connection.h"
#include "data/query.h"
#include "data/querystatement.h"
#include "data/sqlliterals.h"
#include "data/transaction.h"
#include "platform/error.h"
#include "queue/documentfile.h"
#include "queue/failurereasons.h"

#include <QFile>
#include <QSet>

namespace tresvia {
namespace {

const QString kRowColumns = QStringLiteral("CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS");
// A date-time literal reads as year, month, day only under this setting.
const QString kDateFormat = QStringLiteral("SET DATEFORMAT YMD\n");

QString number(int value) { return SqlLiteral(TypedValue::integer(value)); }

// The file the service writes for the row; none for a type without one or a number that could
// not name a file.
QString documentOf(const QString& pdfFolder, const QString& type, const QString& number) {
    try {
        return QueuedDocumentPath(pdfFolder, type, number);
    } catch (const Error&) {
        return {};
    }
}

}  // namespace

QueuePurge::QueuePurge(Connection& connection, QString pdfFolder, int days, int batchSize)
    : connection_(connection), pdfFolder_(std::move(pdfFolder)), days_(days), batchSize_(batchSize) {}

QDateTime QueuePurge::cut() {
    if (cut_.isValid()) return cut_;
    Query query(connection_);
    OpenStatement(query, QStringLiteral("SELECT DATEADD(day,%1,GETDATE()) AS CORTE").arg(number(-days_)));
    const ErpDateTime at = query.field(QStringLiteral("CORTE")).asDateTime();
    cut_ = QDateTime(at.date(), at.time(), Qt::UTC);
    return cut_;
}

QString QueuePurge::cutLiteral() const {
    return SqlDateTime(SqlDateTimeMode::AsGiven, ErpDateTime::fromDateAndTime(cut_.date(), cut_.time()));
}

QString QueuePurge::rowsCondition(int after) const {
    return QStringLiteral("ESTATUS='B' AND FECHA<%1 AND CORRELATIVO>%2").arg(cutLiteral(), number(after));
}

// The batch's rows: those of the condition up to the last row its SELECT read.
QString QueuePurge::lastRead(int after, const QString& last) const {
    return rowsCondition(after) + QStringLiteral(" AND CORRELATIVO<=") + last;
}

QStringList QueuePurge::batchStatements(int after) const {
    return {kDateFormat + QStringLiteral("SELECT TOP %1 %2 FROM DOCUMENTOSEMAIL WITH (UPDLOCK,HOLDLOCK) WHERE %3 ORDER BY CORRELATIVO")
                              .arg(number(batchSize_), kRowColumns, rowsCondition(after)),
            kDateFormat + FailureReasons::removeStatement(lastRead(after, QStringLiteral("@ULTIMO"))),
            kDateFormat + QStringLiteral("DELETE FROM DOCUMENTOSEMAIL WHERE ") + lastRead(after, QStringLiteral("@ULTIMO"))};
}

QList<QueueRow> QueuePurge::readRows(Query& query, const QString& statement) {
    OpenStatement(query, statement);
    QList<QueueRow> rows;
    for (query.first(); !query.eof(); query.next()) rows << readQueueRow(query);
    query.close();
    return rows;
}

// A file goes with its rows only when no row that stays names it: another request of the same
// number, or a row sent later, still has it.
QStringList QueuePurge::filesOnlyTheseRowsName(Query& query, const QList<QueueRow>& rows, int after) {
    QSet<QString> files;
    QStringList numbers;
    for (const QueueRow& row : rows) {
        const QString file = documentOf(pdfFolder_, row.type, row.number);
        if (file.isEmpty() || files.contains(file)) continue;
        files.insert(file);
        numbers << SqlLiteral(TypedValue::text(row.number));
    }
    // The rows outside the batch, a row without FECHA or status among them.
    const QString staying = QStringLiteral(
                                "(CORRELATIVO<=%1 OR CORRELATIVO>%2 OR ESTATUS IS NULL OR ESTATUS<>'B' OR FECHA IS NULL OR "
                                "FECHA>=%3)")
                                .arg(number(after), number(rows.last().identifier), cutLiteral());
    constexpr qsizetype kSlice = 1000;
    for (qsizetype from = 0; from < numbers.size() && !files.isEmpty(); from += kSlice) {
        OpenStatement(query, kDateFormat + QStringLiteral("SELECT DISTINCT TIPODOC,NUMEROD FROM DOCUMENTOSEMAIL WITH (NOLOCK) WHERE "
                                                 "NUMEROD IN (%1) AND %2")
                                      .arg(numbers.mid(from, kSlice).join(u','), staying));
        for (query.first(); !query.eof(); query.next())
            files.remove(documentOf(pdfFolder_, query.field(QStringLiteral("TIPODOC")).asString(),
                                    query.field(QStringLiteral("NUMEROD")).asString()));
        query.close();
    }
    QStringList sorted(files.cbegin(), files.cend());
    sorted.sort();
    return sorted;
}

PurgeBatch QueuePurge::nextBatch(int after, bool dryRun) {
    Query query(connection_);
    PurgeBatch batch;
    const QStringList statements = batchStatements(after);
    QStringList files;
    if (dryRun) {
        batch.rows = readRows(query, QString(statements[0]).replace(QStringLiteral("WITH (UPDLOCK,HOLDLOCK)"),
                                                                    QStringLiteral("WITH (NOLOCK)")));
        if (!batch.rows.isEmpty()) files = filesOnlyTheseRowsName(query, batch.rows, after);
        for (const QString& file : std::as_const(files))
            if (QFile::exists(file)) batch.files << file;
        return batch;
    }
    Transaction transaction(connection_);
    batch.rows = readRows(query, statements[0]);
    if (!batch.rows.isEmpty()) {
        files = filesOnlyTheseRowsName(query, batch.rows, after);
        // The rows read under lock, and no other: nothing can have joined or left them since.
        const QString last = number(batch.rows.last().identifier);
        RunStatement(query, QString(statements[1]).replace(QStringLiteral("@ULTIMO"), last));
        const qint64 deleted = RunStatement(query, QString(statements[2]).replace(QStringLiteral("@ULTIMO"), last));
        if (deleted != batch.rows.size())
            throw Error(QStringLiteral("Un lote de %1 filas habría borrado %2: se deshizo")
                            .arg(batch.rows.size())
                            .arg(deleted));
    }
    transaction.commit();
    for (const QString& file : std::as_const(files)) {
        QFile document(file);
        if (!document.exists()) continue;
        if (document.remove())
            batch.files << file;
        else
            batch.unremoved << file + QStringLiteral(": ") + document.errorString();
    }
    return batch;
}

void QueuePurge::run(bool dryRun, const std::function<void(const PurgeBatch&)>& done) {
    cut();
    int after = 0;
    for (;;) {
        const PurgeBatch batch = nextBatch(after, dryRun);
        if (batch.rows.isEmpty()) return;
        after = batch.rows.last().identifier;
        done(batch);
        if (batch.rows.size() < batchSize_) return;
    }
}

}  // namespace tresvia
