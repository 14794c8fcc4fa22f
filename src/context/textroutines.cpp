#include "context/textroutines.h"

#include <array>

namespace tresvia {

QString NthToken(const QString& text, QChar separator, int n) {
    if (n < 1) return {};
    return text.section(separator, n - 1, n - 1).trimmed();
}

QString TrimTrailing(const QString& text, QChar character) {
    QString result = text.trimmed();
    while (result.endsWith(character)) result.chop(1);
    return result;
}

QString KeepAlphanumeric(const QString& text) {
    QString result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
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
    for (qsizetype i = 0; i < orderKey.size(); ++i) {
        const int part = orderKey.at(i).unicode() - u'1';
        if (part < 0 || part >= 4) continue;
        *ordered[part] = NthToken(fullName, QLatin1Char(' '), int(i) + 1);
    }
    return parts;
}

}  // namespace tresvia
