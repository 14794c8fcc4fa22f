// Small text routines shared by the forms and the lookup dialogs.
#pragma once

#include <QString>

namespace tresvia {

// The n-th piece (from 1) of the text split at the separator, trimmed; empty when there are
// fewer pieces.
QString NthToken(const QString& text, QChar separator, int n);
// Trims blanks, then removes the character from the end as often as it is there.
QString TrimTrailing(const QString& text, QChar character);
// Only the ASCII digits and letters.
QString KeepAlphanumeric(const QString& text);
QString RemoveAmpersands(const QString& text);
QString NameWithNumber(const QString& text, int number);
// The last n characters, or the whole text when it is shorter.
QString RightPart(const QString& text, int n);
QString Repeat(QChar character, int n);

// A person's name in its four parts. The full name is the non-empty parts joined by blanks; the
// order key names, digit by digit, which part each word of the full name is.
struct PersonName {
    QString firstName;
    QString secondName;
    QString firstSurname;
    QString secondSurname;
};

struct ComposedName {
    QString orderKey;  // "134" for first name and both surnames
    QString fullName;
};

ComposedName ComposeFullName(const PersonName& parts);
// Each word goes to the part the key's digit at its position names. Parts are single words, so
// a word the key does not name (a part stored with a blank inside, a short key) is kept with
// the word before it rather than dropped: no word of the full name is lost.
PersonName SplitFullName(const QString& fullName, const QString& orderKey);

}  // namespace tresvia
