// Display masks as templates store them, applied to any number or date the reports print.
// The masks are the ERP data's own, written by whoever edits a template: nothing they hold may
// crash the renderer or read outside its text.
#include "context/erplocale.h"
#include "data/erpdatetime.h"
#include "fuzzsupport.h"
#include "report/displayformat.h"

#include <cmath>

using namespace tresvia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QLocale locale = erpLocale();
    fuzz::Input input(data, size);
    const bool date = input.flag();
    const double value = input.bits();
    const QString mask = QString::fromUtf8(input.rest());
    if (date) {
        // The dates SQL Server can hold: 1 January 1753 to 31 December 9999.
        if (!(value >= -53690.0 && value < 2958466.0))
            return 0;
        const QString text = formatDateTime(mask, ErpDateTime(value).toDateTime(), locale);
        fuzz::check(text.size() <= 64 * (mask.size() + 1), "a date's text grows with its mask only", mask);
    } else if (std::isfinite(value)) {
        // A double has at most 309 integer digits; the rest is what the mask asks for.
        const QString text = formatNumber(mask, value, locale);
        fuzz::check(text.size() <= 2 * mask.size() + 700, "a number's text grows with its mask only", mask);
    }
    return 0;
}
