// Printing stored templates: by format number or by name, narrowed by search criteria, to a PDF
// file or a printer.
#pragma once

#include "rendering/storedtemplate.h"
#include "rendering/templatecriteria.h"

#include <QString>
#include <functional>

namespace tresvia {

// The template name of a format of SSFMTS; empty when the format has no row. Database errors
// reach the caller.
QString FormatName(int formatNumber);

// The stored template of that name, read and checked. Throws Error ("No existe la plantilla
// ...", or the template's name with the JSON path of its fault).
StoredTemplate readStoredTemplate(const QString& name);

struct TemplateOutput {
    QString deviceType = QStringLiteral("PDFFile");  // or "Printer"
    QString fileName;                                // PDFFile
    QString printerName = QStringLiteral("Default"); // Printer
    int copies = 1;                                  // Printer
    int tag = 0;
};

// Runs the template's data view, narrowed by the criteria, and prints it. Throws Error; a PDF
// file already at the output path is then left as it was.
void printStoredTemplate(const StoredTemplate& storedTemplate, const QStringList& fields, const TypedValues& values,
                         const SearchOperators& operators, const TemplateOutput& output);

// What RenderTemplate needs from the service: where PDF files go, the number of the document
// being sent (it names the file) and the activity log.
struct RenderSettings {
    QString pdfFolder;
    QString currentNumber;
    std::function<void(const QString&)> writeLog;
};

// Prints the template to "PDF" (the file Pedido_<number>.pdf, or Lista_Precios_<number>.pdf
// for a price-list request, in the PDF folder) or to the named printer ("Default" when empty).
// Never throws: a failure is logged as "Error en crear archivo PDF " + its message, and no PDF
// file is left at the output path, so an older document is never mistaken for this one.
void RenderTemplate(const QString& templateName, const QString& destination, int copies, const QStringList& fields,
                    const TypedValues& values, const SearchOperators& operators, const RenderSettings& settings);

}  // namespace tresvia
