/*
 * Turns a Report's device type into a concrete device, then runs the engine's first pass before
 * the device paints. pageCount_ is updated before the device prints, so it keeps the new count
 * even when the device throws.
 */
#include "report/report.h"

#include "platform/error.h"
#include "report/pdffiledevice.h"
#include "report/printerdevice.h"
#include "report/reportengine.h"
#include "report/screendevice.h"

#include <memory>

namespace tresvia {

namespace {
const QString kPdfFile = QStringLiteral("PDFFile");
const QString kPrinter = QStringLiteral("Printer");
const QString kScreen = QStringLiteral("Screen");
}  // namespace

bool Report::setDeviceType(const QString& name)
{
    // Stores the canonical spelling, so print() can compare with == whatever case the caller used:
    // "pdffile" is stored as "PDFFile".
    for (const QString& known : {kPdfFile, kPrinter, kScreen}) {
        if (name.compare(known, Qt::CaseInsensitive) == 0) {
            deviceType_ = known;
            return true;
        }
    }
    return false;
}

void Report::print()
{
    if (source_ == nullptr)
        throw Error(QStringLiteral("El reporte %1 no tiene datos").arg(definition_.name));
    std::unique_ptr<ReportDevice> device;
    // deviceType_ only ever holds one of the three constants, so anything other than the first two
    // means Screen.
    if (deviceType_ == kPdfFile)
        device = std::make_unique<PdfFileDevice>(fileName_);
    else if (deviceType_ == kPrinter)
        device = std::make_unique<PrinterDevice>(printerName_, copies_);
    else
        device = std::make_unique<ScreenDevice>();
    // An invalid print time falls back to the current moment, taken once here so every page shows
    // the same time.
    ReportEngine engine(definition_, *source_, tag_, printTime_.isValid() ? printTime_ : QDateTime::currentDateTime());
    pageCount_ = engine.paginate();
    device->print(engine, definition_);
}

}  // namespace tresvia
