// Header texts that the mail library writes exactly as it is given them: the date in the
// Internet format, and text outside plain ASCII encoded so that it arrives as it was meant.
#pragma once

#include <QDateTime>
#include <QString>

namespace tresvia {

// The date a message carries: the local time of composition plus 0.1875 day (4 hours 30
// minutes), counted on the clock face as the ERP counts days, and stated with the offset from
// UTC that the machine had at composition.
QDateTime MessageDate(const QDateTime& composedAt);

// "Mon, 15 Jan 2024 14:30:00 -0400": English names whatever the locale, the value's own offset.
QString InternetDate(const QDateTime& value);

// Printable ASCII stays as it is; anything else becomes RFC 2047 encoded words (UTF-8,
// Base64), folded so that no word passes 75 characters. A line break in the text can then
// never start a header of its own.
QString EncodedHeaderText(const QString& text);

// The queue row a message carries, which names it for good.
struct QueueRowIdentity {
    QString database;
    int identifier = 0;  // CORRELATIVO
    QString type;
    QString number;
};

// "<identifier.type.number.database@domain>", the same each time the row is sent, so that a
// row mailed again after a crash between the send and its status is the same message to mail
// systems that drop duplicates by it. The domain is the sender's (a placeholder when it has
// none); any character of the values that a message id cannot hold, the dot included, is
// written as "=" and its UTF-8 bytes in hexadecimal, and an empty value as "=".
QString MessageId(const QueueRowIdentity& row, const QString& senderAddress);

// The Content-Disposition of an attachment whose file name cannot go into a plain quoted
// parameter (outside printable ASCII, or holding a quote or a backslash): the name as an
// RFC 2231 parameter for standard readers, and as an encoded word for older ones. Empty when
// the plain parameter will do.
QString EncodedAttachmentDisposition(const QString& fileName);

}  // namespace tresvia
