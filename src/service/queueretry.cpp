#include "service/queueretry.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "queue/uncertaindelivery.h"
#include "service/queuenames.h"

namespace tresvia {

namespace {

// "fila 89 (LP - Lista de precios 01_89, del 04/12/2026 17:00:00)"
QString rowTitle(const QueueRow& row) {
    const QString queued = queueDateText(row.queuedAt);
    return QStringLiteral("fila %1 (%2 %3, %4)")
        .arg(row.identifier)
        .arg(queueTypeCaption(row.type), row.number,
             queued.isEmpty() ? QStringLiteral("sin fecha") : QStringLiteral("del ") + queued);
}

QString capitalized(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// One row and what the user is asked before it goes again, if anything.
struct Retry {
    QueueRow row;
    RequeueRequest request;
    QString question;
    int flags = 0;
};

Retry retryOf(const QueueRow& row, const QMap<int, FailureReason>& reasons) {
    Retry retry{row, {{row.identifier}, {}, false, false}, {}, 0};
    if (retryStep(row) == RetryStep::ConfirmResend) {
        retry.request.includeSent = true;
        retry.question = QStringLiteral("La %1 ya fue enviada.\r¿Enviarla de nuevo?").arg(rowTitle(row));
        retry.flags = MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion;
    } else if (const auto reason = reasons.constFind(row.identifier);
               reason != reasons.cend() && MayHaveGoneOut(reason->text)) {
        retry.request.includeUnconfirmed = true;
        retry.question = QStringLiteral("Puede que el mensaje de la %1 ya haya llegado a sus destinatarios:\r%2\r\r"
                                        "Compruebe antes si llegó, o lo recibirán dos veces.\r¿Enviarla de nuevo?")
                             .arg(rowTitle(row), reason->text);
        retry.flags = MessageBoxFlags::YesNo | MessageBoxFlags::IconWarning | MessageBoxFlags::DefaultButton2;
    }
    return retry;
}

// The row as the batch found it under its lock, and what became of it; `complete` is false
// when it is not pending now.
QString retryReport(const QueueRow& retried, const RequeueRequest& request, const RequeueOutcome& outcome,
                    bool& complete) {
    complete = false;
    if (outcome.rows.isEmpty()) return QStringLiteral("La fila %1 ya no está en la cola: nada cambió.").arg(retried.identifier);
    const QueueRow& row = outcome.rows.first();
    const QString title = capitalized(rowTitle(row));
    if (requeues(request, outcome, row)) {
        complete = true;
        return QStringLiteral("%1: de %2 a %3.").arg(title, queueStatusName(row.status), queueStatusName(QStringLiteral("A")));
    }
    if (row.status == u"A") {
        complete = true;
        return QStringLiteral("%1: ya está %2.").arg(title, queueStatusName(row.status));
    }
    // Failed meanwhile after its message went: asked about when it is chosen again.
    if (holdsBack(request, outcome, row))
        return QStringLiteral("%1: puede que su mensaje ya haya llegado, y no vuelve a la cola; Reintentar pregunta "
                              "antes de enviarla de nuevo.")
            .arg(title);
    // Changed by the service or another user since it was chosen.
    return QStringLiteral("%1: ahora está %2 y no vuelve a la cola.").arg(title, queueStatusName(row.status));
}

QString rowNumbers(const QList<Retry>& retries) {
    QStringList numbers;
    for (const Retry& retry : retries) numbers << QString::number(retry.row.identifier);
    if (numbers.size() == 1) return QStringLiteral("de la fila ") + numbers.first();
    const QString last = numbers.takeLast();
    return QStringLiteral("de las filas %1 y %2").arg(numbers.join(QStringLiteral(", ")), last);
}

}  // namespace

RetryStep retryStep(const QueueRow& row) {
    if (row.status == u"C") return RetryStep::Requeue;
    if (row.status == u"B") return RetryStep::ConfirmResend;
    return RetryStep::NotApplicable;
}

RetryOutcome retryQueueRows(QueueAdmin& admin, const QList<QueueRow>& rows) {
    RetryOutcome outcome;
    QList<QueueRow> failed;
    QList<QueueRow> applicable;
    for (const QueueRow& row : rows) {
        const RetryStep step = retryStep(row);
        if (step == RetryStep::NotApplicable) continue;
        applicable << row;
        if (step == RetryStep::Requeue) failed << row;
    }
    if (applicable.isEmpty()) return outcome;
    // Read to know whom to ask; whether a row goes back is decided again under the batch's lock.
    const QMap<int, FailureReason> reasons = failed.isEmpty() ? QMap<int, FailureReason>() : admin.failureReasons(failed);
    QList<Retry> retries;
    for (const QueueRow& row : applicable) {
        const Retry retry = retryOf(row, reasons);
        if (retry.question.isEmpty() || ShowLibraryMessage(retry.question, retry.flags) == MessageBoxResult::Yes)
            retries << retry;
    }
    if (retries.isEmpty()) {
        outcome.kind = RetryOutcome::Kind::Declined;
        return outcome;
    }
    // Asked after the questions, so that nobody authorizes what the user then declines.
    if (!AuthorizeSimple(kRetryModule, kRetryParameter)) {
        outcome.kind = RetryOutcome::Kind::Refused;
        outcome.report << QStringLiteral("No tiene autorización para reintentar el envío %1.").arg(rowNumbers(retries));
        return outcome;
    }
    outcome.kind = RetryOutcome::Kind::Done;
    outcome.complete = true;
    int requeued = 0;
    for (const Retry& retry : retries) {
        const RequeueOutcome done = admin.requeue(retry.request, false);
        bool complete = false;
        outcome.report << retryReport(retry.row, retry.request, done, complete);
        outcome.retried << retry.row.identifier;
        outcome.complete = outcome.complete && complete;
        if (!done.rows.isEmpty() && requeues(retry.request, done, done.rows.first())) ++requeued;
    }
    if (requeued > 0)
        outcome.report << (requeued == 1 ? QStringLiteral("El servicio la envía de nuevo cuando le llegue su turno.")
                                         : QStringLiteral("El servicio las envía de nuevo cuando les llegue su turno."));
    return outcome;
}

}  // namespace tresvia
