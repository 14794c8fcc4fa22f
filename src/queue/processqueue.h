// One pass over the mail queue DOCUMENTOSEMAIL: the oldest pending row becomes a PDF document,
// a message to its recipients and a final status ("B" sent, "C" failed), with its trace in the
// activity log.
#pragma once

#include "data/typedvalue.h"
#include "queue/mailmessage.h"
#include "queue/mailsettings.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tresvia {

class OAuth2Token;
class Query;
class QueueMetrics;
class RetrySchedule;

// The programs that make the documents. A producer that is not set makes nothing, and the
// message goes out without attachment.
struct DocumentProducers {
    // The template name of an ERP format number; empty when there is none.
    std::function<QString(int formatNumber)> formatName;
    // Renders a stored template narrowed by criteria to the PDF folder, named after the number
    // being dispatched. Logs its own failures instead of throwing.
    std::function<void(const QString& templateName, const QString& destination, int copies,
                       const QStringList& fieldNames, const TypedValues& values)>
        renderTemplate;
    // The customer aging analysis of one salesperson, written as
    // Analisis_De_Vencimiento_<code>.pdf into the PDF folder. Its errors reach the pass.
    std::function<void(const QString& salesperson)> runAgingReport;
};

struct QueueContext {
    Query& query;  // every statement of the pass runs here
    std::function<void(const QString& line)> log;
    MailSettings mail;
    QString pdfFolder;
    QString& currentNumber;  // the number being dispatched, which the renderer names its file by
    DocumentProducers producers;
    // Several services work this queue: each row is claimed with a session-owned application
    // lock of the database before it is dispatched, and pending rows claimed by another
    // service are passed over. The lock ends with the connection, so a service that dies
    // leaves its row pending for the others; no transaction spans the mail conversation.
    bool claimRows = false;
    // The database the queue lives in, which names each message for good with its row.
    QString database{};
    // Where the pass records what it did, for whoever watches the service. Only then does it
    // count the pending rows, with one more statement, at most once a second.
    QueueMetrics* metrics = nullptr;
    // The rows put off after a passing failure, when the settings allow retries; they live as
    // long as the run. A row waiting is left out of the pending-row query until its time, and
    // with claimRows it keeps its claim meanwhile, so no other service takes it early.
    RetrySchedule* retries = nullptr;
    // The OAuth 2.0 access token, kept from one pass to the next.
    OAuth2Token* accessToken = nullptr;
};

// What the message of a queued row says (subject, body line, customer and salesperson
// addresses, the PDF file it attaches from pdfFolder), read from the database with the pass's
// own statements and changing nothing. Throws Error for a number that cannot name its file and
// for a price-list number without a whole number after "_"; database errors reach the caller.
MailContent ReadMailContent(Query& query, const QString& pdfFolder, const QString& type, const QString& number);

// The ERP format whose stored template prints a type's document: 251 for an order ("E"), 999
// for a price list ("LP"); 0 for the types printed otherwise or not at all.
int QueuedDocumentFormat(const QString& type);

// Has the producers print an order or a price list: the template of its format narrowed to
// TipoFAc and NumeroD, named after the number the producers are given. Other types have no
// template, and nothing is printed.
void RenderQueuedDocument(const DocumentProducers& producers, const QString& type, const QString& number);

// Returns whether the pass changed the queue (a row sent, failed or deleted), so that the
// caller may wait before the next pass when it did not. Errors while dispatching a row mark
// it failed; errors of the queue statements themselves (the database gone) leave the pass.
bool ProcessQueue(QueueContext& context);

}  // namespace tresvia
