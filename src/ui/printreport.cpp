#include "ui/printreport.h"

#include "context/librarymessage.h"
#include "context/printerassignment.h"
#include "report/datasource.h"
#include "report/report.h"

namespace tresvia {

namespace {

// Nothing in this program selects a menu or an option, so reports print on the printer
// assigned to option 0 of menu 0, or the default printer.
constexpr int kCurrentMenuKind = 0;
constexpr int kCurrentOption = 0;

bool hasRows(DataSource& dataset)
{
    dataset.first();
    return !dataset.eof();
}

}  // namespace

void PrintReport(DataSource& dataset, Report& report)
{
    if (!hasRows(dataset)) {
        ShowLibraryMessage(QStringLiteral("No existe información con estos parámetros"), 0);
        return;
    }
    report.setDataSource(&dataset);
    report.setPrinterName(PrinterForOption(kCurrentMenuKind, kCurrentOption));
    // The screen device's preview is always modal (the call returns once it is closed), so
    // there is no modality to switch; and the report engine mails nothing itself, so there is
    // no e-mail plug-in to register.
    report.print();
}

}  // namespace tresvia
