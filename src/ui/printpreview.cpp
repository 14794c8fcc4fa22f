#include "ui/printpreview.h"

#include <QApplication>

namespace tresvia {

ReportPreview::ReportPreview(const QPageLayout& layout, const QString& title,
                             std::function<void(QPrinter&)> paint, QWidget* parent)
{
    printer_.setPageLayout(layout);
    printer_.setDocName(title);
    dialog_ = std::make_unique<QPrintPreviewDialog>(&printer_, parent);
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setWindowState(dialog_->windowState() | Qt::WindowMaximized);
    QObject::connect(dialog_.get(), &QPrintPreviewDialog::paintRequested, dialog_.get(),
                     [paint = std::move(paint)](QPrinter* printer) { paint(*printer); });
}

void PrintPreviewPresenter::present(const QPageLayout& layout, const QString& title,
                                    const std::function<void(QPrinter&)>& paint)
{
    ReportPreview preview(layout, title, paint, QApplication::activeWindow());
    preview.dialog().exec();
}

}  // namespace tresvia
