// Display formats as the ERP writes them in its layouts: number masks such as "#,0.00;-#,0.00" or
// "0.00 %", date masks such as "dd/mm/yy". Separators come from the locale in force at the time
// of the call, month and day names are the Spanish ones of the system.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tresvia {

// Number masks: '0' a digit, '#' an optional digit, the first '.' the decimal separator, any ','
// left of it asks for thousands separators, text in quotes and every other character literal.
// Up to three sections split by ';': positive, negative, zero; an empty section falls back to
// the positive one, a negative section carries its own sign. Values are rounded as the forms
// round them (platform/decimalrounding.h): half away from zero on their 15 significant digits,
// so 1.005 shows as 1.01, and a value that rounds to zero never shows as "-0.00". An empty mask
// gives the general form with 15 significant digits.
QString formatNumber(const QString& mask, double value, const QLocale& locale = QLocale());

// Date masks: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, am/pm and a/p (twelve-hour clock), '/' and ':' the locale's separators, text in
// quotes and every other character literal.
QString formatDateTime(const QString& mask, const QDateTime& value, const QLocale& locale = QLocale());

}  // namespace tresvia
