// Reports printed to PDF and read back as a reader would: texts, pages, totals, breaks.
#include "report/report.h"

#include "pdfreader.h"
#include "platform/error.h"
#include "report/memorytable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

using test::findWord;
using test::pdfPages;
using test::pdfWords;

constexpr double kPointsPerMm = 72.0 / 25.4;

// A customer ledger: one group per client, amounts summed per group, per page and overall.
// Pages of 150 × 100 mm with 10 mm margins, a 10 mm page header and an 8 mm page footer leave
// 62 mm for the body: ten 6 mm bands.
ReportDefinition ledger()
{
    ReportDefinition d;
    d.name = QStringLiteral("Ledger");
    d.page.paperWidth = 150.0;
    d.page.paperHeight = 100.0;
    d.page.orientation = Orientation::Landscape;
    FontSpec font;
    font.size = 10.0;

    d.pageHeader.height = 10.0;
    d.pageHeader.add(Item::systemValue(SystemValue::PageSetDescription, 0, 0, 60, 6)).font = font;

    Group group;
    group.breakField = QStringLiteral("Client");
    group.header.height = 6.0;
    group.header.add(Item::dataField(QStringLiteral("Client"), 0, 0, 60, 6)).font = font;
    const Calculation groupSum = Calculation::sum(QStringLiteral("Amount"), Calculation::Scope::Group);
    group.footer.height = 6.0;
    group.footer.add(Item::label(QStringLiteral("Total client"), 0, 0, 40, 6)).font = font;
    Item& footerSum = group.footer.add(Item::computed(groupSum, 60, 0, 40, 6, QStringLiteral("#,0.00;-#,0.00")));
    footerSum.font = font;
    footerSum.alignment = Alignment::Right;
    d.groups.push_back(group);

    d.detail.height = 6.0;
    d.detail.add(Item::dataField(QStringLiteral("Line"), 0, 0, 50, 6)).font = font;
    Item& amount = d.detail.add(Item::dataField(QStringLiteral("Amount"), 60, 0, 40, 6, QStringLiteral("#,0.00;-#,0.00")));
    amount.font = font;
    amount.alignment = Alignment::Right;

    const Calculation running = Calculation::sum(QStringLiteral("Amount"));
    d.pageFooter.height = 8.0;
    d.pageFooter.printOnLastPage = false;
    d.pageFooter.add(Item::label(QStringLiteral("Subtotal"), 0, 1, 40, 6)).font = font;
    Item& subtotal = d.pageFooter.add(Item::computed(running, 60, 1, 40, 6, QStringLiteral("#,0.00;-#,0.00")));
    subtotal.font = font;
    subtotal.alignment = Alignment::Right;

    d.summary.height = 6.0;
    d.summary.add(Item::label(QStringLiteral("Total general"), 0, 0, 40, 6)).font = font;
    Item& grand = d.summary.add(Item::computed(running, 60, 0, 40, 6, QStringLiteral("#,0.00;-#,0.00")));
    grand.font = font;
    grand.alignment = Alignment::Right;
    return d;
}

// `counts` lines per client, named A, B, C...; line k of a client is worth k × 10.
MemoryTable ledgerRows(const std::vector<int>& counts)
{
    MemoryTable rows({QStringLiteral("Client"), QStringLiteral("Line"), QStringLiteral("Amount")});
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const QString client = QStringLiteral("Cliente ") + QChar(u'A' + static_cast<char16_t>(c));
        for (int k = 1; k <= counts[c]; ++k)
            rows.appendRow({client, QStringLiteral("Linea%1%2").arg(QChar(u'A' + static_cast<char16_t>(c))).arg(k), k * 10.0});
    }
    return rows;
}

class ReportToPdf : public testing::Test {
protected:
    QString print(Report& report, const QString& name = QStringLiteral("out.pdf"))
    {
        const QString path = dir_.filePath(name);
        report.setDeviceType(QStringLiteral("PDFFile"));
        report.setFileName(path);
        report.print();
        return path;
    }

    QString print(const ReportDefinition& definition, DataSource& rows)
    {
        Report report(definition);
        report.setDataSource(&rows);
        return print(report);
    }

