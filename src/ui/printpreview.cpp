#include "ui/printpreview.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/printerassignment.h"
#include "platform/error.h"
#include "ui/reportemail.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QToolBar>

namespace tresvia {

namespace {

std::unique_ptr<QPrinter> printerNamed(const QString& name)
{
    QPrinterInfo info;
    if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0)
        info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? std::make_unique<QPrinter>() : std::make_unique<QPrinter>(info);
}

// The report's title as a file name: letters, digits, blanks, dots and dashes only.
QString fileNameFor(const QString& title)
{
    static const QRegularExpression unsafe(QStringLiteral("[^\\w .-]"));
    QString name = QString(title).replace(unsafe, QStringLiteral("_")).trimmed();
    return (name.isEmpty() ? QStringLiteral("Reporte") : name) + QStringLiteral(".pdf");
}

}  // namespace

ReportPreview::ReportPreview(const QPageLayout& layout, const QString& title,
                             std::function<void(QPrinter&)> paint, const QString& printerName, QWidget* parent)
    : title_(title), requestedPrinter_(printerName), paint_(std::move(paint)), printer_(printerNamed(printerName))
{
    printer_->setPageLayout(layout);
    printer_->setDocName(title);
    dialog_ = std::make_unique<QPrintPreviewDialog>(printer_.get(), parent);
    dialog_->setWindowTitle(title);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setWindowState(dialog_->windowState() | Qt::WindowMaximized);
    QObject::connect(dialog_.get(), &QPrintPreviewDialog::paintRequested, dialog_.get(),
                     [this](QPrinter* printer) { paint_(*printer); });
    if (auto* widget = dialog_->findChild<QPrintPreviewWidget*>()) {
        widget->setZoomMode(QPrintPreviewWidget::CustomZoom);
        widget->setZoomFactor(1.0);
    }
    const ReportEmail& email = currentReportEmail();
    auto* toolBar = dialog_->findChild<QToolBar*>();
    if (email.settings.enabled && email.plugin && toolBar) {
        QAction* send = toolBar->addAction(QStringLiteral("Enviar por correo"));
        send->setObjectName(QStringLiteral("sendByEmail"));
        QObject::connect(send, &QAction::triggered, dialog_.get(), [this] {
            try {
                sendByEmail();
            } catch (const Error& error) {
                ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
            }
        });
    }
}

QString ReportPreview::sendByEmail()
{
    const ReportEmail& email = currentReportEmail();
    if (!email.plugin)
        throw Error(QStringLiteral("No hay un programa de correo registrado"));
    const QString folder = contextGlobals().temporaryFolder;
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("No se puede crear la carpeta %1").arg(folder));
    const QString file = folder + fileNameFor(title_);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    pdf.setPageLayout(printer_->pageLayout());
    pdf.setDocName(title_);
    paint_(pdf);
    email.plugin->send(file, title_, email.settings);
    return file;
}

std::unique_ptr<ReportPreview> PrintPreviewPresenter::preview(const QPageLayout& layout, const QString& title,
                                                              const std::function<void(QPrinter&)>& paint)
{
    return std::make_unique<ReportPreview>(layout, title, paint, PrinterForCurrentOption(),
                                           QApplication::activeWindow());
}

void PrintPreviewPresenter::present(const QPageLayout& layout, const QString& title,
                                    const std::function<void(QPagedPaintDevice&)>& paint)
{
    preview(layout, title, [&](QPrinter& printer) {
        printer.setFullPage(true);
        paint(printer);
    })->dialog().exec();
}

}  // namespace tresvia
