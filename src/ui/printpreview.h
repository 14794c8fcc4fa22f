// The "Screen" device's window: a print preview over the whole screen that the caller waits for.
#pragma once

#include "report/screendevice.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace tresvia {

// The preview of one report, ready to be shown: modal, maximized, titled with the report's
// name, its printer laid out as the report's pages. The preview paints through `paint`.
class ReportPreview {
public:
    ReportPreview(const QPageLayout& layout, const QString& title, std::function<void(QPrinter&)> paint,
                  QWidget* parent = nullptr);
    QPrintPreviewDialog& dialog() { return *dialog_; }
    QPrinter& printer() { return printer_; }

private:
    QPrinter printer_;
    std::unique_ptr<QPrintPreviewDialog> dialog_;
};

class PrintPreviewPresenter : public ScreenPresenter {
public:
    // Shows the preview over the active window and returns when it is closed.
    void present(const QPageLayout& layout, const QString& title,
                 const std::function<void(QPrinter&)>& paint) override;
};

}  // namespace tresvia
