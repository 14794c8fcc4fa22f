// Secrets handed to the service instead of its INI values. On Linux systemd hands them over
// (LoadCredential= and friends): one file per credential in the folder named by
// $CREDENTIALS_DIRECTORY, readable by the service alone. On Windows they are kept in the base
// folder's CREDENCIALES, each protected with DPAPI under the machine's key; a folder named by
// $CREDENTIALS_DIRECTORY holds plain files there too.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tresvia {

// The credential's bytes without the line end an editor or "echo" leaves behind; nothing when
// the service got no credential of that name. Throws Error when the file exists but cannot be
// read, so a service never runs on a fallback the operator meant to replace.
std::optional<QByteArray> systemdCredential(const QString& name);

// Asks for a secret and keeps it where systemdCredential finds it. Throws Error, before asking,
// where the system's service manager hands credentials over itself (systemd), saying how; and
// when no secret arrives or it cannot be stored, in which case nothing was stored.
void storeCredential(const QString& name, const std::function<std::optional<QString>()>& askSecret);

}  // namespace tresvia
