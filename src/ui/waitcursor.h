// The hourglass while a form works; the normal pointer comes back however the work ends.
#pragma once

#include <QGuiApplication>

namespace tresvia {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // The normal pointer back before the work is done, for what waits for a person (a preview,
    // a message box); once only.
    void restore()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
        active_ = false;
    }

private:
    bool active_ = true;
};

}  // namespace tresvia
