// Where a report's pages go. A device takes an engine whose first pass has run and has it paint
// its pages; it throws Error with the text the log or the user sees when the pages cannot go
// where they should.
#pragma once

#include "report/reportdefinition.h"

#include <QPageLayout>

namespace tresvia {

class ReportEngine;

class ReportDevice {
public:
    virtual ~ReportDevice() = default;
    virtual void print(ReportEngine& engine, const ReportDefinition& definition) = 0;
};

// The page without device margins: the engine places everything from the paper's corner.
QPageLayout pageLayoutOf(const PageSetup& page);

}  // namespace tresvia
