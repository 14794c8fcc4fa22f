// Secrets handed to the service by systemd (LoadCredential= and friends): one file per
// credential in the folder named by $CREDENTIALS_DIRECTORY, readable by the service alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tresvia {

// The credential's bytes without the line end an editor or "echo" leaves behind; nothing when
// the service got no credential of that name. Throws Error when the file exists but cannot be
// read, so a service never runs on a fallback the operator meant to replace.
std::optional<QByteArray> systemdCredential(const QString& name);

}  // namespace tresvia
