#include "rendering/templaterenderer.h"

#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "platform/error.h"
#include "rendering/querydatasource.h"
#include "rendering/templatestore.h"
#include "report/report.h"

#include <QDir>
#include <QFile>

namespace tresvia {

namespace {

// The document number comes from the queue row: it may name a file, never a folder.
QString outputPath(const RenderSettings& settings, const TypedValues& values)
{
    if (settings.currentNumber.contains(u'/') || settings.currentNumber.contains(u'\\'))
        throw Error(QStringLiteral("Número de documento no válido para un nombre de archivo: ") + settings.currentNumber);
    const QString prefix = isPriceListRequest(values) ? QStringLiteral("Lista_Precios_") : QStringLiteral("Pedido_");
    return QDir(settings.pdfFolder).filePath(prefix + settings.currentNumber + QStringLiteral(".pdf"));
}

// The text of the exception being handled, whatever its type.
QString currentErrorMessage()
{
    try {
        throw;
    } catch (const Error& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("error desconocido");
    }
}

}  // namespace

QString FormatName(int formatNumber)
{
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select FmtNme from SSFMTS\rwhere FmtNro=") + QString::number(formatNumber));
    query.open();
    return query.isEmpty() ? QString() : query.field(QStringLiteral("FmtNme")).asString();
}

StoredTemplate readStoredTemplate(const QString& name)
{
    const QByteArray document = loadTemplate(name);
    try {
        return storedTemplateFromJson(document);
    } catch (const Error& error) {
        throw Error(QStringLiteral("Plantilla ") + name + QStringLiteral(": ") + error.message());
    }
}

void printStoredTemplate(const StoredTemplate& storedTemplate, const QStringList& fields, const TypedValues& values,
                         const SearchOperators& operators, const TemplateOutput& output)
{
    Query query(fmDataM().SrvConnection);
    OpenQuery(query, narrowedStatement(storedTemplate, fields, values, operators, output.tag));
    QueryDataSource rows(query);

    Report report(storedTemplate.report);
    report.setDataSource(&rows);
    if (!report.setDeviceType(output.deviceType))
        throw Error(QStringLiteral("Dispositivo desconocido: ") + output.deviceType);
    report.setFileName(output.fileName);
    report.setPrinterName(output.printerName);
    report.setCopies(output.copies);
    report.setTag(output.tag);
    report.print();
}

void RenderTemplate(const QString& templateName, const QString& destination, int copies, const QStringList& fields,
                    const TypedValues& values, const SearchOperators& operators, const RenderSettings& settings)
{
    const auto log = [&](const QString& line) {
        if (settings.writeLog)
            settings.writeLog(line);
    };
    const bool toPdf = destination == u"PDF";
    QString pdfPath;
    try {
        if (toPdf)
            pdfPath = outputPath(settings, values);
        // A missing template fails like any other fault, logged: the caller relies on a file or
        // a logged error.
        const StoredTemplate storedTemplate = readStoredTemplate(templateName);

        TemplateOutput output;
        if (toPdf) {
            output.deviceType = QStringLiteral("PDFFile");
            output.fileName = pdfPath;
            if (isPriceListRequest(values)) {
                output.tag = priceListTag(values);
                log(QStringLiteral("Datos LP, Precios: ") + ValueText(values[0]) + QStringLiteral("     ")
                    + ValueText(values[1]));
            }
        } else {
            output.deviceType = QStringLiteral("Printer");
            output.printerName = destination.isEmpty() ? QStringLiteral("Default") : destination;
            output.copies = copies;
        }
        printStoredTemplate(storedTemplate, fields, values, operators, output);
    } catch (...) {
        if (!pdfPath.isEmpty())
            QFile::remove(pdfPath);
        log(QStringLiteral("Error en crear archivo PDF ") + currentErrorMessage());
    }
}

}  // namespace tresvia
