/*
 * Checks dates in DateEntry boxes against the company's working month held in contextGlobals. Each
 * check that refuses a date puts the working date back into the box, except a date before 1900,
 * which is refused without a reset.
 */
#include "context/workingmonth.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"

#include <QLocale>

namespace tresvia {
namespace {

// Returns the box's verdict; on refusal, overwrites the box with the working date.
bool validateOrReset(DateEntry& box) {
    if (box.validate()) return true;
    box.setDate(contextGlobals().workingDate);
    return false;
}

}  // namespace

bool InWorkingMonth(ErpDateTime date) {
    // Compares the six digits of year and month as text with the stored working month.
    return date.date().toString(QStringLiteral("yyyyMM")) == contextGlobals().company.workingMonth;
}

void ValidateDateEdit(DateEntry& box) {
    validateOrReset(box);
}

bool CheckEntryDate(DateEntry& box, bool checkMonth) {
    const ContextGlobals& globals = contextGlobals();
    // The year test runs first and short-circuits, so a pre-1900 date is neither validated nor
    // reset.
    const bool accepted = box.date().date().year() >= 1900 && validateOrReset(box);
    const QString& workingMonth = globals.company.workingMonth;
    if (!checkMonth || workingMonth.isEmpty() || InWorkingMonth(box.date())) return accepted;

    // The last two characters of the working month give the month number for the name, and the
    // first four give the year.
    const QString monthName = QLocale().monthName(workingMonth.right(2).toInt(), QLocale::LongFormat);
    ShowLibraryMessage(QStringLiteral("La fecha que está ingresando\rdebe estar dentro del mes de "
                                      "trabajo.\r\rEl mes actual de trabajo es: ") +
                           monthName + QStringLiteral(" de ") + workingMonth.left(4),
                       MessageBoxFlags::IconWarning | MessageBoxFlags::Ok);
    box.setDate(globals.workingDate);
    return false;
}

}  // namespace tresvia
