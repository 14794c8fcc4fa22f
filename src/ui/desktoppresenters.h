// What a desktop program installs so the library can reach the person in front of it: the
// library's messages as modal message boxes, authorizations through the authorization dialog,
// the "Screen" device's preview and the "Printer" device's printers. The service and the tools install none of these: their
// messages go to the log or standard error, nobody authorizes anything and there is no screen.
#pragma once

namespace tresvia {

void installDesktopPresenters();
// Takes them away again, as before installDesktopPresenters().
void removeDesktopPresenters();

}  // namespace tresvia
