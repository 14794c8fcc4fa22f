// A secret kept as a plain file of its own, the way systemd hands credentials to a service.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tresvia {

// The file's bytes without the line end an editor or "echo" leaves behind; nothing when there
// is no such file. Throws Error when the file exists but cannot be read, so a service never
// runs on a fallback the operator meant to replace.
std::optional<QByteArray> readCredentialFile(const QString& directory, const QString& name);

}  // namespace tresvia
