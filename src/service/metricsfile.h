// The metrics file that node_exporter's textfile collector reads (METRICAS_ARCHIVO): always whole,
// never half-written, and readable by the collector's account.
#pragma once

#include <QByteArray>
#include <QString>

namespace tresvia {

// Writes a file of its own beside the path, flushes it to disk and renames it over the path, so
// that a reader sees the old text or the new one. The file is readable by all: it holds counts
// and durations only, and the collector runs under an account of its own. Throws Error naming
// the file and the reason; the previous file is then left as it was.
void writeMetricsFile(const QString& path, const QByteArray& text);

}  // namespace tresvia
