#include "context/numberformat.h"

#include "platform/decimalrounding.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tresvia {
namespace {

// Fixed-point text in the default locale, from the value's decimal digits (so 1.005 shows as
// 1.01, and a figure longer than a double's 15 digits shows no binary noise). A value that rounds
// to zero is written without a minus sign: "-0.00" on a report or in a form would read as a debt
// of nothing.
QString fixed(double value, int decimals, bool grouped) {
    QLocale locale;
    if (!std::isfinite(value)) return locale.toString(value, 'f', decimals);
    const DecimalDigits digits = roundedDigits(value, decimals);
    QString text = digits.integer.isEmpty() ? QStringLiteral("0") : digits.integer;
    if (grouped)
        for (qsizetype at = text.size() - 3; at > 0; at -= 3) text.insert(at, locale.groupSeparator());
    if (digits.negative) text.prepend(locale.negativeSign());
    if (decimals > 0) text += locale.decimalPoint() + digits.fraction;
    return text;
}

}  // namespace

QString FormatAmount(double value) {
    return fixed(value, 2, true);
}

QString FormatRounded2(double value) {
    return fixed(Round2(value), 2, false);
}

QString FormatQuantity(bool twoDecimals, double value) {
    if (twoDecimals) return fixed(value, 2, true);
    QString text = fixed(value, 5, true);
    for (int i = 0; i < 3 && text.endsWith(QLatin1Char('0')); ++i) text.chop(1);
    return text;
}

QString FormatCompact(double value) {
    QString text = fixed(value, 7, false);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.isEmpty()) return QStringLiteral("0");
    const QString separator = QLocale().decimalPoint();
    if (text.endsWith(separator)) text.chop(separator.size());
    return text;
}

double Round2(double value) {
    return RoundDecimals(true, value);
}

double RoundDecimals(bool round, double value) {
    if (round) return roundToDecimals(value, 2);
    if (!std::isfinite(value)) return value;
    DecimalDigits digits = roundedDigits(value, 3);
    digits.fraction.chop(1);
    return digits.toDouble();
}

double SafeRatio(double divisor, double dividend) {
    return divisor == 0.0 ? 0.0 : dividend / divisor;
}

double ReadNumber(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) trimmed = QStringLiteral("0");

    QString kept;
    int commas = 0;
    int points = 0;
    QChar lastMark;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char(',')) {
            ++commas;
            lastMark = c;
        } else if (c == QLatin1Char('.')) {
            ++points;
            lastMark = c;
        } else if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('+') && c != QLatin1Char('-')) {
            continue;
        }
        kept.append(c);
    }

    const bool commaDecimal = (points > commas && commas > 0) || lastMark == QLatin1Char(',');
    const QChar decimalMark = commaDecimal ? QLatin1Char(',') : QLatin1Char('.');
    const QChar thousandsMark = commaDecimal ? QLatin1Char('.') : QLatin1Char(',');

    // A single kind of mark used several times: all but the last are thousands marks.
    const auto dropAllButLast = [&kept](QChar mark, int count) {
        for (int i = 0; i < count - 1; ++i) kept.remove(kept.indexOf(mark), 1);
    };
    if (commas > points && points == 0) dropAllButLast(QLatin1Char(','), commas);
    if (points > commas && commas == 0) dropAllButLast(QLatin1Char('.'), points);
    kept.remove(thousandsMark);
    kept.replace(decimalMark, QLatin1Char('.'));

    bool ok = false;
    const double value = kept.toDouble(&ok);
    return ok ? value : 0.0;
}

int ReadInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? value : 0;
}

int Larger(int a, int b) {
    return std::max(a, b);
}

QString VersionText(int major, int minor, int release, int build) {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

}  // namespace tresvia
