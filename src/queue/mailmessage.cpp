/*
 * Builds the outgoing message for one queued row. Recipients are gathered in a fixed order, the
 * date is shifted by MessageDate, and the PDF is read into memory when its file exists.
 * HasAnyAddress decides beforehand whether composing is worth doing at all.
 */
#include "queue/mailmessage.h"

#include "platform/error.h"
#include "queue/mailheaders.h"
#include "queue/recipients.h"

#include <QFile>
#include <QFileInfo>

namespace tresvia {

QStringList MessageRecipients(const MailSettings& settings, const MailContent& content) {
    QStringList recipients;
    AddRecipients(recipients, settings.fixedRecipients);
    if (settings.sendToCustomers) AddRecipients(recipients, content.customerAddress);
    AddRecipients(recipients, content.salespersonAddress);
    return recipients;
}

MailMessage ComposeMessage(const MailSettings& settings, const MailContent& content, const QDateTime& composedAt) {
    MailMessage message;
    message.date = MessageDate(composedAt);
    message.from = settings.senderAddress;
    message.recipients = MessageRecipients(settings, content);
    message.subject = content.subject;
    message.bodyLine = content.bodyLine;
    // If the path names no file, or names a folder, the message simply has no attachment. Only a
    // file that exists but cannot be opened throws.
    if (!content.attachmentPath.isEmpty() && QFileInfo(content.attachmentPath).isFile()) {
        QFile file(content.attachmentPath);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("No se pudo leer el archivo %1: %2").arg(content.attachmentPath, file.errorString()));
        message.attachment = file.readAll();
        message.attachmentName = QFileInfo(content.attachmentPath).fileName();
    }
    return message;
}

bool HasAnyAddress(const MailSettings& settings, const MailContent& content) {
    // fixedRecipients is not consulted here. A row whose only addresses are the fixed recipients
    // stays pending.
    return !content.customerAddress.isEmpty() || !content.salespersonAddress.isEmpty() ||
           !settings.senderAddress.isEmpty();
}

}  // namespace tresvia
