// The systemd unit that runs a program as a service: automatic start in multi-user mode, a
// restart when the program ends with an error (with a pause, and only a few times in a row), a
// dedicated system account instead of root, and a sandbox that leaves the service the network
// and its own folders only.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

struct SystemdUnit {
    QString name;          // the unit is written as name + ".service"
    QString description;
    QStringList command;   // program and arguments of ExecStart
    QString user;          // the account the service runs as (its group has the same name)
    QStringList writableFolders;  // absolute; the rest of the file system is read-only to it
};

QString unitFileName(const SystemdUnit& unit);
// Throws Error for a command that a unit file cannot carry (a line break or another control
// character in an argument would start a new directive), and for a writable folder that is
// relative, cannot be written in a unit, or lies where the sandbox hides every file (/home,
// /root, /run/user).
QString unitFileText(const SystemdUnit& unit);

}  // namespace tresvia