    QTemporaryDir dir_;
};

TEST_F(ReportToPdf, PageSizeAndOrientationReachTheFile)
{
    struct Case {
        PageSetup page;
        const char* pageSize;
    };
    PageSetup aging;  // the wide paper of the aging analysis, given as its design gives it
    aging.paperWidth = 381.001;
    aging.paperHeight = 215.9;
    aging.orientation = Orientation::Landscape;
    const Case cases[] = {
        {PageSetup::named(QStringLiteral("a4")), "595 x 842 pts (A4)"},
        {PageSetup::named(QStringLiteral("Letter"), Orientation::Landscape), "792 x 612 pts (letter)"},
        {aging, "1080 x 612 pts"},
    };
    for (const Case& c : cases) {
        ReportDefinition d;
        d.page = c.page;
        d.detail.height = 5.0;
        d.detail.add(Item::dataField(QStringLiteral("Line"), 0, 0, 50, 5));
        MemoryTable rows({QStringLiteral("Line")});
        rows.appendRow({QStringLiteral("x")});
        const QString path = print(d, rows);
        EXPECT_EQ(test::pdfInfo(path).value(QStringLiteral("Page size")), QString::fromUtf8(c.pageSize));
    }
}

TEST_F(ReportToPdf, PageNumberOfPageCountOnEveryPage)
{
    MemoryTable rows = ledgerRows({25});  // 1 header + 25 lines + 1 footer + summary: 3 pages of 10
    Report report(ledger());
    report.setDataSource(&rows);
    const QStringList pages = pdfPages(print(report));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(report.pageCount(), 3);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Página %1 de 3").arg(i + 1))) << pages[i].toStdString();
}

TEST_F(ReportToPdf, PageFooterShowsTheRunningTotalExceptOnTheLastPage)
{
    ReportDefinition d = ledger();
    d.pageFooter.add(Item::dataField(QStringLiteral("Line"), 105, 1, 25, 6)).font.size = 10.0;
    MemoryTable rows = ledgerRows({25});
    const QStringList pages = pdfPages(print(d, rows));
    ASSERT_EQ(pages.size(), 3);
    // Page 1: header and lines 1-9 = 450; page 2: lines 10-19 add 1450. The footer's row is
    // the last one printed on its page, not the one that did not fit.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Subtotal +450.00 +LineaA9\\b")))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Subtotal +1,900.00 +LineaA19"))));
    EXPECT_FALSE(pages[2].contains(QStringLiteral("Subtotal")));
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Total client +3,250.00"))));
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Total general +3,250.00"))));
}

TEST_F(ReportToPdf, KeepTogetherMovesAGroupThatDoesNotFitToTheNextPage)
{
    // Client A takes 8 bands; B's 6 would not fit in the 2 left, but its header and first line do.
    struct Case {
        bool keepTogether;
        int pageOfB;
        int pageOfLineB1;
    };
    for (const Case& c : {Case{true, 2, 2}, Case{false, 1, 1}}) {
        ReportDefinition d = ledger();
        d.groups[0].keepTogether = c.keepTogether;
        MemoryTable rows = ledgerRows({6, 4});
        const auto words = pdfWords(print(d, rows));
        EXPECT_EQ(findWord(words, QStringLiteral("B")).page, c.pageOfB) << c.keepTogether;
        EXPECT_EQ(findWord(words, QStringLiteral("LineaB1")).page, c.pageOfLineB1) << c.keepTogether;
        EXPECT_EQ(findWord(words, QStringLiteral("LineaB4")).page, 2) << c.keepTogether;
    }
}

