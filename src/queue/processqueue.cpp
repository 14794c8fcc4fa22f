#include "queue/processqueue.h"

#include "data/query.h"
#include "data/querystatement.h"
#include "data/sqlliterals.h"
#include "data/transaction.h"
#include "platform/error.h"
#include "queue/documentfile.h"
#include "queue/failurereasons.h"
#include "queue/mailheaders.h"
#include "queue/mailmessage.h"
#include "queue/mailsubmission.h"
#include "queue/pendingrows.h"
#include "queue/queuemetrics.h"
#include "queue/retryschedule.h"
#include "queue/deliveryfailure.h"
#include "queue/uncertaindelivery.h"

#include <QDateTime>
#include <optional>

namespace tresvia {
namespace {

const QString kPendingRow = pendingRowStatement();
// The pending row that no other service has claimed. The lock's name is built by the server
// from the row's own identifier, so the two statements always agree on it.
const QString kUnclaimedPendingRow = QStringLiteral(
    "SELECT TOP 1 CORRELATIVO,TIPODOC,NUMEROD FROM DOCUMENTOSEMAIL WHERE ESTATUS='A' AND "
    "APPLOCK_TEST('public','DOCUMENTOSEMAIL '+CONVERT(VARCHAR(12),CORRELATIVO),'Exclusive','Session')=1 "
    "ORDER BY CORRELATIVO");
const QString kPendingCount = pendingCountStatement();
const QString kSeparator(36, u'*');

const QString kOrder = QStringLiteral("E");
const QString kPriceList = QStringLiteral("LP");
const QString kAgingAnalysis = QStringLiteral("AV");
constexpr int kOrderFormat = 251;
constexpr int kPriceListFormat = 999;

// Numbers and codes come from the producer's rows: as literals they can never change what a
// statement does.
QString text(const QString& value) { return SqlLiteral(TypedValue::text(value)); }

QString orderQuery(const QString& number) {
    return QStringLiteral(
               "SELECT TOP 1 CORRELATIVO,TIPODOC,D.NUMEROD FROM DOCUMENTOSEMAIL D INNER JOIN SAFACT F ON "
               "(D.NUMEROD = F.NUMEROD AND TIPOFAC = 'E') WHERE ESTATUS='A' AND D.NUMEROD = ") +
           text(number) + QStringLiteral(" ORDER BY CORRELATIVO");
}

QString deleteOrderRows(const QString& number) {
    return QStringLiteral("DELETE FROM DOCUMENTOSEMAIL WHERE NUMEROD = ") + text(number) +
           QStringLiteral(" AND TIPODOC='E'");
}

QString orderRecipientsQuery(const QString& type, const QString& number) {
    return QStringLiteral(
               "SELECT TOP 1 ISNULL(C.EMAIL,'') AS EMAIL1,ISNULL(V.EMAIL,'') AS EMAILV FROM SAFACT F LEFT JOIN "
               "SAVEND V ON (F.CODVEND=V.CODVEND)  LEFT JOIN SACLIE C ON (F.CODCLIE=C.CODCLIE) WHERE F.TIPOFAC=") +
           text(type) + QStringLiteral(" AND F.NUMEROD=") + text(number);
}

QString salespersonQuery(const QString& code) {
    return QStringLiteral(
               "SELECT V.Email as EMAILV FROM SSUSRS U JOIN SAVEND V ON (U.CodVend = V.CodVend) WHERE U.CodVend = ") +
           text(code);
}

QString statusUpdate(char status, int identifier) {
    return QStringLiteral("UPDATE DOCUMENTOSEMAIL SET ESTATUS='%1' WHERE CORRELATIVO=").arg(QChar::fromLatin1(status)) +
           QString::number(identifier);
}

// The pending-row statement, leaving out the rows that wait for a retry; the very statement of
// old when none does.
QString pendingRowQuery(bool claimRows, const QList<int>& waiting) {
    QString statement = claimRows ? kUnclaimedPendingRow : kPendingRow;
    if (waiting.isEmpty()) return statement;
    QStringList identifiers;
    for (const int identifier : waiting) identifiers << QString::number(identifier);
    statement.insert(statement.indexOf(QStringLiteral(" ORDER BY")),
                     QStringLiteral(" AND CORRELATIVO NOT IN (%1)").arg(identifiers.join(u',')));
    return statement;
}

QString rowLock(int identifier) { return QStringLiteral("'DOCUMENTOSEMAIL %1'").arg(identifier); }

// Takes the row's lock without waiting and says whether the row is still pending under it:
// another service may have finished it between the look and the claim.
QString claimRow(int identifier) {
    return QStringLiteral(
               "SET NOCOUNT ON DECLARE @r INT EXEC @r = sp_getapplock @Resource = %1, @LockMode = 'Exclusive', "
               "@LockOwner = 'Session', @LockTimeout = 0 SELECT @r AS RESULTADO, (SELECT COUNT(*) FROM DOCUMENTOSEMAIL "
               "WHERE CORRELATIVO=%2 AND ESTATUS='A') AS PENDIENTE SET NOCOUNT OFF")
        .arg(rowLock(identifier))
        .arg(identifier);
}

QString releaseRow(int identifier) {
    return QStringLiteral("EXEC sp_releaseapplock @Resource = %1, @LockOwner = 'Session'").arg(rowLock(identifier));
}

// Runs the statements as one change: the row's status and its reason never disagree.
void runTogether(Query& query, const QStringList& statements) {
    Transaction transaction(query.connection());
    for (const QString& statement : statements) RunStatement(query, statement);
    transaction.commit();
}

// Runs work and tells the metrics how long it took, also when it failed.
template <typename Work>
void timed(QueueMetrics* metrics, void (QueueMetrics::*record)(double), Work&& work) {
    if (!metrics) return work();
    const auto started = metrics->now();
    struct Record {
        QueueMetrics* metrics;
        void (QueueMetrics::*record)(double);
        QueueMetrics::Clock::time_point started;
        ~Record() { (metrics->*record)(std::chrono::duration<double>(metrics->now() - started).count()); }
    } recordOnExit{metrics, record, started};
    work();
}

// A query without rows reads as empty text, as an address that is not there.
QString textField(const Query& query, const QString& name) {
    return query.eof() ? QString() : query.field(name).asString();
}

QString errorMessage(const std::exception& error) {
    const auto* own = dynamic_cast<const Error*>(&error);
    return own ? own->message() : QString::fromUtf8(error.what());
}

// The salesperson code and the price-list number of an "LP" row, such as V01 and 3 in V01_3.
QString priceListSalesperson(const QString& number) {
    const QString trimmed = number.trimmed();
    const qsizetype underscore = trimmed.indexOf(u'_');
    const QString code = underscore < 0 ? QString() : trimmed.left(underscore);
    const QString listNumber = trimmed.mid(underscore + 1);
    bool ok = false;
    listNumber.toInt(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' no es un número entero válido").arg(listNumber));
    return code;
}

QString salespersonAddress(Query& query, const QString& code) {
    OpenStatement(query, salespersonQuery(code));
    return textField(query, QStringLiteral("EMAILV"));
}

class Dispatch {
public:
    Dispatch(QueueContext& context, QString type, QString number)
        : context_(context), query_(context.query), type_(std::move(type)), number_(std::move(number)) {}

    // The content of the message, or nothing when the row was an order that does not exist
    // and has been deleted.
    std::optional<MailContent> prepare() {
        // An order that does not exist is deleted whatever its number, as every other row of
        // that number; only a row that is going to be sent needs a file name.
        if (type_ == kOrder) {
            OpenStatement(query_, orderQuery(number_));
            if (query_.isEmpty()) {
                RunStatement(query_, deleteOrderRows(number_));
                return std::nullopt;
            }
        }
        const MailContent content = ReadMailContent(query_, context_.pdfFolder, type_, number_);
        if (type_ == kOrder) {
            renderTemplate(content.attachmentPath);
        } else if (type_ == kPriceList) {
            context_.log(content.salespersonAddress);
            renderTemplate(content.attachmentPath);
        } else if (type_ == kAgingAnalysis) {
            context_.log(content.salespersonAddress);
            RemoveOldDocument(content.attachmentPath);
            if (context_.producers.runAgingReport)
                timed(context_.metrics, &QueueMetrics::rendering, [&] { context_.producers.runAgingReport(number_); });
        }
        return content;
    }

private:
    void renderTemplate(const QString& path) {
        RemoveOldDocument(path);
        if (!context_.producers.renderTemplate) return;
        timed(context_.metrics, &QueueMetrics::rendering,
              [&] { RenderQueuedDocument(context_.producers, type_, number_); });
    }

    QueueContext& context_;
    Query& query_;
    QString type_;
    QString number_;
};

// What became of the row taken.
enum class Outcome {
    Unchanged,  // nobody to send it to or from: still pending
    Done,       // sent, failed or deleted
    Waiting,    // put off after a passing failure: still pending, and left alone until its time
};

// A row whose submission failed for a passing reason waits, when retries are allowed and not
// used up; says whether it does.
bool postpone(QueueContext& context, int identifier, const QString& number, const DeliveryFailure& failure) {
    const int allowed = context.mail.retries;
    if (!context.retries || allowed <= 0 || !failure.passing()) return false;
    const std::optional<RetrySchedule::Retry> retry = context.retries->postpone(identifier, allowed);
    if (!retry) return false;
    const QString line = QStringLiteral("Reintento %1 de %2 para %3 en %4 min: %5")
                             .arg(retry->attempt)
                             .arg(allowed)
                             .arg(number)
                             .arg(retry->minutes)
                             .arg(failure.reason());
    context.log(line);
    runTogether(context.query, {FailureReasons::recordStatement(identifier, line)});
    return true;
}

// The "B" mark of a row whose message went; the database's error when it could not be set.
std::optional<QString> markSent(Query& query, int identifier) {
    try {
        runTogether(query, {statusUpdate('B', identifier), FailureReasons::removeStatement(identifier)});
    } catch (const std::exception& error) {
        return errorMessage(error);
    }
    return std::nullopt;
}

// Sends the row taken and records its outcome.
Outcome dispatchRow(QueueContext& context, int identifier, const QString& type, const QString& number) {
    Query& query = context.query;
    context.currentNumber = number;
    context.log(QStringLiteral("NumeroD: ") + number);

    Outcome outcome = Outcome::Done;
    std::optional<QString> failure;
    try {
        const std::optional<MailContent> content = Dispatch(context, type, number).prepare();
        if (!content) {
            if (context.metrics) context.metrics->rowDeleted();
            return Outcome::Done;
        }
        if (HasAnyAddress(context.mail, *content)) {
            MailMessage message = ComposeMessage(context.mail, *content, QDateTime::currentDateTime());
            message.messageId = MessageId({context.database, identifier, type, number}, context.mail.senderAddress);
            timed(context.metrics, &QueueMetrics::smtpConversation,
                  [&] { SubmitMessage(context.mail, context.accessToken, context.log, message); });
            if (context.retries) context.retries->forget(identifier);
            // A deadlock victim, a lock time-out: the message went all the same, so the row
            // fails with that said, and never goes out again by itself.
            if (const std::optional<QString> notMarked = markSent(query, identifier)) {
                failure = SentButNotMarkedText(*notMarked);
            } else {
                if (context.metrics) context.metrics->rowSent(type);
                for (const QString& recipient : message.recipients) context.log(recipient);
            }
        } else {
            // Nobody to send it to or from: the row waits for the next pass.
            outcome = Outcome::Unchanged;
        }
    } catch (const DeliveryFailure& deliveryFailure) {
        if (postpone(context, identifier, number, deliveryFailure))
            outcome = Outcome::Waiting;
        else
            failure = deliveryFailure.message();
    } catch (const std::exception& error) {
        failure = errorMessage(error);
    }
    if (failure) {
        if (context.retries) context.retries->forget(identifier);
        const QString line = QStringLiteral("Error al enviar pedido N: ") + number + QStringLiteral(": ") + *failure;
        context.log(line);
        runTogether(query, {statusUpdate('C', identifier), FailureReasons::recordStatement(identifier, line)});
        if (context.metrics) context.metrics->rowFailed(type, number, *failure);
    }
    context.log(kSeparator);
    return outcome;
}

// Rows put off whose wait had ended when the pending-row query was built, but that it passed
// over (it takes the lowest pending row first), are pending no more: sent again by hand,
// failed, deleted. They are forgotten, and their claims given back. A row that fell due while
// the query ran was left out of it as waiting, and is not among them.
void forgetRowsPassedOver(QueueContext& context, const QList<int>& due, std::optional<int> taken) {
    for (const int identifier : due) {
        if (taken && identifier >= *taken) continue;
        context.retries->forget(identifier);
        if (context.claimRows) RunStatement(context.query, releaseRow(identifier));
    }
}

// The pass itself; sawNoPendingRow tells whether the queue had no pending row at all.
bool takeAndDispatch(QueueContext& context, bool& sawNoPendingRow) {
    Query& query = context.query;
    const RetrySchedule::Snapshot retries = context.retries ? context.retries->snapshot() : RetrySchedule::Snapshot();
    const QString pendingRow = pendingRowQuery(context.claimRows, retries.waiting);
    // Rows claimed by other services, and rows waiting for a retry, are pending too, but not
    // seen here.
    const auto nothingFound = [&] {
        sawNoPendingRow = !context.claimRows && retries.waiting.isEmpty();
        forgetRowsPassedOver(context, retries.due, std::nullopt);
        return false;
    };
    OpenStatement(query, pendingRow);
    if (query.isEmpty()) return nothingFound();
    OpenStatement(query, pendingRow);
    // The producer may have taken the row away in between.
    if (query.isEmpty()) return nothingFound();
    const int identifier = query.field(QStringLiteral("CORRELATIVO")).asInteger();
    const QString type = query.field(QStringLiteral("TIPODOC")).asString();
    const QString number = query.field(QStringLiteral("NUMEROD")).asString();
    forgetRowsPassedOver(context, retries.due, identifier);
    if (!context.claimRows) return dispatchRow(context, identifier, type, number) != Outcome::Unchanged;

    // A row this service put off is still claimed by it since its last attempt.
    if (!context.retries || !context.retries->contains(identifier)) {
        OpenStatement(query, claimRow(identifier));
        // Another service was quicker: the next pass looks for the next row at once.
        if (query.field(QStringLiteral("RESULTADO")).asInteger() < 0) return true;
        if (query.field(QStringLiteral("PENDIENTE")).asInteger() == 0) {
            RunStatement(query, releaseRow(identifier));
            return true;
        }
    }
    // An error that leaves the dispatch (the database gone) ends the run, and with it the
    // connection that holds the lock.
    const Outcome outcome = dispatchRow(context, identifier, type, number);
    if (outcome != Outcome::Waiting) RunStatement(query, releaseRow(identifier));
    return outcome != Outcome::Unchanged;
}

}  // namespace

MailContent ReadMailContent(Query& query, const QString& pdfFolder, const QString& type, const QString& number) {
    MailContent content;
    // Checked before the number goes anywhere else, so that a row that could name a file
    // outside the PDF folder fails whole.
    content.attachmentPath = QueuedDocumentPath(pdfFolder, type, number);
    if (type == kOrder) {
        OpenStatement(query, orderRecipientsQuery(type, number));
        content.customerAddress = textField(query, QStringLiteral("EMAIL1"));
        content.salespersonAddress = textField(query, QStringLiteral("EMAILV"));
        content.subject = QStringLiteral("Pedido Realizado Via App Mobil");
        content.bodyLine = QStringLiteral("Archivo Pedido.pdf en adjunto");
    } else if (type == kPriceList) {
        content.salespersonAddress = salespersonAddress(query, priceListSalesperson(number));
        content.subject = QStringLiteral("Lista de Precio");
        content.bodyLine = QStringLiteral("Archivo Lista.pdf en adjunto");
    } else if (type == kAgingAnalysis) {
        content.salespersonAddress = salespersonAddress(query, number);
        content.subject = QStringLiteral("Analisis de Vencimiento Cliente: ") + number;
        content.bodyLine = QStringLiteral("Archivo AnalisisdeVencimientoCliente.pdf en adjunto");
    } else {
        // No document: the fixed recipients get a message with empty subject and body. The
        // pass has always read the pending row again here in place of a recipient query.
        OpenStatement(query, kPendingRow);
    }
    return content;
}

int QueuedDocumentFormat(const QString& type) {
    return type == kOrder ? kOrderFormat : type == kPriceList ? kPriceListFormat : 0;
}

void RenderQueuedDocument(const DocumentProducers& producers, const QString& type, const QString& number) {
    const int format = QueuedDocumentFormat(type);
    if (format == 0 || !producers.renderTemplate) return;
    const QString templateName = producers.formatName ? producers.formatName(format) : QString();
    producers.renderTemplate(templateName, QStringLiteral("PDF"), 1, {QStringLiteral("TipoFAc"), QStringLiteral("NumeroD")},
                             {TypedValue::text(type), TypedValue::text(number)});
}

bool ProcessQueue(QueueContext& context) {
    bool sawNoPendingRow = false;
    if (!context.metrics) return takeAndDispatch(context, sawNoPendingRow);
    QueueMetrics& metrics = *context.metrics;
    const auto started = metrics.now();
    const bool changed = takeAndDispatch(context, sawNoPendingRow);
    // An idle service knows there is nothing pending without asking again.
    if (sawNoPendingRow) {
        metrics.setPending(0);
    } else if (metrics.pendingCountDue()) {
        OpenStatement(context.query, kPendingCount);
        metrics.setPending(context.query.field(QStringLiteral("PENDIENTES")).asInteger());
    }
    metrics.pass(std::chrono::duration<double>(metrics.now() - started).count());
    return changed;
}

}  // namespace tresvia
