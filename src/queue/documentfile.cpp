#include "queue/documentfile.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tresvia {
namespace {

bool isSafeKey(const QString& key) {
    if (key.contains(QStringLiteral(".."))) return false;
    for (const QChar c : key)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// The file prefix of each type that has a document; empty for the others.
QString documentPrefix(const QString& type) {
    if (type == u"E") return QStringLiteral("Pedido_");
    if (type == u"LP") return QStringLiteral("Lista_Precios_");
    if (type == u"AV") return QStringLiteral("Analisis_De_Vencimiento_");
    return {};
}

}  // namespace

QString DocumentFilePath(const QString& folder, const QString& prefix, const QString& key) {
    if (!isSafeKey(key))
        throw Error(QStringLiteral("El número no puede formar el nombre del archivo PDF: contiene un separador de "
                                   "carpetas, \"..\" o un carácter de control"));
    return QDir(folder).filePath(prefix + key + QStringLiteral(".pdf"));
}

QString QueuedDocumentPath(const QString& folder, const QString& type, const QString& number) {
    const QString prefix = documentPrefix(type);
    return prefix.isEmpty() ? QString() : DocumentFilePath(folder, prefix, number);
}

void RemoveOldDocument(const QString& path) {
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    if (!file.remove())
        throw Error(QStringLiteral("No se pudo borrar el archivo anterior %1: %2").arg(path, file.errorString()));
}

}  // namespace tresvia
