// The "Printer" device: a printer of the system by name, "Default" for the system's default one.
// Qt would print to some other printer when the name does not exist, so the name is checked
// first and a missing printer is an error.
#pragma once

#include "report/reportdevice.h"

#include <QString>

namespace tresvia {

class PrinterDevice : public ReportDevice {
public:
    PrinterDevice(QString printerName, int copies) : printerName_(std::move(printerName)), copies_(copies) {}
    void print(ReportEngine& engine, const ReportDefinition& definition) override;

private:
    QString printerName_;
    int copies_;
};

}  // namespace tresvia
