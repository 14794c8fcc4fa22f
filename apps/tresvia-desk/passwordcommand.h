// tresvia-desk --set-password CODE: an administrator gives a user a password, from a terminal
// or a script, on the database the desk would use. It needs no display.
//
// The new password comes as the systemd credential CLAVE_NUEVA, or is typed twice without echo;
// it is never printed. Nothing changes for an unknown code, an empty password, two entries that
// differ, or a database whose SSUSRS lacks the ClaveHash column, unless --add-column asks for
// the column, which the command then says it adds.
#pragma once

#include "deskcommandline.h"
#include "deskconnection.h"

#include <QTextStream>

namespace tresvia {

// Exit statuses as the service's queue commands give them: 0 done; 1 not done. Progress goes to
// `out`, the reason for stopping to `err`.
int runPasswordCommand(const DeskCommandLine& commandLine, const SecretSource& askSecret, QTextStream& out,
                       QTextStream& err);

}  // namespace tresvia
