#include "service/metricsfile.h"

#include "platform/error.h"
#include "platform/readablefile.h"

namespace tresvia {

void writeMetricsFile(const QString& path, const QByteArray& text) {
    // node_exporter's account reads it: the service's umask would leave it to the service alone.
    if (const QString failure = WriteReadableFile(path, text); !failure.isEmpty())
        throw Error(QStringLiteral("No se pudo escribir el archivo de métricas %1: %2").arg(path, failure));
}

}  // namespace tresvia
