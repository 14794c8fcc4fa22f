/*
 * Writes a report to a PDF by painting the engine's pages onto a QPdfWriter that streams into a
 * QSaveFile, which replaces the target only after painting has ended.
 */
#include "report/pdffiledevice.h"

#include "platform/error.h"
#include "report/reportengine.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tresvia {

void PdfFileDevice::print(ReportEngine& engine, const ReportDefinition& definition)
{
    if (fileName_.isEmpty())
        throw Error(QStringLiteral("No se indicó el nombre del archivo PDF"));
    const QString shown = QDir::toNativeSeparators(fileName_);
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("No se puede crear el archivo %1: %2").arg(shown, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayoutOf(definition.page));
        // At 1440 dots per inch, one device unit is a twentieth of a point.
        writer.setResolution(1440);
        writer.setCreator(QStringLiteral("Tresvia"));
        writer.setTitle(definition.name);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("No se puede crear el archivo %1").arg(shown));
        engine.paint(painter, writer);
        painter.end();
    }
    // Without commit the temporary file is removed and the old file stays.
    if (!file.commit())
        throw Error(QStringLiteral("No se puede escribir el archivo %1: %2").arg(shown, file.errorString()));
}

}  // namespace tresvia
