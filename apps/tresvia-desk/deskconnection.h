// The desktop program reaches the ERP database as the service does: through the settings of
// its CONTROL.INI and the shared data module's one connection.
#pragma once

#include "deskcommandline.h"

#include <QString>
#include <functional>
#include <optional>

namespace tresvia {

// Asks a person for a secret; nothing when none came.
using SecretSource = std::function<std::optional<QString>(const QString& prompt)>;

// Opens fmDataM's connection from the command line's settings file or connection string.
// Warnings about the settings (a file with passwords that others can read) go to `warn`.
// Throws Error with a message for the person: a missing settings file, a password on the
// command line, the server's refusal.
void connectDesk(const DeskCommandLine& commandLine, const SecretSource& askSecret,
                 const std::function<void(const QString&)>& warn);

}  // namespace tresvia
