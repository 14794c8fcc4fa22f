#include "platform/credentials.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>

namespace tresvia {

std::optional<QByteArray> systemdCredential(const QString& name) {
    const QString directory = qEnvironmentVariable("CREDENTIALS_DIRECTORY");
    if (directory.isEmpty()) return std::nullopt;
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
