// "Reintentar" of the desktop's mail window: a row back to pending, as the operator's requeue
// command puts it, for office users entitled to it.
#pragma once

#include "service/queueadmin.h"

#include <QStringList>

namespace tresvia {

// The authorization that guards it (context/authorization.h): module 901, parameter 40. Without
// an SSPARM row for it the operation is not guarded, as every operation of the ERP.
inline constexpr int kRetryModule = 901;
inline constexpr int kRetryParameter = 40;

enum class RetryStep {
    Requeue,         // a failed row ("C")
    ConfirmResend,   // a sent row ("B"): sent again only when the user says so
    NotApplicable,   // pending already, or a status the service never takes
};

RetryStep retryStep(const QueueRow& row);

struct RetryOutcome {
    enum class Kind { Done, Declined, Refused, NotApplicable };
    Kind kind = Kind::NotApplicable;
    // Done: what became of the row, in the words and dates of the mail window's grid.
    QStringList report;
    bool complete = false;  // Done: the row is pending now
};

// Asks, for a sent row, whether to send it again (the library's message box, Yes or No), then
// for the authorization, then requeues the row through the admin in one transaction. Database
// errors reach the caller, nothing changed.
RetryOutcome retryQueueRow(QueueAdmin& admin, const QueueRow& row);

}  // namespace tresvia
