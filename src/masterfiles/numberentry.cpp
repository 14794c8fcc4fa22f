#include "masterfiles/numberentry.h"

#include <QRegularExpression>

namespace tresvia {

QString WithImpliedDecimals(const QString& text, int maxLength)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')) || text.size() != maxLength || text.size() < 2)
        return text;
    return text.left(text.size() - 2) + QLatin1Char(',') + text.right(2);
}

int DigitCount(const QString& text)
{
    int digits = 0;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
    return digits;
}

bool DigitLimit::accepts(const QString& after, const QString& before) const
{
    for (const QChar c : after) {
        const bool mark = c == QLatin1Char(',') || c == QLatin1Char('.');
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || (mark && !wholeNumbers);
        if (!allowed)
            return false;
    }
    const int count = DigitCount(after);
    return count <= digits || count <= DigitCount(before);
}

std::optional<int> EnteredInteger(const QString& text, int digits)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    if (!wholeNumber.match(trimmed).hasMatch() || DigitCount(trimmed) > digits)
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace tresvia
