// What the library's context wants to know about the screen a desktop program runs on.
#pragma once

#include "context/contextglobals.h"

namespace tresvia {

// The primary screen's size and the width of a freshly made vertical scroll bar. Needs the
// application object.
ScreenFacts desktopScreenFacts();

}  // namespace tresvia
