/*
 * Small string helpers, plus a pair of functions that turn a four-part person name into a full
 * name with an order key and split it back.
 */
#include "context/textroutines.h"

#include <QStringList>
#include <array>

namespace tresvia {

QString NthToken(const QString& text, QChar separator, int n) {
    if (n < 1) return {};
    // For example, "a; b ;c" split at ';' with n of 2 gives "b".
    return text.section(separator, n - 1, n - 1).trimmed();
}

QString TrimTrailing(const QString& text, QChar character) {
    // Blanks uncovered by the chopping below are kept, so "ab ." with '.' gives "ab ".
    QString result = text.trimmed();
    while (result.endsWith(character)) result.chop(1);
    return result;
}

QString KeepAlphanumeric(const QString& text) {
    QString result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII ranges are tested, so accented letters are dropped: "Peña 1" gives "Pea1".
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) result.append(c);
    }
    return result;
}

QString RemoveAmpersands(const QString& text) {
    return QString(text).remove(QLatin1Char('&'));
}

QString NameWithNumber(const QString& text, int number) {
    return text + QString::number(number);
}

QString RightPart(const QString& text, int n) {
    return n <= 0 ? QString() : text.right(n);
}

QString Repeat(QChar character, int n) {
    return n <= 0 ? QString() : QString(n, character);
}

ComposedName ComposeFullName(const PersonName& parts) {
    const std::array<const QString*, 4> ordered = {&parts.firstName, &parts.secondName,
                                                   &parts.firstSurname, &parts.secondSurname};
    ComposedName composed;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const QString part = ordered[i]->trimmed();
        if (part.isEmpty()) continue;
        // Each digit is the part's position plus one. Ana, an empty part, Ruiz and Gil give the
        // key 134 and the full name "Ana Ruiz Gil".
        composed.orderKey.append(QChar(char16_t(u'1' + i)));
        composed.fullName.append(part + QLatin1Char(' '));
    }
    composed.fullName = composed.fullName.trimmed();
    return composed;
}

PersonName SplitFullName(const QString& fullName, const QString& orderKey) {
    PersonName parts;
    const std::array<QString*, 4> ordered = {&parts.firstName, &parts.secondName,
                                             &parts.firstSurname, &parts.secondSurname};
    // A word the key does not name (the key is short, or holds no part's digit there) goes with
    // the word before it, so that composing the parts again gives back every word.
    int part = 0;
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Characters other than 1 to 4 leave the current part unchanged, and words before any
        // named one go to the first name. So key 1 with "Ana Ruiz Gil" puts all three words in
        // firstName.
        const int named = i < orderKey.size() ? orderKey.at(i).unicode() - u'1' : -1;
        if (named >= 0 && named < 4) part = named;
        QString& text = *ordered[std::size_t(part)];
        text = text.isEmpty() ? words.at(i) : text + QLatin1Char(' ') + words.at(i);
    }
    return parts;
}

}  // namespace tresvia
