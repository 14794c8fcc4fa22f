// What a desktop program installs so the library can reach the person in front of it: the
// library's messages as modal message boxes, authorizations through the authorization dialog,
// the "Screen" device's preview and the "Printer" device's printers. The service and the tools install none of these: their
// messages go to the log or standard error, nobody authorizes anything and there is no screen.
#pragma once

#include <QString>
#include <functional>

namespace tresvia {

// `log` takes the lines for the administrator, such as the authorization dialog's failures.
void installDesktopPresenters(std::function<void(const QString&)> log = {});
// Takes them away again, as before installDesktopPresenters().
void removeDesktopPresenters();

}  // namespace tresvia
