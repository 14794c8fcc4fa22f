// Files written whole: the others' files the program may be rewriting while they read them
// (the service's unit for systemctl, the metrics for node_exporter) and its own secrets. Never
// seen half-written, and with their mode whatever the umask.
#pragma once

#include <QByteArray>
#include <QString>

namespace tresvia {

// Writes the bytes to a temporary file beside `path`, mode 0644, and renames it over `path`.
// Returns the reason on failure, empty on success; `path` is then left as it was.
QString WriteReadableFile(const QString& path, const QByteArray& bytes);

// As WriteReadableFile, mode 0600: for the service's account alone.
QString WritePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace tresvia
