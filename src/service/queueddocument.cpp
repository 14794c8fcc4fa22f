#include "service/queueddocument.h"

#include "platform/error.h"
#include "queue/documentfile.h"
#include "rendering/templaterenderer.h"

#include <QFileInfo>

namespace tresvia {

DocumentProducers templateDocumentProducers(const QString& pdfFolder, const QString& currentNumber,
                                            std::function<void(const QString&)> log) {
    DocumentProducers producers;
    producers.formatName = [](int formatNumber) { return FormatName(formatNumber); };
    producers.renderTemplate = [pdfFolder, &currentNumber, log = std::move(log)](
                                   const QString& templateName, const QString& destination, int copies,
                                   const QStringList& fieldNames, const TypedValues& values) {
        const SearchOperators equalities(fieldNames.size(), SearchOperator::Equal);
        RenderTemplate(templateName, destination, copies, fieldNames, values, equalities,
                       {pdfFolder, currentNumber, log});
    };
    return producers;
}

QString generateQueuedDocument(const QString& folder, const QueueRow& row) {
    if (QueuedDocumentFormat(row.type) == 0)
        throw Error(QStringLiteral("Las filas de tipo %1 no tienen un documento que se pueda generar").arg(row.type));
    const QString path = QueuedDocumentPath(folder, row.type, row.number);
    QStringList logLines;
    RemoveOldDocument(path);
    RenderQueuedDocument(templateDocumentProducers(folder, row.number, [&logLines](const QString& line) { logLines << line; }),
                         row.type, row.number);
    if (!QFileInfo(path).isFile())
        throw Error(logLines.isEmpty() ? QStringLiteral("No se generó el documento ") + path : logLines.join(u'\n'));
    return path;
}

}  // namespace tresvia
