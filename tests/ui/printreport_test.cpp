/*
 * Tests PrintReport, which takes a table of rows and a Report. With no rows it warns and renders
 * nothing. Otherwise it sets the printer from the options and the table as the data source, then
 * renders to the report's device. The fixture writes printer slot 0 into a temporary registry file
 * and installs RecordingScreen as the screen presenter. TearDown removes it again, so no later
 * test presents through a destroyed object. messages_ records message boxes instead of showing
 * them.
 */
#include "ui/printreport.h"

#include "context/contextglobals.h"
#include "support/recordingpresenter.h"
#include "context/registrylocations.h"
#include "support/qstringprinting.h"
#include "report/memorytable.h"
#include "report/report.h"
#include "report/screendevice.h"
#include "ui/reportemail.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Takes its snapshot at present time because the report email installed for the preview is gone
// once PrintReport returns.
class RecordingScreen : public ScreenPresenter {
public:
    void present(const QPageLayout& layout, const QString& title, const std::function<void(QPagedPaintDevice&)>&) override
    {
        titles.append(title);
        orientation = layout.orientation();
        email = currentReportEmail();
    }
    QStringList titles;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    ReportEmail email;  // as the preview saw it
};

// The smallest landscape report: one data field on a 6-unit detail band, reading column Descrip.
ReportDefinition clientList()
{
    ReportDefinition definition;
    definition.name = QStringLiteral("Clientes");
    definition.page.orientation = Orientation::Landscape;
    definition.detail.height = 6.0;
    definition.detail.add(Item::dataField(QStringLiteral("Descrip"), 0, 0, 60, 6));
    return definition;
}

// A store of preferences of its own, where printer slot 0 names a printer.
class PrintReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setRegistryFile(dir_.filePath(QStringLiteral("registry.ini")));
        // The registry key written below is tied to this fixed program folder, so the folder must
        // not change without the key.
        setProgramFolder(QStringLiteral("C:\\APP\\"));
        InitRegistryLocations();
        QSettings(dir_.filePath(QStringLiteral("registry.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("Software/Orvan/CIA-1164756858/Administrativo/Defaults/Impresora 0"),
                      QStringLiteral("Matriz"));
        setScreenPresenter(&screen_);
    }
    void TearDown() override { setScreenPresenter(nullptr); }

    QString pdfPath() const { return dir_.filePath(QStringLiteral("clientes.pdf")); }

    RecordingScreen screen_;
    test::ScopedRecordingPresenter messages_;

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PrintReportTest, WithoutRowsWarnsAndPrintsNothing)
{
    MemoryTable rows({QStringLiteral("Descrip")});
    // An empty table is tried on both a file device and the screen.
    for (const char* device : {"PDFFile", "Screen"}) {
        Report report(clientList());
        report.setDeviceType(QLatin1String(device));
        report.setFileName(pdfPath());
        PrintReport(rows, report);
    }
    // One warning per call, with the 0x30 flags that the message box tests map to a warning icon.
    ASSERT_EQ(messages_.shown().size(), 2u);
    EXPECT_EQ(messages_.shown()[0].text, QStringLiteral("No existe información con estos parámetros"));
    EXPECT_EQ(messages_.shown()[0].flags, 0x30);
    // No PDF is written and nothing is previewed on the empty table.
    EXPECT_FALSE(QFileInfo::exists(pdfPath()));
    EXPECT_TRUE(screen_.titles.isEmpty());
}

TEST_F(PrintReportTest, RowsGoToTheDeviceOnTheOptionsPrinter)
{
    MemoryTable rows({QStringLiteral("Descrip")});
    rows.appendRow({QStringLiteral("Panadería Núñez, C.A.")});
    Report report(clientList());
    report.setDeviceType(QStringLiteral("pdfFile"));
    report.setFileName(pdfPath());

    PrintReport(rows, report);

    EXPECT_TRUE(messages_.shown().empty());
    EXPECT_GT(QFileInfo(pdfPath()).size(), 0);
    EXPECT_EQ(report.printerName(), QStringLiteral("Matriz"));
    // The report keeps the very table it was given, compared by address.
    EXPECT_EQ(report.dataSource(), &rows);
}

TEST_F(PrintReportTest, ScreenDeviceShowsThePreview)
{
    MemoryTable rows({QStringLiteral("Descrip")});
    rows.appendRow({QStringLiteral("Ferretería El Águila")});
    Report report(clientList());
    report.setDeviceType(QStringLiteral("Screen"));

    PrintReport(rows, report);

    EXPECT_EQ(screen_.titles, QStringList{QStringLiteral("Clientes")});
    EXPECT_EQ(screen_.orientation, QPageLayout::Landscape);
}

TEST_F(PrintReportTest, ThePreviewMayMailTheReportThroughTheMailProgramUnlessTheContextSaysOtherwise)
{
    MemoryTable rows({QStringLiteral("Descrip")});
    rows.appendRow({QStringLiteral("Ferretería El Águila")});
    Report report(clientList());
    report.setDeviceType(QStringLiteral("Screen"));

    PrintReport(rows, report);
    EXPECT_TRUE(screen_.email.settings.enabled);
    EXPECT_TRUE(screen_.email.settings.previewInEmailClient);
    EXPECT_FALSE(screen_.email.settings.showEmailDialog);
    EXPECT_TRUE(std::dynamic_pointer_cast<MailClientPlugin>(screen_.email.plugin));
    // The mail setup exists only while that print runs; afterwards the current report email is
    // empty again.
    EXPECT_FALSE(currentReportEmail().settings.enabled);  // for that print only
    EXPECT_FALSE(currentReportEmail().plugin);

    // contextGlobals is shared by every test, so the flag is reset right after the call. With it
    // set, the preview gets no email settings and no plugin.
    contextGlobals().sendByEmail = true;
    PrintReport(rows, report);
    contextGlobals().sendByEmail = false;
    EXPECT_FALSE(screen_.email.settings.enabled);
    EXPECT_FALSE(screen_.email.plugin);
}
