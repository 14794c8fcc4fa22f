// The PDF documents of the queue that stored templates print, made as the service makes them.
#pragma once

#include "queue/processqueue.h"
#include "service/queueadmin.h"

#include <QString>
#include <functional>

namespace tresvia {

// Orders and price lists from the templates stored in the ERP database, printed into
// pdfFolder and named after `currentNumber` as it is when a document is made (the caller keeps
// it alive). The renderer does not throw: its failures are lines for `log`.
DocumentProducers templateDocumentProducers(const QString& pdfFolder, const QString& currentNumber,
                                            std::function<void(const QString&)> log);

// Prints the row's order or price list into `folder`, with the same producers and criteria as
// the service, and returns the file. Throws Error for a type without a template, a number that
// cannot name a file, and a document that did not come out (with the renderer's reason).
// Painting needs the application object; database errors reach the caller.
QString generateQueuedDocument(const QString& folder, const QueueRow& row);

}  // namespace tresvia
