/*
 * Installs or removes the program as a systemd service on Linux. installService works out the
 * unit's path and text. With a unit folder of its own it only writes the file; otherwise it
 * requires root, creates the system account if missing, hands the base folder and its known files
 * to that account, writes the unit, then runs systemctl daemon-reload and enable. uninstallService
 * first requires the unit file to exist, then either deletes the file alone or disables and stops
 * the unit, deletes the file and reloads systemd. Each failing step throws Error and leaves the
 * steps before it done.
 */
#include "platform/serviceinstaller.h"

#include "platform/error.h"
#include "platform/readablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process's environment, handed unchanged to every command that run() spawns.
extern char** environ;

namespace tresvia {
namespace {

const QString kSystemUnitDirectory = QStringLiteral("/etc/systemd/system");

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Runs a command that posix_spawnp finds through PATH and waits for it. Throws Error when the
// command cannot start, or when it ends by a signal or with a nonzero exit status.
void run(const QStringList& command) {
    std::vector<QByteArray> arguments;
    // All byte arrays are built before any pointer into them is taken, so no later push_back can
    // move the data that argv points at.
    for (const QString& argument : command) arguments.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp reports its failure as the return value, not in errno, hence
    // strerror(spawnError) and not systemError().
    const int spawnError = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (spawnError != 0)
        throw Error(QStringLiteral("No se pudo ejecutar \"%1\": %2")
                        .arg(command.join(u' '), QString::fromLocal8Bit(std::strerror(spawnError))));
    int status = 0;
    // A wait interrupted by a signal is repeated. Without the loop, an interrupted wait would
    // leave status at 0 and the command would count as successful.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(QStringLiteral("La orden \"%1\" falló").arg(command.join(u' ')));
}

// An account that already exists is kept as it is, with whatever home and shell it has. Only a
// missing one is created: a system user with a group of the same name, the base folder as its home
// (not created) and no login shell.
void ensureSystemAccount(const QString& user, const QString& home) {
    if (getpwnam(user.toLocal8Bit().constData())) return;
    run({QStringLiteral("useradd"), QStringLiteral("--system"), QStringLiteral("--user-group"),
         QStringLiteral("--home-dir"), home, QStringLiteral("--no-create-home"),
         QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user});
}

// Hands the path to the account's user and primary group. It changes only that path, not the
// contents of a folder.
void giveTo(const QString& path, const QString& user) {
    const passwd* account = getpwnam(user.toLocal8Bit().constData());
    if (!account) throw Error(QStringLiteral("No existe el usuario %1").arg(user));
    if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
        throw Error(QStringLiteral("No se pudo cambiar el dueño de %1: %2").arg(path, systemError()));
}

// The service writes its log and its PDF files into the base folder and reads its settings
// there; nobody but its account needs to read the settings.
void prepareBaseFolder(const ServiceInstallation& installation) {
    const QString& user = installation.unit.user;
    // mkpath also succeeds when the folder already exists, so a second install passes here.
    if (!QDir().mkpath(installation.baseFolder))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(installation.baseFolder));
    giveTo(installation.baseFolder, user);
    // Only these two entries are handed over, each only if present; the files inside PDF keep
    // their owner.
    for (const QString& name : {QStringLiteral("PDF"), QStringLiteral("HISTORIAL.TXT")}) {
        const QString path = QDir(installation.baseFolder).filePath(name);
        if (QFileInfo::exists(path)) giveTo(path, user);
    }
    if (QFileInfo::exists(installation.settingsFile)) {
        giveTo(installation.settingsFile, user);
        // Owner read and write only. This runs after giveTo, so the owner is already the service's
        // account.
        if (chmod(QFile::encodeName(installation.settingsFile).constData(), S_IRUSR | S_IWUSR) != 0)
            throw Error(QStringLiteral("No se pudieron cambiar los permisos de %1: %2")
                            .arg(installation.settingsFile, systemError()));
    }
}

QString unitPath(const ServiceInstallation& installation) {
    // An empty unitDirectory means the system folder; e.g. a unit named tresvia ends up as
    // /etc/systemd/system/tresvia.service.
    const QString directory =
        installation.unitDirectory.isEmpty() ? kSystemUnitDirectory : installation.unitDirectory;
    return QDir(directory).filePath(unitFileName(installation.unit));
}

// Readable by everyone, as systemctl and systemd-analyze run by other users read it too.
void writeUnitFile(const QString& path, const QString& text) {
    // WriteReadableFile returns an empty string on success and the reason for the failure
    // otherwise.
    if (const QString failure = WriteReadableFile(path, text.toUtf8()); !failure.isEmpty())
        throw Error(QStringLiteral("No se pudo escribir %1: %2").arg(path, failure));
}

void requireRoot() {
    if (geteuid() != 0)
        throw Error(QStringLiteral("Instalar o desinstalar el servicio requiere privilegios de root"));
}

}  // namespace

// Resolves the /proc link to the executable itself; canonicalFilePath gives an empty string when
// the link cannot be resolved.
QString runningProgramPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

void installService(const ServiceInstallation& installation) {
    const QString path = unitPath(installation);
    const QString text = unitFileText(installation.unit);
    // A unit folder of its own skips the root check, the account, the folders and systemctl: only
    // the file is written.
    if (!installation.unitDirectory.isEmpty()) {
        writeUnitFile(path, text);
        return;
    }
    requireRoot();
    // The account must exist before prepareBaseFolder, because giveTo looks it up by name.
    ensureSystemAccount(installation.unit.user, installation.baseFolder);
    prepareBaseFolder(installation);
    writeUnitFile(path, text);
    // The reload makes systemd read the new or changed unit before enable. enable links the unit
    // into its install target but does not start it.
    run({QStringLiteral("systemctl"), QStringLiteral("daemon-reload")});
    run({QStringLiteral("systemctl"), QStringLiteral("enable"), unitFileName(installation.unit)});
}

void uninstallService(const ServiceInstallation& installation) {
    const QString path = unitPath(installation);
    // Both kinds of uninstall refuse a missing unit file, and do so before root is checked.
    if (!QFileInfo::exists(path))
        throw Error(QStringLiteral("El servicio %1 no está instalado (%2 no existe)").arg(installation.unit.name, path));
    if (!installation.unitDirectory.isEmpty()) {
        if (!QFile::remove(path)) throw Error(QStringLiteral("No se pudo borrar %1").arg(path));
        return;
    }
    requireRoot();
    // disable --now also stops the running service before its file is deleted. If this command
    // fails, the file stays in place.
    run({QStringLiteral("systemctl"), QStringLiteral("disable"), QStringLiteral("--now"),
         unitFileName(installation.unit)});
    if (!QFile::remove(path)) throw Error(QStringLiteral("No se pudo borrar %1").arg(path));
    // After the file is gone, the reload drops the unit from systemd's view.
    run({QStringLiteral("systemctl"), QStringLiteral("daemon-reload")});
}

}  // namespace tresvia
