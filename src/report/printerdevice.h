// The "Printer" device: a printer of the system by name, "Default" for the system's default one.
// Printers come with Qt's printing module, which pulls in the widget libraries; the service and
// the template tool, which never print, must not depend on them. So the printers are registered
// by the program that prints (the desktop, see ui/systemprinters.h), and a program without them
// gets an error instead.
#pragma once

#include "report/reportdevice.h"

#include <QString>

namespace tresvia {

class SystemPrinters {
public:
    virtual ~SystemPrinters() = default;
    // Prints the engine's pages on the printer of that name, `copies` times. Throws Error with
    // the text the user sees when the printer does not exist or refuses the job.
    virtual void print(ReportEngine& engine, const ReportDefinition& definition, const QString& printerName,
                       int copies) = 0;
};

// Not owned; nullptr takes the printers away again.
void setSystemPrinters(SystemPrinters* printers);

class PrinterDevice : public ReportDevice {
public:
    PrinterDevice(QString printerName, int copies) : printerName_(std::move(printerName)), copies_(copies) {}
    void print(ReportEngine& engine, const ReportDefinition& definition) override;

private:
    QString printerName_;
    int copies_;
};

}  // namespace tresvia
