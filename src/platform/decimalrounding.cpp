#include "platform/decimalrounding.h"

#include <algorithm>
#include <cmath>

namespace tresvia {

namespace {

constexpr int kSignificantDigits = 15;

bool allZeros(const QString& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

// "d.ddd…e±XX" split into its digits and the number of them before the decimal point.
void scientificDigits(double magnitude, int significant, QString& digits, int& pointPosition)
{
    const QString text = QString::number(magnitude, 'e', significant - 1);
    const qsizetype e = text.indexOf(u'e');
    digits = text.left(e).remove(u'.');
    pointPosition = text.mid(e + 1).toInt() + 1;
}

}  // namespace

bool DecimalDigits::isZero() const
{
    return allZeros(integer) && allZeros(fraction);
}

double DecimalDigits::toDouble() const
{
    if (isZero())
        return 0.0;
    QString text = integer.isEmpty() ? QStringLiteral("0") : integer;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    const double magnitude = text.toDouble();
    return negative ? -magnitude : magnitude;
}

DecimalDigits roundedDigits(double value, int decimals)
{
    decimals = std::max(decimals, 0);
    const double magnitude = std::fabs(value);
    QString digits;
    int pointPosition = 1;
    if (magnitude != 0.0) {
        scientificDigits(magnitude, kSignificantDigits, digits, pointPosition);
        // Amounts of more than 15 integer digits keep them all: rounding may not change units.
        if (pointPosition > kSignificantDigits)
            scientificDigits(magnitude, pointPosition, digits, pointPosition);
    }

    const int keep = pointPosition + decimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits.at(i) == u'9')
                digits[i--] = u'0';
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                digits.prepend(u'1');
                ++pointPosition;
            }
        }
    }
    // Place the digits around the decimal point, padding with zeros on either side.
    if (pointPosition < 0) {
        digits.prepend(QString(-pointPosition, u'0'));
        pointPosition = 0;
    }
    if (digits.size() < pointPosition + decimals)
        digits.append(QString(pointPosition + decimals - digits.size(), u'0'));

    DecimalDigits result;
    result.integer = digits.left(pointPosition);
    result.fraction = digits.mid(pointPosition, decimals);
    qsizetype firstNonZero = 0;
    while (firstNonZero < result.integer.size() && result.integer.at(firstNonZero) == u'0')
        ++firstNonZero;
    result.integer.remove(0, firstNonZero);
    result.negative = value < 0 && !result.isZero();
    return result;
}

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return roundedDigits(value, decimals).toDouble();
}

}  // namespace tresvia
