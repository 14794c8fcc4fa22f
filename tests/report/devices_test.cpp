// Choosing a device by name, and the devices that do not write a file of their own.
#include "report/report.h"

#include "pdfreader.h"
#include "platform/error.h"
#include "report/memorytable.h"
#include "report/screendevice.h"

#include <QPrinter>
#include <QTemporaryDir>
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// Known names match regardless of case and report the device in its canonical spelling. An unknown
// or empty name returns false and leaves the device unchanged.
TEST(ReportDevice, NamesAreLookedUpWithoutRegardToCase)
{
    struct Case {
        const char* name;
        bool known;
        const char* device;
    };
    const Case cases[] = {
        {"pdfFile", true, "PDFFile"},
        {"PDFFILE", true, "PDFFile"},
        {"printer", true, "Printer"},
        {"SCREEN", true, "Screen"},
        {"PDF", false, "Printer"},
        {"", false, "Printer"},
    };
    for (const Case& c : cases) {
        Report report;
        // Printer is set first so the rejected names can show the previous device still in force.
        report.setDeviceType(QStringLiteral("Printer"));
        EXPECT_EQ(report.setDeviceType(QString::fromUtf8(c.name)), c.known) << c.name;
        EXPECT_EQ(report.deviceType(), QString::fromUtf8(c.device)) << c.name;
    }
}

// Each 80 mm detail row takes most of a page, so three rows spread over more than one page. The
// header prints the page-set description.
ReportDefinition oneLine()
{
    ReportDefinition d;
    d.name = QStringLiteral("Preview");
    d.page = PageSetup::named(QStringLiteral("A4"), Orientation::Landscape);
    d.pageHeader.height = 8.0;
    d.pageHeader.add(Item::systemValue(SystemValue::PageSetDescription, 0, 0, 60, 6));
    d.detail.height = 80.0;
    d.detail.add(Item::dataField(QStringLiteral("Text"), 0, 0, 60, 6));
    return d;
}

MemoryTable threeRows()
{
    MemoryTable rows({QStringLiteral("Text")});
    for (const char* text : {"uno", "dos", "tres"})
        rows.appendRow({QString::fromUtf8(text)});
    return rows;
}

// With the Printer device selected, print throws an Error instead of reaching a system printer.
TEST(ReportDevice, PrinterWithoutTheSystemsPrintersIsAnError)
{
    MemoryTable rows = threeRows();
    Report report(oneLine());
    report.setDataSource(&rows);
    report.setDeviceType(QStringLiteral("Printer"));
    try {
        report.print();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Este programa no imprime en impresoras"));
    }
}

TEST(ReportDevice, ScreenWithoutAPresenterIsAnErrorNotAWait)
{
    MemoryTable rows = threeRows();
    Report report(oneLine());
    report.setDataSource(&rows);
    // Screen is the device a new report starts with.
    ASSERT_EQ(report.deviceType(), QStringLiteral("Screen"));
    // With no presenter registered, print throws immediately instead of waiting.
    EXPECT_THROW(report.print(), Error);
}

// Stands in for the desktop's preview: prints what it is asked to show into a PDF.
class PresenterToPdf : public ScreenPresenter {
public:
    explicit PresenterToPdf(QString path) : path_(std::move(path)) {}
    // Stores the title for the test to check, then paints the pages into a PDF printer set to the
    // layout it was given.
    void present(const QPageLayout& layout, const QString& title,
                 const std::function<void(QPagedPaintDevice&)>& paint) override
    {
        title_ = title;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        // With full-page mode on, painting starts at the paper's edge rather than at the printer's
        // printable area.
        printer.setFullPage(true);
        printer.setPageLayout(layout);
        paint(printer);
    }
    QString title_;

private:
    QString path_;
};

TEST(ReportDevice, ScreenHandsThePagesToTheRegisteredPresenter)
{
    QTemporaryDir dir;
    PresenterToPdf presenter(dir.filePath(QStringLiteral("preview.pdf")));
    // The presenter is registered globally, and it is cleared again after print so that later
    // tests, such as the one expecting no presenter, do not pick it up.
    setScreenPresenter(&presenter);
    MemoryTable rows = threeRows();
    Report report(oneLine());
    report.setDataSource(&rows);
    report.print();
    setScreenPresenter(nullptr);

    EXPECT_EQ(presenter.title_, QStringLiteral("Preview"));
    const QStringList pages = test::pdfPages(dir.filePath(QStringLiteral("preview.pdf")));
    ASSERT_EQ(pages.size(), 2);  // two 80 mm lines to a landscape A4 page
    EXPECT_TRUE(pages[0].contains(QStringLiteral("uno")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Página 2 de 2")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("tres")));
    // 842 x 595 points is A4 in landscape, so the page layout passed to present reached the PDF.
    EXPECT_EQ(test::pdfInfo(dir.filePath(QStringLiteral("preview.pdf"))).value(QStringLiteral("Page size")),
              QStringLiteral("842 x 595 pts (A4)"));
}

}  // namespace
}  // namespace tresvia
