#include "service/metricsfile.h"

#include "platform/error.h"

#include <QSaveFile>

namespace tresvia {
namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Error(QStringLiteral("No se pudo escribir el archivo de métricas %1: %2").arg(path, reason));
}

}  // namespace

void writeMetricsFile(const QString& path, const QByteArray& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail(path, file.errorString());
    // The service's umask leaves new files to itself alone.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther))
        fail(path, file.errorString());
    if (file.write(text) != text.size() || !file.commit()) fail(path, file.errorString());
}

}  // namespace tresvia
