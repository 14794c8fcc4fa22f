/*
 * Exercises the print preview window in two ways. The first is the bare ReportPreview, with its
 * own printer and paint callback. The second is PrintPreviewPresenter::preview, which asks for the
 * printer named in the preferences and adds a mail action only while a report email is in scope.
 * The fixture points the registry file and program folder at a temporary directory before the
 * context is initialised. RecordingPlugin stands in for mail delivery by keeping each PDF path and
 * subject it is given.
 */
#include "ui/printpreview.h"

#include "support/qstringprinting.h"

#include "context/contextglobals.h"
#include "context/registrylocations.h"
#include "ui/reportemail.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QPageSize>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(PrintPreview, IsAModalMaximizedWindowThatPaintsTheReportsPages)
{
    // An odd page size in landscape, so the test can see the orientation reach the preview's
    // printer unchanged.
    const QPageLayout layout(QPageSize(QSizeF(381.001, 215.9), QPageSize::Millimeter), QPageLayout::Landscape,
                             QMarginsF());
    int paintedOnPreviewPrinter = 0;
    ReportPreview* shown = nullptr;
    // Only paints aimed at the preview's own printer are counted. shown is captured by reference
    // and set right after construction, before show() can ask for pages.
    ReportPreview preview(layout, QStringLiteral("Análisis"), [&](QPrinter& printer) {
        if (&printer == &shown->printer())
            ++paintedOnPreviewPrinter;
    });
    shown = &preview;

    QPrintPreviewDialog& dialog = preview.dialog();
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Análisis"));
    EXPECT_EQ(preview.printer().pageLayout().orientation(), QPageLayout::Landscape);

    dialog.show();
    // Pages are painted once the dialog is shown and events run, not when the preview is built.
    QApplication::processEvents();
    EXPECT_GE(paintedOnPreviewPrinter, 1);
    dialog.close();
}

namespace {

// Records instead of sending, so a test can check the file name and subject the preview passed on.
class RecordingPlugin : public EmailPlugin {
public:
    void send(const QString& pdfFile, const QString& subject, const ReportEmailSettings&) override
    {
        files.append(pdfFile);
        subjects.append(subject);
    }
    QStringList files;
    QStringList subjects;
};

// Preferences of their own, where printer slot 0 names a printer, and a temporary folder.
class PresenterPreviewTest : public ::testing::Test {
protected:
    // The registry file and program folder must be set before InitContextDefaults and
    // InitRegistryLocations, so both read from the temporary directory. The printer key is then
    // written under the installation key for that folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setRegistryFile(dir_.filePath(QStringLiteral("registry.ini")));
        setProgramFolder(dir_.path());
        InitContextDefaults();
        InitRegistryLocations();
        QSettings(dir_.filePath(QStringLiteral("registry.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("Software/Orvan/") + InstallationKey(dir_.path()) +
                          QStringLiteral("/Administrativo/Defaults/Impresora 0"),
                      QStringLiteral("Matriz"));
    }
    static void paint(QPrinter& printer)
    {
        QPainter painter(&printer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Clientes"));
    }
    // Letter portrait with no margins: a plain page for the presenter tests.
    const QPageLayout layout_{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()};

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PresenterPreviewTest, ThePreviewAsksForTheOptionsPrinterAndShowsAtFullSize)
{
    const auto preview = PrintPreviewPresenter::preview(layout_, QStringLiteral("Clientes"), paint);
    EXPECT_EQ(preview->requestedPrinter(), QStringLiteral("Matriz"));
    // Without a report email in scope, the dialog has no sendByEmail action.
    EXPECT_FALSE(preview->dialog().findChild<QAction*>(QStringLiteral("sendByEmail")));
    preview->dialog().show();
    QApplication::processEvents();
    const auto* widget = preview->dialog().findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(widget);
    // Once shown, the preview uses a custom zoom of exactly 100% rather than a fit-to-window mode.
    EXPECT_EQ(widget->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(widget->zoomFactor(), 1.0);
    preview->dialog().close();
}

TEST_F(PresenterPreviewTest, AnEnabledReportEmailSendsThePagesAsAPdfThroughItsPlugin)
{
    auto plugin = std::make_shared<RecordingPlugin>();
    // The plugin and settings stay in scope only while email lives, which covers the preview built
    // below.
    const ScopedReportEmail email(plugin, ReportEmailSettings{.enabled = true, .previewInEmailClient = true});
    const auto preview = PrintPreviewPresenter::preview(layout_, QStringLiteral("Clientes: C/A"), paint);
    QAction* send = preview->dialog().findChild<QAction*>(QStringLiteral("sendByEmail"));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->text(), QStringLiteral("Enviar por correo"));
    send->trigger();
    ASSERT_EQ(plugin->files.size(), 1);
    // ':' and '/' in the title become '_' in the file name: "Clientes: C/A" gives "Clientes_
    // C_A.pdf" in the temporary folder. The subject keeps the title as it was.
    EXPECT_EQ(plugin->files[0], contextGlobals().temporaryFolder + QStringLiteral("Clientes_ C_A.pdf"));
    // The file must already hold the rendered pages when the plugin is called.
    EXPECT_GT(QFileInfo(plugin->files[0]).size(), 0);
    EXPECT_EQ(plugin->subjects[0], QStringLiteral("Clientes: C/A"));
}
