// Painting needs a QGuiApplication; a service or a test run has no display. The offscreen
// platform paints without one, and a private runtime folder keeps Qt from complaining about (or
// sharing) the user's. Both must be in the environment before the application object exists.
#pragma once

#include <QGuiApplication>

namespace tresvia {

// Sets the environment for a headless QGuiApplication; the runtime folder lives until the
// process ends. Call before the application object is created.
void prepareHeadless();

class HeadlessApplication : public QGuiApplication {
public:
    HeadlessApplication(int& argc, char** argv);
};

}  // namespace tresvia
