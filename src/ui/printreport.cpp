#include "ui/printreport.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/printerassignment.h"
#include "report/datasource.h"
#include "report/report.h"
#include "ui/reportemail.h"

#include <optional>

namespace tresvia {

namespace {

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
    report.setPrinterName(PrinterForCurrentOption());
    // The screen device's preview is always modal (the call returns once it is closed), so
    // there is no modality to switch. The preview offers to mail the report through the
    // desktop's mail program unless the context says reports are mailed some other way.
    std::optional<ScopedReportEmail> email;
    if (!contextGlobals().sendByEmail)
        email.emplace(std::make_shared<MailClientPlugin>(),
                      ReportEmailSettings{.enabled = true, .showEmailDialog = false, .previewInEmailClient = true});
    report.print();
}

}  // namespace tresvia
