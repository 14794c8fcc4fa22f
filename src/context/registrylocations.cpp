/*
 * Builds this installation's key paths and reads single values from an INI file that plays the
 * part of the registry. InitRegistryLocations must run before registryLocations() is used, because
 * the shared RegistryLocations starts with every path empty. readRegistryValue turns a backslash
 * key path into a settings group. It opens the file named by registryFile on each call.
 */
#include "context/registrylocations.h"

#include "context/contextglobals.h"
#include "platform/windows1252.h"

#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <optional>

namespace tresvia {
namespace {

// The table is built at compile time, so installationNumber pays only one table look-up per byte.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

RegistryLocations& locations() {
    static RegistryLocations registry;
    return registry;
}

// An empty optional means no path was set, and registryFile then falls back to the user's
// configuration folder. Any path that was set wins, even an empty one.
std::optional<QString>& registryFileSetting() {
    static std::optional<QString> path;
    return path;
}

// "\Software\Orvan\CIA1\Administrativo" names the settings group "Software/Orvan/CIA1/Administrativo".
QString settingsGroup(const QString& keyPath) {
    QString group = keyPath;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/'))) group.remove(0, 1);
    while (group.endsWith(QLatin1Char('/'))) group.chop(1);
    return group;
}

}  // namespace

const RegistryLocations& registryLocations() {
    return locations();
}

std::uint32_t installationNumber(const QString& text) {
    std::uint32_t value = 0;
    for (const char byte : toWindows1252(text))
        value = kCrcTable[(value ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (value >> 8);
    return value;
}

QString InstallationKey(const QString& folder) {
    const std::uint32_t number = installationNumber(withTrailingSeparator(folder).toUpper());
    // The signed cast turns checksums of 2^31 and above into negative numbers, so 4294967295 gives
    // CIA-1.
    return QStringLiteral("CIA") + QString::number(static_cast<std::int32_t>(number));
}

void InitRegistryLocations() {
    RegistryLocations& registry = locations();
    // root ends with a backslash, so the keys built on it append their names directly. The keys
    // built on administrative or defaults add their own separator.
    registry.root = QStringLiteral("\\Software\\Orvan\\") + InstallationKey(programFolder()) +
                    QStringLiteral("\\");
    registry.administrative = registry.root + QStringLiteral("Administrativo");
    registry.defaults = registry.administrative + QStringLiteral("\\Defaults");
    registry.formats = registry.administrative + QStringLiteral("\\Formats");
    registry.data = registry.administrative + QStringLiteral("\\Data");
    registry.ca = registry.defaults + QStringLiteral("\\CA");
    registry.configuration = registry.root + QStringLiteral("Config");
    registry.windowPositions = registry.root + QStringLiteral("Config\\WinPos");
}

QString registryFile() {
    if (const auto& path = registryFileSetting()) return *path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tresvia/registry.ini");
}

void setRegistryFile(const QString& path) {
    registryFileSetting() = path;
}

QVariant readRegistryValue(const QString& keyPath, const QString& valueName) {
    const QSettings store(registryFile(), QSettings::IniFormat);
    return store.value(settingsGroup(keyPath) + QLatin1Char('/') + valueName);
}

}  // namespace tresvia
