#include "ui/qtspanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tresvia {

std::optional<QString> InstallQtSpanish()
{
    // Lives as long as the application that uses it.
    static QTranslator* installed = nullptr;
    if (installed)
        return std::nullopt;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt_es" gathers the catalogues of every Qt module: qtbase_es holds the buttons and menus.
    if (!translator->load(QLocale(QLocale::Spanish), QStringLiteral("qt"), QStringLiteral("_"), folder))
        return QStringLiteral("No se encontró la traducción de Qt al español en %1 (paquete qt6-translations-l10n): "
                              "los botones y menús propios de Qt quedan en inglés")
            .arg(folder);
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return std::nullopt;
}

}  // namespace tresvia
