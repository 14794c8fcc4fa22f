// The ERP works in Spanish (Venezuela): its dates and numbers read that way in every document,
// form and message, whatever the machine's locale says (a systemd service runs under C, a
// desktop may run in English).
#pragma once

#include <QLocale>

namespace tresvia {

QLocale erpLocale();

// Makes the ERP's locale the default of every QLocale the process creates from now on. Part of
// the context's start-up (InitContext), so that each program pins it in the same place.
void pinErpLocale();

}  // namespace tresvia
