#include "deskprogram.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "data/connectionstring.h"
#include "data/fmdatam.h"
#include "deskwindow.h"
#include "masterfiles/masterfileforms.h"
#include "platform/basefolder.h"
#include "platform/credentials.h"
#include "platform/error.h"
#include "screenshottour.h"
#include "signin.h"
#include "signindialog.h"
#include "ui/qtspanish.h"
#include "ui/screenfacts.h"

#include <QApplication>
#include <QDir>

namespace tresvia {

namespace {

QString databaseName()
{
    try {
        const ConnectionSettings settings = parseAdoConnectionString(fmDataM().SrvConnection.connectionString());
        return QStringLiteral("%1 en %2").arg(settings.initialCatalog, settings.dataSource);
    } catch (const Error&) {
        return {};
    }
}

// The service's settings: those the desk was given, else the service's own in its base folder
// (reached with --connection, the desk may still sit beside the service).
QString serviceIniPath(const DeskCommandLine& commandLine)
{
    return commandLine.iniPath.isEmpty() ? QDir(defaultBaseFolder()).filePath(QStringLiteral("CONTROL.INI"))
                                         : commandLine.iniPath;
}

// The password of a user named on the command line: the credential for scripted runs, else
// asked for; nothing when neither gave one.
std::optional<QString> commandLinePassword(const DeskStart& start)
{
    if (const auto credential = systemdCredential(QStringLiteral("CLAVE_USUARIO")))
        return QString::fromUtf8(*credential);
    return start.askSecret(QStringLiteral("Clave de acceso de %1: ").arg(start.commandLine.userCode));
}

enum class SignInOutcome { SignedIn, Cancelled, Failed };

SignInOutcome signIn(const DeskStart& start)
{
    SignInAttempts attempts(start.warn);
    const QString& userCode = start.commandLine.userCode;
    if (!userCode.isEmpty()) {
        if (const std::optional<QString> password = commandLinePassword(start)) {
            if (const std::optional<QString> failure = SignIn(userCode, *password, attempts)) {
                // Nobody is there to try again in a scripted run: say why and end.
                ShowLibraryMessage(QStringLiteral("No se pudo iniciar la sesión de %1: %2").arg(userCode, *failure),
                                   MessageBoxFlags::IconError);
                return SignInOutcome::Failed;
            }
            return SignInOutcome::SignedIn;
        }
    }
    SignInDialog dialog(attempts, userCode);
    return dialog.exec() == QDialog::Accepted ? SignInOutcome::SignedIn : SignInOutcome::Cancelled;
}

}  // namespace

std::unique_ptr<DeskWindow> startDesk(const DeskStart& start, bool& failed)
{
    failed = false;
    // Before the first window: the sign-in's question boxes and text menus speak Spanish too.
    if (const std::optional<QString> problem = InstallQtSpanish())
        start.warn(*problem);
    // The context first: folders in the user's data folder, the registry store, and the working
    // date of today, fixed for the session as the forms expect.
    InitContext(desktopScreenFacts());
    // The lookups' "Información" buttons open the master files, which sit in a layer above them.
    RegisterMasterFileForms();
    try {
        connectDesk(start.commandLine, start.askSecret, start.warn);
    } catch (const Error& error) {
        ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
        failed = true;
        return nullptr;
    }
    switch (signIn(start)) {
    case SignInOutcome::SignedIn:
        return std::make_unique<DeskWindow>(databaseName(), serviceIniPath(start.commandLine));
    case SignInOutcome::Failed:
        failed = true;
        return nullptr;
    case SignInOutcome::Cancelled:
        break;
    }
    return nullptr;
}

int runDesk(const DeskStart& start)
{
    bool failed = false;
    const std::unique_ptr<DeskWindow> window = startDesk(start, failed);
    if (!window)
        return failed ? 1 : 0;
    if (!start.commandLine.screenshotFolder.isEmpty()) {
        try {
            for (const QString& file : takeScreenshots(*window, start.commandLine.screenshotFolder))
                start.inform(file);
        } catch (const Error& error) {
            ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
            return 1;
        }
        return 0;
    }
    window->show();
    return QApplication::exec();
}

}  // namespace tresvia
