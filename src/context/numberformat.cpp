#include "context/numberformat.h"

#include <QLocale>
#include <algorithm>

namespace tresvia {
namespace {

// Fixed-point text in the default locale. A value that rounds to zero is written without a
// minus sign: "-0.00" on a report or in a form would read as a debt of nothing.
QString fixed(double value, int decimals, bool grouped) {
    QLocale locale;
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    if (QString::number(value, 'f', decimals).toDouble() == 0.0) value = 0.0;
    return locale.toString(value, 'f', decimals);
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

// The text is only a means of rounding, so it is written and read in the C locale.
double RoundDecimals(bool round, double value) {
    if (round) return QString::number(value, 'f', 2).toDouble();
    const QString text = QString::number(value, 'f', 3);
    return text.left(text.indexOf(QLatin1Char('.')) + 3).toDouble();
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
