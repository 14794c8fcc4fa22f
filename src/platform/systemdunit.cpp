#include "platform/systemdunit.h"

#include "platform/error.h"

namespace tresvia {
namespace {

// ExecStart splits on blanks and expands "%" specifiers and "$" variables, also inside quotes;
// quoting and escaping keeps each argument exactly as given.
QString execArgument(const QString& argument) {
    for (const QChar c : argument) {
        if (c.category() == QChar::Other_Control)
            throw Error(QStringLiteral("El argumento \"%1\" contiene un carácter de control").arg(argument));
    }
    QString escaped = argument;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'%', QStringLiteral("%%"))
        .replace(u'$', QStringLiteral("$$"));
    return u'"' + escaped + u'"';
}

}  // namespace

QString unitFileName(const SystemdUnit& unit) { return unit.name + QStringLiteral(".service"); }

QString unitFileText(const SystemdUnit& unit) {
    QStringList exec;
    for (const QString& argument : unit.command) exec.append(execArgument(argument));
    return QStringLiteral(
               "[Unit]\n"
               "Description=%1\n"
               "Wants=network-online.target\n"
               "After=network-online.target\n"
               "\n"
               "[Service]\n"
               "Type=notify\n"
               "ExecStart=%2\n"
               "User=%3\n"
               "Group=%3\n"
               "Restart=on-failure\n"
               "RestartSec=10\n"
               "# The passwords can come from systemd credentials named PASS and CLAVE instead of\n"
               "# CONTROL.INI, e.g. in a drop-in: LoadCredential=PASS:/etc/credstore/tresvia-pass\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n")
        .arg(unit.description, exec.join(u' '), unit.user);
}

}  // namespace tresvia
