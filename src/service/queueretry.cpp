#include "service/queueretry.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "service/queuecommand.h"

namespace tresvia {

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
        const QString question =
            QStringLiteral("La fila %1 (%2 %3) ya fue enviada.\r¿Enviarla de nuevo?").arg(row.identifier).arg(row.type, row.number);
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
    outcome.report = requeueReport(request, admin.requeue(request, false), false, outcome.complete);
    return outcome;
}

}  // namespace tresvia
