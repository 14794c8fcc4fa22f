#include "service/queueretry.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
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

// The row as the batch found it under its lock, and what became of it.
QStringList retryReport(const QueueRow& retried, const RequeueRequest& request, const RequeueOutcome& outcome,
                        bool& complete) {
    complete = false;
    if (outcome.rows.isEmpty())
        return {QStringLiteral("La fila %1 ya no está en la cola: nada cambió.").arg(retried.identifier)};
    const QueueRow& row = outcome.rows.first();
    const QString title = capitalized(rowTitle(row));
    if (requeues(request, outcome, row)) {
        complete = true;
        return {QStringLiteral("%1: de %2 a %3.").arg(title, queueStatusName(row.status), queueStatusName(QStringLiteral("A"))),
                QStringLiteral("El servicio la envía de nuevo cuando le llegue su turno.")};
    }
    if (row.status == u"A") {
        complete = true;
        return {QStringLiteral("%1: ya está %2.").arg(title, queueStatusName(row.status))};
    }
    // Changed by the service or another user since it was chosen.
    return {QStringLiteral("%1: ahora está %2 y no vuelve a la cola.").arg(title, queueStatusName(row.status))};
}

}  // namespace

RetryStep retryStep(const QueueRow& row) {
    if (row.status == u"C") return RetryStep::Requeue;
    if (row.status == u"B") return RetryStep::ConfirmResend;
    return RetryStep::NotApplicable;
}

RetryOutcome retryQueueRow(QueueAdmin& admin, const QueueRow& row) {
    RetryOutcome outcome;
    const RetryStep step = retryStep(row);
    if (step == RetryStep::NotApplicable) return outcome;
    if (step == RetryStep::ConfirmResend) {
        const QString question = QStringLiteral("La %1 ya fue enviada.\r¿Enviarla de nuevo?").arg(rowTitle(row));
        if (ShowLibraryMessage(question, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion) != MessageBoxResult::Yes) {
            outcome.kind = RetryOutcome::Kind::Declined;
            return outcome;
        }
    }
    // Asked after the question, so that nobody authorizes what the user then declines.
    if (!AuthorizeSimple(kRetryModule, kRetryParameter)) {
        outcome.kind = RetryOutcome::Kind::Refused;
        return outcome;
    }
    RequeueRequest request;
    request.identifiers = {row.identifier};
    request.includeSent = step == RetryStep::ConfirmResend;
    outcome.kind = RetryOutcome::Kind::Done;
    outcome.report = retryReport(row, request, admin.requeue(request, false), outcome.complete);
    return outcome;
}

}  // namespace tresvia
