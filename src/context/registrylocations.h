// Where the per-installation preferences live: a key tree below "\Software\Orvan\" + the
// installation key, kept in a per-user settings store. The key paths are the ERP's own strings
// (backslash-separated) so that people who know the registry layout find every value.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace tresvia {

struct RegistryLocations {
    QString root;  // ends with a backslash
    QString administrative;
    QString defaults;
    QString formats;
    QString data;
    QString ca;
    QString configuration;
    QString windowPositions;
};

const RegistryLocations& registryLocations();

// The checksum that tells installations apart: a reflected CRC-32 table walk without the usual
// initial and final inversion, over the Windows-1252 bytes of the text.
std::uint32_t installationNumber(const QString& text);
// "CIA" + the signed decimal checksum of the upper-cased folder (with a trailing separator),
// so two copies in different folders keep separate preferences.
QString InstallationKey(const QString& folder);

// Computes the installation key of the program folder and every key path.
void InitRegistryLocations();

// The per-user store that stands in for HKEY_CURRENT_USER: an INI file under the user's
// configuration folder (~/.config/Tresvia/registry.ini) unless set otherwise (tests do).
QString registryFile();
void setRegistryFile(const QString& path);

// One value of the store; a missing key or value gives an invalid QVariant, never an error.
// Every read opens and closes the store, so changes made meanwhile are seen.
QVariant readRegistryValue(const QString& keyPath, const QString& valueName);

}  // namespace tresvia
