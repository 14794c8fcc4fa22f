/*
 * Routes printing to the SystemPrinters registered through setSystemPrinters, passing along this
 * device's printer name and copy count.
 */
#include "report/printerdevice.h"

#include "platform/error.h"

namespace tresvia {

namespace {
SystemPrinters* printers = nullptr;
}

void setSystemPrinters(SystemPrinters* newPrinters)
{
    printers = newPrinters;
}

void PrinterDevice::print(ReportEngine& engine, const ReportDefinition& definition)
{
    // With nothing registered, or the registration cleared with nullptr, printing fails with
    // Error.
    if (printers == nullptr)
        throw Error(QStringLiteral("Este programa no imprime en impresoras"));
    printers->print(engine, definition, printerName_, copies_);
}

}  // namespace tresvia
