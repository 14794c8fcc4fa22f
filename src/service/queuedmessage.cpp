#include "service/queuedmessage.h"

#include "queue/mailmessage.h"
#include "queue/processqueue.h"

namespace tresvia {

QueuedMessage describeQueuedMessage(Query& query, const ServiceView& service, const QueueRow& row) {
    const MailContent content = ReadMailContent(query, service.pdfFolder, row.type, row.number);
    return {content.subject, MessageRecipients(service.mail, content), HasAnyAddress(service.mail, content),
            content.attachmentPath};
}

}  // namespace tresvia
