// The "Screen" device's window: a print preview over the whole screen that the caller waits for.
#pragma once

#include "report/screendevice.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace tresvia {

// The preview of one report, ready to be shown: modal, maximized, titled with the report's
// name, at 100 %, its printer the one named (the system's default when the name is "Default"
// or no such printer is installed) laid out as the report's pages. The preview paints through
// `paint`. When the current report e-mail (reportemail.h) is enabled, a tool button sends the
// report through its plug-in.
class ReportPreview {
public:
    ReportPreview(const QPageLayout& layout, const QString& title, std::function<void(QPrinter&)> paint,
                  const QString& printerName = QStringLiteral("Default"), QWidget* parent = nullptr);
    QPrintPreviewDialog& dialog() { return *dialog_; }
    QPrinter& printer() { return *printer_; }
    const QString& requestedPrinter() const { return requestedPrinter_; }
    // Writes the report as a PDF into the temporary folder and hands it to the e-mail plug-in;
    // returns the file. Throws Error.
    QString sendByEmail();

private:
    QString title_;
    QString requestedPrinter_;
    std::function<void(QPrinter&)> paint_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintPreviewDialog> dialog_;
};

class PrintPreviewPresenter : public ScreenPresenter {
public:
    // The preview present() shows: on the printer of the current report option.
    static std::unique_ptr<ReportPreview> preview(const QPageLayout& layout, const QString& title,
                                                  const std::function<void(QPrinter&)>& paint);
    // Shows the preview over the active window and returns when it is closed.
    void present(const QPageLayout& layout, const QString& title,
                 const std::function<void(QPagedPaintDevice&)>& paint) override;
};

}  // namespace tresvia