TEST_F(ReportToPdf, GroupBreaksCloseEachGroupWithItsOwnTotal)
{
    ReportDefinition d = ledger();
    d.groups[0].keepTogether = true;
    MemoryTable rows = ledgerRows({2, 3, 1});
    const QStringList pages = pdfPages(print(d, rows));
    ASSERT_EQ(pages.size(), 2);  // A (4 bands) and B (5) fill page 1; C and the summary follow
    const QString text = pages.join(QString());
    const QStringList totals = {QStringLiteral("30.00"), QStringLiteral("60.00"), QStringLiteral("10.00")};
    qsizetype from = 0;
    for (int c = 0; c < 3; ++c) {
        const qsizetype header = text.indexOf(QStringLiteral("Cliente ") + QChar(u'A' + c), from);
        const qsizetype total = text.indexOf(QRegularExpression(QStringLiteral("Total client +") + totals[c]), from);
        ASSERT_GE(header, 0) << c;
        ASSERT_GT(total, header) << c;
        from = total;
    }
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Cliente C")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Total general +100.00"))));
}

TEST_F(ReportToPdf, WholeTotalsPrintBeforeTheirRowsAndPercentagesOfTheGrandTotal)
{
    ReportDefinition d = ledger();
    FontSpec font;
    font.size = 10.0;
    Calculation whole = Calculation::sum(QStringLiteral("Amount"), Calculation::Scope::Group);
    whole.whole = true;
    d.groups[0].header.add(Item::computed(whole, 60, 0, 40, 6, QStringLiteral("'Saldo '#,0.00"))).font = font;
    Calculation share = whole;
    share.whole = true;
    share.percentOf = {QStringLiteral("Amount")};
    d.groups[0].header.add(Item::computed(share, 100, 0, 30, 6, QStringLiteral("0.00 %"))).font = font;
    Calculation count = Calculation::count();
    count.whole = true;
    d.pageHeader.add(Item::computed(count, 70, 0, 40, 6, QStringLiteral("0 'lineas'"))).font = font;
    MemoryTable rows = ledgerRows({3, 1});  // A 60 of 70, B 10 of 70
    const QStringList pages = pdfPages(print(d, rows));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Cliente A +Saldo 60.00 +85.71 %"))));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Cliente B +Saldo 10.00 +14.29 %"))));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("4 lineas")));
}

TEST_F(ReportToPdf, RunningGroupTotalOnEachLineStartsAgainWithEachGroup)
{
    ReportDefinition d = ledger();
    const Calculation running = Calculation::sum(QStringLiteral("Amount"), Calculation::Scope::Group);
    Item& balance = d.detail.add(Item::computed(running, 110, 0, 20, 6, QStringLiteral("'=' 0")));
    balance.font.size = 10.0;
    MemoryTable rows = ledgerRows({3, 2});
    const QString text = pdfPages(print(d, rows)).join(QString());
    for (const char* line : {"LineaA1 +10.00 += 10", "LineaA2 +20.00 += 30", "LineaA3 +30.00 += 60",
                             "LineaB1 +10.00 += 10", "LineaB2 +20.00 += 30"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(line)))) << line << "\n" << text.toStdString();
}

