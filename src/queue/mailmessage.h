// The message that carries one queued document: who sends it, who receives it in which order,
// its date, subject, one-line body and the PDF when one was made.
#pragma once

#include "queue/mailsettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tresvia {

struct MailMessage {
    QDateTime date;
    QString from;  // also Reply-To and the envelope sender; may be empty
    QString messageId;  // empty: none
    QStringList recipients;
    QString subject;
    QString bodyLine;
    QString attachmentName;  // empty: no attachment
    QByteArray attachment;
};

// What the queue pass decided for one row.
struct MailContent {
    QString customerAddress;  // only orders have one
    QString salespersonAddress;
    QString subject;
    QString bodyLine;
    QString attachmentPath;  // attached when a file exists there; empty for none
};

// The valid addresses of the fixed list, of the customer (when the settings send to
// customers) and of the salesperson, in this order.
QStringList MessageRecipients(const MailSettings& settings, const MailContent& content);

// Recipients as MessageRecipients gives them. Throws Error when the attachment exists but cannot be read.
MailMessage ComposeMessage(const MailSettings& settings, const MailContent& content, const QDateTime& composedAt);

// Whether the message is to be sent at all: a customer address, a salesperson address or a
// sender address, as raw texts before any check. Without any, the row waits.
bool HasAnyAddress(const MailSettings& settings, const MailContent& content);

}  // namespace tresvia
