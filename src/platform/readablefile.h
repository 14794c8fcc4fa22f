// Files other accounts read while the program may be rewriting them (the service's unit for
// systemctl, the metrics for node_exporter): replaced whole, never seen half-written, and
// readable by everyone whatever the umask.
#pragma once

#include <QByteArray>
#include <QString>

namespace tresvia {

// Writes the bytes to a temporary file beside `path`, mode 0644, and renames it over `path`.
// Returns the reason on failure, empty on success; `path` is then left as it was.
QString WriteReadableFile(const QString& path, const QByteArray& bytes);

}  // namespace tresvia
