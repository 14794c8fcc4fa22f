// The failures after which a row says "C" although its message may be in the recipients' hands:
// the server took the whole message and its final reply was lost, or the message went and the
// "B" mark did not. Such a row is never sent again on its own; requeue asks first.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

// The failure text of a message whose final reply never came; `reason` says what happened
// instead (the connection lost, the time limit).
QString UnconfirmedDeliveryText(const QString& reason);

// The failure text of a row whose message was sent but whose "B" update failed with `error`.
QString SentButNotMarkedText(const QString& error);

// Pieces of text that only those two failure texts hold: a reason holding one of them is one
// of the two. Plain ASCII without LIKE's wildcards, so that a LIKE '%piece%' finds the same rows
// whatever the database's collation or code page, the service's own check as much as this one.
const QStringList& UncertainDeliveryMarks();

// Whether a row's stored failure reason is one of the two.
bool MayHaveGoneOut(const QString& failureReason);

}  // namespace tresvia
