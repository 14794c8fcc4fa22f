// The systemd unit that runs a program as a service: automatic start in multi-user mode, a
// restart when the program ends with an error, and a dedicated system account instead of root.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

struct SystemdUnit {
    QString name;          // the unit is written as name + ".service"
    QString description;
    QStringList command;   // program and arguments of ExecStart
    QString user;          // the account the service runs as (its group has the same name)
};

QString unitFileName(const SystemdUnit& unit);
// Throws Error for a command that a unit file cannot carry (a line break or another control
// character in an argument would start a new directive).
QString unitFileText(const SystemdUnit& unit);

}  // namespace tresvia