TEST_F(ReportToPdf, ItemsHiddenByCodeAndMovedByCode)
{
    // What the aging layouts do with their columns: hide some, pack the rest from the left.
    ReportDefinition d;
    d.page = PageSetup::named(QStringLiteral("A4"), Orientation::Landscape);
    d.detail.height = 6.0;
    for (int c = 0; c < 4; ++c) {
        Item& cell = d.detail.add(Item::dataField(QStringLiteral("C%1").arg(c), 20.0 * c, 0, 18, 6));
        cell.name = QStringLiteral("column%1").arg(c);
        cell.alignment = Alignment::Right;
    }
    d.detail.add(Item::dataField(QStringLiteral("Kind"), 100, 0, 20, 6)).name = QStringLiteral("kind");
    d.item(QStringLiteral("column1"))->visible = false;
    d.item(QStringLiteral("column2"))->left = 20.0;
    d.item(QStringLiteral("column3"))->left = 40.0;
    d.item(QStringLiteral("kind"))->visibleIf = [](const BandContext& row) { return row.value(QStringLiteral("kind")) != 0; };
    MemoryTable rows({QStringLiteral("C0"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("Kind")});
    rows.appendRow({QStringLiteral("aaa"), QStringLiteral("bbb"), QStringLiteral("ccc"), QStringLiteral("ddd"), 1});
    rows.appendRow({QStringLiteral("eee"), QStringLiteral("fff"), QStringLiteral("ggg"), QStringLiteral("hhh"), 0});
    const auto words = pdfWords(print(d, rows));

    const double margin = 10.0 * kPointsPerMm;
    EXPECT_EQ(findWord(words, QStringLiteral("bbb")).page, 0);
    // Right-aligned in an 18 mm cell: the text ends at the cell's right edge.
    EXPECT_NEAR(findWord(words, QStringLiteral("aaa")).right, margin + 18.0 * kPointsPerMm, 1.0);
    EXPECT_NEAR(findWord(words, QStringLiteral("ccc")).right, margin + 38.0 * kPointsPerMm, 1.0);
    EXPECT_NEAR(findWord(words, QStringLiteral("ddd")).right, margin + 58.0 * kPointsPerMm, 1.0);
    EXPECT_EQ(findWord(words, QStringLiteral("1")).page, 1);
    EXPECT_EQ(findWord(words, QStringLiteral("0")).page, 0);
}

TEST_F(ReportToPdf, WrappedTextMakesTheDetailGrow)
{
    ReportDefinition d;
    d.page = PageSetup::named(QStringLiteral("A4"));
    d.detail.height = 6.0;
    Item& note = d.detail.add(Item::dataField(QStringLiteral("Note"), 0, 0, 25, 5));
    note.wordWrap = true;
    note.font.size = 10.0;
    d.detail.add(Item::dataField(QStringLiteral("Id"), 40, 0, 20, 5)).font.size = 10.0;
    MemoryTable rows({QStringLiteral("Id"), QStringLiteral("Note")});
    rows.appendRow({QStringLiteral("R1"), QStringLiteral("alfa beta gamma delta epsilon")});
    rows.appendRow({QStringLiteral("R2"), QStringLiteral("zeta")});
    const auto words = pdfWords(print(d, rows));
    const double alfa = findWord(words, QStringLiteral("alfa")).top;
    const double epsilon = findWord(words, QStringLiteral("epsilon")).top;
    EXPECT_GT(epsilon, alfa + 10.0);  // on a later line
    // The next row starts below the last wrapped line, not at the band's designed height.
    EXPECT_GT(findWord(words, QStringLiteral("R2")).top, epsilon);
    EXPECT_GT(findWord(words, QStringLiteral("zeta")).top, epsilon);
}

TEST_F(ReportToPdf, TextThatDoesNotFitIsCutAtItsBoxsEdge)
{
    ReportDefinition d;
    d.page = PageSetup::named(QStringLiteral("A4"), Orientation::Landscape);
    d.detail.height = 6.0;
    d.detail.add(Item::dataField(QStringLiteral("Name"), 0, 0, 30, 5));
    d.detail.add(Item::label(QStringLiteral("Teléfonos:"), 31, 0, 20, 5));
    d.detail.add(Item::dataField(QStringLiteral("Code"), 60, 0, 10, 5)).alignment = Alignment::Right;
    MemoryTable rows({QStringLiteral("Name"), QStringLiteral("Code")});
    rows.appendRow({QStringLiteral("Distribuidora de Víveres y Charcutería Los Andes del Sur, C.A."),
                    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")});
    const auto words = pdfWords(print(d, rows));
    const double margin = 10.0 * kPointsPerMm;
    const double nameRight = margin + 30.0 * kPointsPerMm;
    ASSERT_EQ(findWord(words, QStringLiteral("Distribuidora")).page, 1);
    for (const test::PdfWord& word : words) {
        if (word.text != QStringLiteral("Teléfonos:") && word.left < nameRight) {
            EXPECT_LE(word.right, nameRight + 0.5) << word.text.toStdString();
        }
    }
    EXPECT_GE(findWord(words, QStringLiteral("Teléfonos:")).left, nameRight);
    // Right-aligned: the end stays, at the box's right edge; the start is what goes.
    const test::PdfWord* code = nullptr;
    for (const test::PdfWord& word : words)
        if (word.text.endsWith(QStringLiteral("XYZ")))
            code = &word;
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(code->text.startsWith(u'A'));
    EXPECT_GE(code->left, margin + 60.0 * kPointsPerMm - 0.5);
    EXPECT_NEAR(code->right, margin + 70.0 * kPointsPerMm, 1.0);
}

TEST_F(ReportToPdf, ValuesFormatWithTheLocaleOfThePrint)
{
    ReportDefinition d;
    d.detail.height = 6.0;
    d.detail.add(Item::dataField(QStringLiteral("Amount"), 0, 0, 40, 6, QStringLiteral("#,##0.00")));
    d.detail.add(Item::dataField(QStringLiteral("Due"), 50, 0, 40, 6, QStringLiteral("dd/mm/yy")));
    Item& zero = d.detail.add(Item::dataField(QStringLiteral("Zero"), 100, 0, 40, 6, QStringLiteral("#,0.00;-#,0.00")));
    zero.blankWhenZero = true;
    MemoryTable rows({QStringLiteral("Amount"), QStringLiteral("Due"), QStringLiteral("Zero")});
    rows.appendRow({1234567.5, QDateTime(QDate(2024, 12, 31), QTime(10, 0)), 0.0});
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Venezuela));
    const QString path = print(d, rows);
    QLocale::setDefault(before);
    const QString text = pdfPages(path).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("1.234.567,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31/12/24")));
    EXPECT_FALSE(text.contains(QStringLiteral("0,00")));
}

