// The message the service sends for a queued row, told without sending it: the subject and the
// recipients, read with the queue pass's own statements and put in its order.
#pragma once

#include "service/queueadmin.h"
#include "service/serviceview.h"

#include <QString>
#include <QStringList>

namespace tresvia {

class Query;

struct QueuedMessage {
    QString subject;
    QStringList recipients;
    // False when the pass would not send it for want of any address, and leave the row pending.
    bool sent = true;
    QString documentPath;  // where the service writes the row's PDF; empty for a type without one
};

// As the service would compose it now, with the service's settings; changes nothing. Throws
// Error for a number the service fails on too (one that cannot name a file, a price list
// without a whole number after "_"), with the service's text; database errors reach the caller.
QueuedMessage describeQueuedMessage(Query& query, const ServiceView& service, const QueueRow& row);

}  // namespace tresvia
