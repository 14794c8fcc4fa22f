/*
 * Prints a report definition through Qt. The printer name is resolved to a QPrinterInfo first. A
 * QPrinter built from it takes the definition's page layout, copy count and document name. The
 * engine then paints onto it between QPainter begin and end, and each failure along the way is
 * thrown as Error.
 */
#include "ui/systemprinters.h"

#include "platform/error.h"
#include "report/reportengine.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tresvia {

void QtSystemPrinters::print(ReportEngine& engine, const ReportDefinition& definition, const QString& printerName,
                             int copies)
{
    // An empty name and "Default" in any letter case both stand for the system's default printer.
    const bool systemDefault =
        printerName.isEmpty() || printerName.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
    const QPrinterInfo info = systemDefault ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        throw Error(systemDefault ? QStringLiteral("No hay una impresora predeterminada")
                                  : QStringLiteral("La impresora %1 no existe").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(definition.page));
    // A copy count of zero or below still prints once.
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(definition.name);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("No se puede imprimir en la impresora %1").arg(info.printerName()));
    engine.paint(painter, printer);
    if (!painter.end())
        throw Error(QStringLiteral("No se puede imprimir en la impresora %1").arg(info.printerName()));
}

}  // namespace tresvia
