// The aging analysis as the queue asks for it: one salesperson's open receivables with every
// other parameter at the form's defaults, written as a PDF file without any window.
#pragma once

#include "data/erpdatetime.h"

#include <QString>

namespace tresvia {

struct AgingRequest;

// pdfFolder + "/Analisis_De_Vencimiento_" + salesperson + ".pdf". Throws Error when the code
// could name a file outside the folder: a path separator, "..", NUL or a control character.
QString AgingReportFileName(const QString& pdfFolder, const QString& salesperson);

// Runs the request's batch on the shared data module's connection and prints the layout its
// detail level chooses to the file, replacing an older one. Returns false, and writes nothing,
// when no rows came back. Database and printing errors reach the caller; painting needs the
// application object.
bool PrintAgingReport(const AgingRequest& request, const QString& fileName);

// Runs the service's request as of the request's date, which becomes the context's working date
// and the cut-off date, on the shared data module's connection and prints the detailed layout to
// the file above, replacing an older one. Returns the file written, or an empty text when the
// salesperson has no open documents: then nothing is written and an older file stays as it
// was. Database and printing errors reach the caller. Painting needs the application object
// (a headless one in the service).
QString RunAgingReport(const QString& salesperson, const QString& pdfFolder, const ErpDateTime& requestDate);

}  // namespace tresvia
