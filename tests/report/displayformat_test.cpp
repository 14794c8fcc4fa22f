/*
 * Table tests for formatNumber and formatDateTime, where each row gives a mask, a value or moment,
 * a locale and the expected text. Number masks may have three sections separated by semicolons,
 * for positive, negative and zero values. The locale supplies the grouping and decimal marks,
 * while the masks supply digits, literals and rounding. In the date tests, month and day names
 * come out in Spanish even under the English locale, and the same mask letters mean month or
 * minutes depending on what comes before them.
 */
#include "report/displayformat.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// The cases hold pointers to these file-level locales, so they must outlive every table.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale plain = QLocale::c();

struct NumberCase {
    const char* mask;
    double value;
    const QLocale* locale;
    const char* expected;
};

TEST(DisplayFormat, NumberMasks)
{
    const NumberCase cases[] = {
        // The amount mask of the aging layouts, both sections.
        {"#,0.00;-#,0.00", 1234567.891, &english, "1,234,567.89"},
        {"#,0.00;-#,0.00", -1234.5, &english, "-1,234.50"},
        {"#,0.00;-#,0.00", 0.0, &english, "0.00"},
        {"#,0.00;-#,0.00", 1234.5, &spanish, "1.234,50"},
        {"#,0.00;-#,0.00", 999.999, &english, "1,000.00"},
        {"#,##0.00", 12.0, &english, "12.00"},
        {"#,##0.00", 0.5, &german, "0,50"},
        {"#,##0.00", -1000000.0, &english, "-1,000,000.00"},
        {"0.00 %", 12.5, &english, "12.50 %"},
        {"0.00 %", 12.5, &spanish, "12,50 %"},
        // Rounding half away from zero on the decimal digits, not on the binary value.
        {"0.00", 1.005, &english, "1.01"},
        {"0.00", 0.125, &english, "0.13"},
        {"0.00", -2.675, &english, "-2.68"},
        {"0", 2.5, &english, "3"},
        // A value that rounds to zero shows without a sign, through the zero section if any.
        {"#,0.00;-#,0.00", -0.001, &english, "0.00"},
        {"#,0.00;(#,0.00);Cero", -0.001, &english, "Cero"},
        {"#,0.00;(#,0.00);Cero", -3.0, &english, "(3.00)"},
        {"#,0.00;;Cero", -3.0, &english, "-3.00"},
        // Optional digits, literals and quotes.
        {"0.##", 1.5, &english, "1.5"},
        {"0.##", 2.0, &english, "2"},
        {"#.##", 0.25, &english, ".25"},
        {"000", 7.0, &english, "007"},
        {"'Bs. '#,0.00", 1500.0, &english, "Bs. 1,500.00"},
        {"\"N°\" 0", 12.0, &english, "N° 12"},
        {"$#,0", -5.0, &english, "-$5"},
        // No mask: the general form.
        {"", 1234.5, &spanish, "1234,5"},
        {"", 0.1, &english, "0.1"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(formatNumber(QString::fromUtf8(c.mask), c.value, *c.locale), QString::fromUtf8(c.expected))
            << c.mask << " " << c.value;
    }
}

// formatNumber called without a locale uses the default in force at that moment, not one captured
// earlier.
TEST(DisplayFormat, NumbersFollowTheLocaleInForceAtTheCall)
{
    // The previous default is saved and restored afterwards so other tests see the locale they
    // started with.
    const QLocale before;
    QLocale::setDefault(spanish);
    const QString inSpanish = formatNumber(QStringLiteral("#,##0.00"), 1234.5);
    QLocale::setDefault(english);
    const QString inEnglish = formatNumber(QStringLiteral("#,##0.00"), 1234.5);
    QLocale::setDefault(before);
    EXPECT_EQ(inSpanish, QStringLiteral("1.234,50"));
    EXPECT_EQ(inEnglish, QStringLiteral("1,234.50"));
}

struct DateCase {
    const char* mask;
    const QLocale* locale;
    const char* expected;
};

TEST(DisplayFormat, DateMasks)
{
    // The 45 milliseconds give the "045" that zzz prints.
    const QDateTime moment(QDate(2024, 3, 7), QTime(15, 4, 9, 45));
    const DateCase cases[] = {
        {"dd/mm/yy", &english, "07/03/24"},
        {"dd/mm/yyyy", &spanish, "07/03/2024"},
        {"d/m/yyyy", &german, "7.3.2024"},  // '/' is the locale's date separator
        {"dd \"de\" mmmm \"de\" yyyy", &english, "07 de marzo de 2024"},
        {"ddd d mmm", &english, "jue 7 mar"},
        {"dddd", &english, "jueves"},
        {"hh:mm:ss", &english, "15:04:09"},  // minutes after an hour
        {"hh:nn zzz", &english, "15:04 045"},
        {"h:nn am/pm", &english, "3:04 pm"},
        {"h:nn AM/PM", &english, "3:04 PM"},
        {"mm/yyyy", &english, "03/2024"},
        {"'mm' yy", &english, "mm 24"},
        {"dd/mm/yy hh:nn", &plain, "07/03/24 15:04"},
    };
    for (const DateCase& c : cases) {
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.mask), moment, *c.locale), QString::fromUtf8(c.expected)) << c.mask;
    }
}

}  // namespace
}  // namespace tresvia
