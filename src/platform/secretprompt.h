// A secret typed by the person who started a program from a shell, or piped in by a script.
#pragma once

#include <QString>
#include <optional>

namespace tresvia {

// On a terminal: writes the prompt to standard error and reads one line with the echo off, so
// the secret never shows on screen. Otherwise reads the next line of standard input without a
// prompt. Nothing at the end of the input. The line end is not part of the secret.
std::optional<QString> readSecret(const QString& prompt);

}  // namespace tresvia
