// The "Screen" device: a modal, maximized print preview. Previews are widgets, which this library
// does not link, so the desktop registers a presenter that shows them; a program without one
// (the service, a test) has no screen and gets an error instead of something that waits. The
// preview's printer reaches the engine as a paged device already set to full page, so that the
// service, which links this library, needs neither the printing module nor the widgets under it.
#pragma once

#include "report/reportdevice.h"

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace tresvia {

class ScreenPresenter {
public:
    virtual ~ScreenPresenter() = default;
    // Shows the preview of pages laid out as `layout` and returns when it is closed. `paint`
    // draws every page onto the preview's printer, as often as the preview asks for them; the
    // printer must be set to full page, as the engine places everything from the paper's corner.
    virtual void present(const QPageLayout& layout, const QString& title,
                         const std::function<void(QPagedPaintDevice&)>& paint) = 0;
};

// Not owned; nullptr takes the presenter away again.
void setScreenPresenter(ScreenPresenter* presenter);
ScreenPresenter* screenPresenter();

class ScreenDevice : public ReportDevice {
public:
    void print(ReportEngine& engine, const ReportDefinition& definition) override;
};

}  // namespace tresvia
