#include "context/contextglobals.h"

#include "context/erplocale.h"
#include "context/registrylocations.h"

#include <QDir>
#include <QStandardPaths>
#include <optional>

namespace tresvia {
namespace {

std::optional<QString>& programFolderSetting() {
    static std::optional<QString> folder;
    return folder;
}

QChar separatorOf(const QString& folder) {
    if (folder.contains(QLatin1Char('\\'))) return QLatin1Char('\\');
    if (folder.contains(QLatin1Char('/'))) return QLatin1Char('/');
    return QDir::separator();
}

// Only the sub-folder name is upper-cased: on a case-sensitive file system the program
// folder must stay as it is spelt.
QString subFolder(const QString& folder, const QString& name) {
    return folder + name + separatorOf(folder);
}

}  // namespace

ContextGlobals& contextGlobals() {
    static ContextGlobals globals;
    return globals;
}

QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + separatorOf(folder);
}

QString programFolder() {
    if (const auto& folder = programFolderSetting()) return *folder;
    return withTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/Tresvia"));
}

void setProgramFolder(const QString& folder) {
    programFolderSetting() = withTrailingSeparator(folder);
}

bool isLargeScreen(int width, int height) {
    return qint64(width) * height > 480000;
}

void InitContextDefaults(const ScreenFacts& screen) {
    ContextGlobals& globals = contextGlobals();
    globals = ContextGlobals{};
    globals.verticalScrollBarWidth = screen.verticalScrollBarWidth;
    globals.largeScreen = isLargeScreen(screen.width, screen.height);
    const std::array<QString, 6> taxKinds = {
        QStringLiteral("Nacional"),         QStringLiteral("Extranjero"),
        QStringLiteral("Contribuyente"),    QStringLiteral("Consumidor final"),
        QStringLiteral("Exportación"),      QStringLiteral("Exento")};
    for (std::size_t i = 0; i < taxKinds.size(); ++i) globals.taxKindNames[i] = taxKinds[i].left(40);
    const QString folder = programFolder();
    globals.systemFolder = subFolder(folder, QStringLiteral("SISTEMA"));
    globals.reportsFolder = subFolder(folder, QStringLiteral("REPORTES"));
    globals.temporaryFolder = subFolder(folder, QStringLiteral("TEMPO"));
}

void InitUtilityDefaults() {
    contextGlobals().workingDate = ErpDateTime::now();
}

void InitContext(const ScreenFacts& screen) {
    pinErpLocale();
    InitContextDefaults(screen);
    InitRegistryLocations();
    InitUtilityDefaults();
}

}  // namespace tresvia
