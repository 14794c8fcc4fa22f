// The printers of the system, as the desktop hands them to the report engine's "Printer" device.
// Qt would print to some other printer when the name does not exist, so the name is checked
// first and a missing printer is an error.
#pragma once

#include "report/printerdevice.h"

namespace tresvia {

class QtSystemPrinters : public SystemPrinters {
public:
    void print(ReportEngine& engine, const ReportDefinition& definition, const QString& printerName,
               int copies) override;
};

}  // namespace tresvia
