/*
 * Builds the text of a systemd service unit from a SystemdUnit. execArgument checks and quotes
 * each ExecStart argument, and writablePath does the same for each writable folder. Both throw
 * Error before any text is produced when a value cannot be carried faithfully. unitFileText then
 * fills the fixed template with the description, the command, the user and group, and the path
 * list; the template itself sets the restart limits, Type=notify, the long stop time-out and the
 * sandbox.
 */
#include "platform/systemdunit.h"

#include "platform/error.h"

namespace tresvia {
namespace {

void refuseControlCharacters(const QString& text) {
    // QChar::Other_Control covers line feed, carriage return, tab and the other control codes; any
    // of these would break the one-line directive.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            throw Error(QStringLiteral("El argumento \"%1\" contiene un carácter de control").arg(text));
    }
}

// ExecStart splits on blanks and expands "%" specifiers and "$" variables, also inside quotes;
// quoting and escaping keeps each argument exactly as given.
QString execArgument(const QString& argument) {
    refuseControlCharacters(argument);
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again.
    // Example: the argument a%b"c becomes "a%%b\"c".
    QString escaped = argument;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'%', QStringLiteral("%%"))
        .replace(u'$', QStringLiteral("$$"));
    // The surrounding quotes keep a blank inside an argument from splitting it in two.
    return u'"' + escaped + u'"';
}

// ProtectHome=yes empties these trees whatever else the unit says.
bool hiddenBySandbox(const QString& folder) {
    for (const QString& hidden : {QStringLiteral("/home"), QStringLiteral("/root"), QStringLiteral("/run/user")}) {
        // The slash added to the prefix keeps /homes or /rooted from matching, while /home and
        // /home/x both match.
        if (folder == hidden || folder.startsWith(hidden + u'/')) return true;
    }
    return false;
}

// Path lists split on blanks and expand "%" specifiers; they keep backslashes as they are, so a
// quote or a backslash in a folder name has no faithful spelling and is refused.
QString writablePath(const QString& folder) {
    refuseControlCharacters(folder);
    // Only absolute folders pass; e.g. srv/tresvia is refused.
    if (!folder.startsWith(u'/'))
        throw Error(QStringLiteral("La carpeta %1 debe darse con su ruta completa").arg(folder));
    if (folder.contains(u'"') || folder.contains(u'\'') || folder.contains(u'\\'))
        throw Error(QStringLiteral("La carpeta %1 no puede contener comillas ni barras invertidas").arg(folder));
    if (hiddenBySandbox(folder))
        throw Error(QStringLiteral("El servicio no puede usar la carpeta %1: /home, /root y /run/user le están "
                                   "vedados; elija otra, por ejemplo bajo /srv")
                        .arg(folder));
    // Quoting keeps a blank inside a folder name, and % is doubled; e.g. /srv/a%b becomes
    // "/srv/a%%b".
    return u'"' + QString(folder).replace(u'%', QStringLiteral("%%")) + u'"';
}

}  // namespace

// e.g. a unit named tresvia gives tresvia.service; the name is used as given, with no check.
QString unitFileName(const SystemdUnit& unit) { return unit.name + QStringLiteral(".service"); }

QString unitFileText(const SystemdUnit& unit) {
    QStringList exec;
    // Every argument and folder is escaped before the template is filled, so a refused value
    // throws before any text is returned.
    for (const QString& argument : unit.command) exec.append(execArgument(argument));
    QStringList writable;
    for (const QString& folder : unit.writableFolders) writable.append(writablePath(folder));
    // The multi-argument arg fills %1 to %4 in a single pass, so a % sequence inside a filled
    // value is not replaced again. User and Group take the same name because the installer creates
    // the account with a group of its own name. The folders are joined with blanks, each one in
    // its own quotes.
    return QStringLiteral(
               "[Unit]\n"
               "Description=%1\n"
               "Wants=network-online.target\n"
               "After=network-online.target\n"
               "# A failed start is retried a minute later, but after three failed starts within ten\n"
               "# minutes systemd gives up: a wrong database password must not log in again and again\n"
               "# and lock the account. Once the cause is mended: systemctl reset-failed, then start.\n"
               "StartLimitIntervalSec=10min\n"
               "StartLimitBurst=3\n"
               "\n"
               "[Service]\n"
               "Type=notify\n"
               "ExecStart=%2\n"
               "User=%3\n"
               "Group=%3\n"
               "Restart=on-failure\n"
               "RestartSec=1min\n"
               "# A stop lets the pass in progress finish, so that a document being mailed is neither\n"
               "# lost nor sent twice. The time-outs bound a pass under two hours: an order or a price\n"
               "# list reads its template and its data at up to 20 minutes each, the aging batch takes\n"
               "# up to 20 minutes, every other statement up to 30 s, the login 15 s, and the row's\n"
               "# mail (the token request and the SMTP session) LIMITE_SMTP_S, at most an hour.\n"
               "TimeoutStopSec=2h\n"
               "# The passwords can come from systemd credentials named PASS and CLAVE instead of\n"
               "# CONTROL.INI, e.g. in a drop-in: LoadCredential=PASS:/etc/credstore/tresvia-pass\n"
               "\n"
               "# The sandbox: the system is read-only but for the service's own folders, no device, no\n"
               "# other user's files, no privilege to gain; the network stays open for SQL Server and\n"
               "# SMTP, local sockets for systemd's notifications.\n"
               "ReadWritePaths=%4\n"
               "ProtectSystem=strict\n"
               "ProtectHome=yes\n"
               "PrivateTmp=yes\n"
               "PrivateDevices=yes\n"
               "PrivateUsers=yes\n"
               "PrivateMounts=yes\n"
               "UMask=0077\n"
               "NoNewPrivileges=yes\n"
               "CapabilityBoundingSet=\n"
               "AmbientCapabilities=\n"
               "ProtectHostname=yes\n"
               "ProtectClock=yes\n"
               "ProtectKernelTunables=yes\n"
               "ProtectKernelModules=yes\n"
               "ProtectKernelLogs=yes\n"
               "ProtectControlGroups=yes\n"
               "ProtectProc=invisible\n"
               "ProcSubset=pid\n"
               "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
               "RestrictNamespaces=yes\n"
               "RestrictRealtime=yes\n"
               "RestrictSUIDSGID=yes\n"
               "LockPersonality=yes\n"
               "MemoryDenyWriteExecute=yes\n"
               "RemoveIPC=yes\n"
               "SystemCallArchitectures=native\n"
               "SystemCallFilter=@system-service\n"
               "SystemCallFilter=~@privileged @resources\n"
               "SystemCallErrorNumber=EPERM\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n")
        .arg(unit.description, exec.join(u' '), unit.user, writable.join(u' '));
}

}  // namespace tresvia
