// The desktop program from start to end, without the application object: the library's context,
// the connection, the sign-in, then the main window (or the screenshot tour).
#pragma once

#include "deskcommandline.h"
#include "deskconnection.h"

#include <functional>

namespace tresvia {

class DeskWindow;

struct DeskStart {
    DeskCommandLine commandLine;
    SecretSource askSecret;                         // for passwords not handed over otherwise
    std::function<void(const QString&)> warn;       // warnings for standard error
    std::function<void(const QString&)> inform;     // results for standard output
};

// Runs up to a signed-in user and returns the main window, not yet shown, or nothing when the
// program must end: start-up failures (missing settings, no database, a wrong password given
// with --user) are shown through the library's message box; a person who cancels the sign-in
// ends it quietly. `failed` tells which.
std::unique_ptr<DeskWindow> startDesk(const DeskStart& start, bool& failed);

// The whole program after the application object exists: its exit status.
int runDesk(const DeskStart& start);

}  // namespace tresvia
