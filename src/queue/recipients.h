// Address lists as the settings and the ERP tables hold them: addresses separated by ";" with
// nothing between them. Pieces that fail a strict syntax check are dropped without a word.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

// Cuts the text before the first delimiter, or the whole text when there is none; with consume
// the piece and its delimiter leave the front of the text. Repeated count times.
QString SplitNext(QString& text, const QString& delimiter, bool consume, int count);

// True when every character is a letter A-Z or a-z, a digit, "-", "." or "_" (an empty part
// passes).
bool HasOnlyAddressChars(const QString& part);

// One "@", no "..", a domain of at least four characters with a dot that neither starts it nor
// is among its last two characters, and nothing but address characters on either side. Blanks
// fail, so a column padded by the database is no address.
bool IsValidAddress(const QString& address);

// Appends every valid address of the list, in the order met; duplicates stay.
void AddRecipients(QStringList& recipients, QString list);

}  // namespace tresvia
