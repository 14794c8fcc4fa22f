// Registers a program as a systemd service, or removes it. The real installation also gives the
// service its own system account and makes the settings file readable by that account only,
// because the file may hold passwords; with a unit folder of its own (tests, packaging) only the
// unit file is written or removed and nothing else on the machine is touched.
#pragma once

#include "platform/systemdunit.h"

namespace tresvia {

struct ServiceInstallation {
    SystemdUnit unit;
    QString unitDirectory;  // empty: the system's unit folder, with systemctl, account and rights
    QString baseFolder;     // the service's working folder, handed to its account
    QString settingsFile;   // made readable by the service's account only
};

// The running program's own file, for the unit's ExecStart.
QString runningProgramPath();

// Both throw Error with the operator's explanation when a step fails.
void installService(const ServiceInstallation& installation);
void uninstallService(const ServiceInstallation& installation);

}  // namespace tresvia
