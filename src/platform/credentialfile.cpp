#include "platform/credentialfile.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>

namespace tresvia {

std::optional<QByteArray> readCredentialFile(const QString& directory, const QString& name) {
    QFile file(QDir(directory).filePath(name));
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se pudo leer la credencial %1: %2").arg(name, file.errorString()));
    QByteArray value = file.readAll();
    if (value.endsWith('\n')) value.chop(1);
    if (value.endsWith('\r')) value.chop(1);
    return value;
}

}  // namespace tresvia
