#include "aging/runagingreport.h"

#include "aging/agingreport.h"
#include "aging/agingrequest.h"
#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "platform/error.h"

#include <QDir>
#include <QGuiApplication>

namespace tresvia {

namespace {

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The code is shown in the error with its control characters made visible.
QString printable(const QString& code) {
    QString shown;
    for (const QChar c : code)
        shown += isControl(c) ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                              : QString(c);
    return shown;
}

bool namesAnotherPlace(const QString& code) {
    if (code.contains(QLatin1Char('/')) || code.contains(QLatin1Char('\\')) ||
        code.contains(QStringLiteral("..")))
        return true;
    for (const QChar c : code)
        if (isControl(c))
            return true;
    return false;
}

}  // namespace

QString AgingReportFileName(const QString& pdfFolder, const QString& salesperson) {
    // The code comes from the queue row, written by another program.
    if (namesAnotherPlace(salesperson))
        throw Error(QStringLiteral("El código de vendedor \"%1\" no puede formar el nombre del "
                                   "archivo del análisis de vencimiento")
                        .arg(printable(salesperson)));
    return QDir(pdfFolder).filePath(QStringLiteral("Analisis_De_Vencimiento_") + salesperson +
                                    QStringLiteral(".pdf"));
}

QString RunAgingReport(const QString& salesperson, const QString& pdfFolder, const ErpDateTime& requestDate) {
    const QString fileName = AgingReportFileName(pdfFolder, salesperson);
    // Without it the first font would end the process instead of failing this one request.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        throw Error(
            QStringLiteral("No se puede imprimir el análisis de vencimiento sin la "
                           "aplicación gráfica"));
    // A service runs for weeks: its request is aged as of the day it is made, not as of the
    // day the program started.
    contextGlobals().workingDate = requestDate;
    return PrintAgingReport(ServiceAgingRequest(salesperson), fileName) ? fileName : QString();
}

bool PrintAgingReport(const AgingRequest& request, const QString& fileName) {
    Query query(fmDataM().SrvConnection);
    if (!RunAgingQuery(query, request))
        return false;
    AgingReport aging(request, query.takeRows());
    aging.report().setDeviceType(QStringLiteral("PDFFile"));
    aging.report().setFileName(fileName);
    aging.report().print();
    return true;
}

}  // namespace tresvia