TEST_F(ReportToPdf, SystemValuesAndEmptyData)
{
    ReportDefinition d = ledger();
    d.title.height = 8.0;
    d.title.add(Item::systemValue(SystemValue::PrintDate, 0, 0, 40, 6)).font.size = 10.0;
    d.title.add(Item::systemValue(SystemValue::Tag, 50, 0, 20, 6)).font.size = 10.0;
    Report report(d);
    MemoryTable none = ledgerRows({});
    report.setDataSource(&none);
    report.setTag(12);
    report.setPrintTime(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
    const QStringList pages = pdfPages(print(report));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("29/02/2024 +12")))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Total general +0.00"))));
}

TEST_F(ReportToPdf, FontsAreEmbedded)
{
    MemoryTable rows = ledgerRows({1});
    const QStringList fonts = test::pdfFonts(print(ledger(), rows));
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts) {
        EXPECT_TRUE(font.contains(QStringLiteral("DejaVuSans"))) << font.toStdString();
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral(" yes +(yes|no) +(yes|no) +\\d+ +\\d+$"))))
            << font.toStdString();  // the "emb" column
    }
}

TEST_F(ReportToPdf, ANewFileReplacesTheOldOneWholly)
{
    const QString path = dir_.filePath(QStringLiteral("out.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500000, 'x'));
    old.close();
    MemoryTable rows = ledgerRows({1});
    print(ledger(), rows);
    EXPECT_EQ(test::pdfInfo(path).value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(ReportToPdf, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    const QString path = dir_.filePath(QStringLiteral("out.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // An error while the pages are painted, after the file has been opened.
    ReportDefinition d = ledger();
    d.detail.items[0].visibleIf = [](const BandContext& row) {
        if (row.pageNumber() > 0 && row.value(QStringLiteral("Line")) == QStringLiteral("LineaA3"))
            throw Error(QStringLiteral("broken"));
        return true;
    };
    MemoryTable rows = ledgerRows({5});
    Report report(d);
    report.setDataSource(&rows);
    EXPECT_THROW(print(report), Error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(ReportToPdf, AFolderThatCannotTakeTheFileIsAnError)
{
    MemoryTable rows = ledgerRows({1});
    Report report(ledger());
    report.setDataSource(&rows);
    try {
        print(report, QStringLiteral("missing/out.pdf"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("No se puede crear el archivo "))) << error.what();
    }
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ReportToPdf, FieldsTheDataLacksAreNamedInTheError)
{
    ReportDefinition d = ledger();
    d.detail.add(Item::dataField(QStringLiteral("Price2"), 0, 0, 10, 5));
    MemoryTable rows = ledgerRows({1});
    Report report(d);
    report.setDataSource(&rows);
    try {
        print(report);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El campo Price2 no existe en los datos del reporte"));
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("out.pdf"))));
}

}  // namespace
}  // namespace tresvia
