/*
 * Makes a QGuiApplication runnable without a display by putting offscreen painting and a private
 * runtime folder into the environment before the base constructor reads it.
 */
#include "report/headlessapplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace tresvia {

void prepareHeadless()
{
    static std::unique_ptr<QTemporaryDir> runtimeDir;
    // The folder is created once per process; later calls only set the platform variable again.
    if (!runtimeDir) {
        runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tresvia-runtime-XXXXXX"));
        if (runtimeDir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The comma runs prepareHeadless() before the base class is constructed.
HeadlessApplication::HeadlessApplication(int& argc, char** argv) : QGuiApplication((prepareHeadless(), argc), argv) {}

}  // namespace tresvia
