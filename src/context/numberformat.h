// Number formatting, rounding and tolerant reading. Separators follow the default locale at the
// time of the call (QLocale(), the system locale unless the program sets another). Every routine
// here rounds half away from zero on the decimal value (platform/decimalrounding.h): 1.005 is
// 1.01 and -2.675 is -2.68, in a text as in a number.
#pragma once

#include <QString>

namespace tresvia {

// "#,##0.00": thousands separators, two decimals.
QString FormatAmount(double value);
// Round2, then two decimals without thousands separators.
QString FormatRounded2(double value);
// Two decimals with the flag; otherwise up to five, trailing zeros dropped down to two.
QString FormatQuantity(bool twoDecimals, double value);
// Up to seven decimals, no trailing zeros, no trailing decimal separator: 0.125, 2, 0.
QString FormatCompact(double value);

double Round2(double value);
// With rounding: to two decimals. Without: rounded at the third decimal, then cut to two
// (2.349 gives 2.34, 2.3496 gives 2.35).
double RoundDecimals(bool round, double value);
// dividend / divisor, or 0 when the divisor is 0.
double SafeRatio(double divisor, double dividend);

// Reads numbers typed in either convention (1.234,56 or 1,234.56); one kind of mark used several
// times is thousands marks but the last. Malformed text reads as 0.
double ReadNumber(const QString& text);
// The integer the trimmed text spells, or 0.
int ReadInteger(const QString& text);

int Larger(int a, int b);
// "8.8.3.4"
QString VersionText(int major, int minor, int release, int build);

}  // namespace tresvia
