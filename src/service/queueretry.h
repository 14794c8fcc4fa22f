// "Reintentar" of the desktop's mail window: rows back to pending, as the operator's requeue
// command puts them, for office users entitled to it.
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
    // Done: what became of each row retried, in the words and dates of the mail window's grid.
    QStringList report;
    bool complete = false;  // Done: every row retried is pending now
    QList<int> retried;     // Done: the rows that were requeued or found changed
};

// Asks, for each sent row and each failed row whose message may have gone out all the same
// (uncertaindelivery.h), whether to send it again (the library's message box, Yes or No; No by
// default where the message may have gone), then for the authorization, once, then requeues
// each row the user did not decline through the admin, in a transaction of its own. A row whose
// message turns out to have gone meanwhile is held back, and the report says so. Rows that are
// neither sent nor failed are left out. Database errors reach the caller, nothing changed by
// the row that met them.
RetryOutcome retryQueueRows(QueueAdmin& admin, const QList<QueueRow>& rows);

}  // namespace tresvia
