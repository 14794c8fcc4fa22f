// Qt's own words in Spanish, the language of every form: the standard buttons of the library's
// question boxes ("Sí", "No"), the text boxes' context menu, the file and print dialogs. They
// come from Debian's qt6-translations-l10n.
#pragma once

#include <QString>
#include <optional>

namespace tresvia {

// Loads Qt's Spanish catalogue into the application (once; later calls do nothing) and
// returns why it could not, or nothing.
std::optional<QString> InstallQtSpanish();

}  // namespace tresvia
