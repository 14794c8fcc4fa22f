// The aging reports printed to PDF over the stand-in's receivables and read back as text.
#include "aging/agingreport.h"
#include "aging/agingreportlayout.h"
#include "aging/agingrequest.h"
#include "aging/ppRptAnaVenCli.h"
#include "aging/runagingreport.h"

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "platform/error.h"
#include "support/testdatabase.h"
#include "report/pdfreader.h"

#include "support/qstringprinting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// The fixture's receivables are laid out around this day.
const QDate cutOff(2024, 3, 31);
// The moment handed to RunAgingReport as the run's time; the service test expects the global
// working date to end up on its date, cutOff, whatever it was before.
const ErpDateTime asOfCutOff = ErpDateTime::fromDateAndTime(cutOff, QTime(10, 30));

// Runs the pdftotext program with -layout so columns keep their horizontal places, writing to
// standard output through the "-" argument; a positive page adds -f and -l with that number so
// only that page is read, while 0 reads every page. It waits without a time limit and returns
// whatever the program wrote, decoded as UTF-8.
QString pdfText(const QString& file, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    QProcess pdftotext;
    // The options come first, then the file and "-"; the operator<< appends to the same list in
    // place before start() receives it.
    pdftotext.start(QStringLiteral("pdftotext"), arguments << file << QStringLiteral("-"));
    pdftotext.waitForFinished(-1);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The text's lines with runs of blanks made one, so that columns compare as words.
QStringList lines(const QString& text) {
    QStringList result;
    // simplified() also trims both ends, so an indented line still begins with its first word,
    // which linesStartingWith depends on.
    for (const QString& line : text.split(QLatin1Char('\n')))
        result << line.simplified();
    return result;
}

// Returns the simplified lines that begin with start, in page order, or an empty list when none
// does; tests compare that list as a whole, so an empty expected list checks that a line is
// absent.
QStringList linesStartingWith(const QString& text, const QString& start) {
    QStringList found;
    for (const QString& line : lines(text))
        if (line.startsWith(start))
            found << line;
    return found;
}

// Each test gets its own test database and temporary folder. SetUp points the shared server
// connection at that database and moves the global working date to the cut-off; TearDown puts the
// date back and closes the connection.
class AgingReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection is global, so it is closed before its connection string changes and then
        // reopened against this test's database.
        fmDataM().SrvConnection.close();
        fmDataM().SrvConnection.setConnectionString(db.adoConnectionString());
        fmDataM().SrvConnection.open();
        // Saved so that a working date changed in one test, as the service test does, does not
        // carry into the next.
        savedWorkingDate = contextGlobals().workingDate;
        contextGlobals().workingDate = ErpDateTime::fromDate(cutOff);
    }
    void TearDown() override {
        contextGlobals().workingDate = savedWorkingDate;
        fmDataM().SrvConnection.close();
    }

    // Prints a request on the form's road (any parameters) into the folder; the file's text.
    QString print(const AgingParameters& parameters) { return pdfText(printFile(parameters)); }

    // Builds the request with station TEST dated on the cut-off, a lookup that answers every name
    // with an empty string and a default company, runs the query, and prints the rows to aging.pdf
    // in the temporary folder. It returns that path; each call writes the same file again.
    QString printFile(const AgingParameters& parameters) {
        const AgingRequest request = PrepareAgingRequest(
            parameters, {QStringLiteral("TEST"), ErpDateTime::fromDate(cutOff)},
            [](const QString&) { return QString(); }, RegIdEmpresa());
        Query query(fmDataM().SrvConnection);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void, and this one returns the file name.
        EXPECT_TRUE(RunAgingQuery(query, request));
        AgingReport aging(request, query.takeRows());
        const QString file = folder.filePath(QStringLiteral("aging.pdf"));
        // Device type and file name must both be set before print(), which writes the file.
        aging.report().setDeviceType(QStringLiteral("PDFFile"));
        aging.report().setFileName(file);
        aging.report().print();
        return file;
    }

    // Only regular files are listed, so the checks that a run wrote exactly one file, or none,
    // ignore subfolders.
    QStringList folderFiles() const { return QDir(folder.path()).entryList(QDir::Files); }

    test::TestDatabase db;
    // QTemporaryDir removes itself and its contents when the fixture is destroyed, so every test
    // starts with an empty folder.
    QTemporaryDir folder;
    ErpDateTime savedWorkingDate;
};

}  // namespace

TEST_F(AgingReportTest, ServiceRunPrintsTheSalespersonsClientsWithTheirSums) {
    // The day the service started: the request is aged as of its own date instead, so C002's
    // balances are those that stand on the cut-off day.
    contextGlobals().workingDate = ErpDateTime::fromDate(QDate(2008, 7, 1));
    // The run sets the working date to the run moment's date and names the file after the
    // salesperson code.
    const QString file = RunAgingReport(QStringLiteral("01"), folder.path(), asOfCutOff);
    EXPECT_EQ(contextGlobals().workingDate.date(), cutOff);
    EXPECT_EQ(file, folder.filePath(QStringLiteral("Analisis_De_Vencimiento_01.pdf")));
    // Exactly one file: the run leaves nothing else behind in the folder.
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("Analisis_De_Vencimiento_01.pdf")});

    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains(
        QStringLiteral("Vendedor: 01 - Cuentas: Vencidas - Det. de Cuentas: Detalladas")));
    // The subtitle's date follows the default locale's short format, so the expectation formats it
    // the same way instead of fixing its text.
    EXPECT_TRUE(text.contains(QStringLiteral("Análisis de cuentas Vencidas al ") +
                              QLocale().toString(cutOff, QLocale::ShortFormat)));
    for (const char* header :
         {"Por Vencer", "1 - 90", "91 - 180", "1081 - 1440", "1441 ó más", "Vencidas"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(header))) << header;
    // Client groups in code order, each with its sums, line count and balance.
    EXPECT_EQ(
        linesStartingWith(text, QStringLiteral("C00")),
        (QStringList{
            QStringLiteral("C001 Panadería Núñez, C.A. Teléfonos: 0212-5551234 Clase: PANADERIA"),
            QStringLiteral(
                "C002 Ferretería El Águila Teléfonos: 0274-5552345 Clase: FERRETERIA")}));
    // Each group line holds the line count, then the amounts per column, then the overdue sum and
    // the balance. For example C002: 350.00 not yet due plus 100.00 and 450.00 overdue, so 550.00
    // overdue and a balance of 900.00; C001: 250.00 + 10,400.00 = 10,650.00.
    EXPECT_EQ(
        linesStartingWith(text, QStringLiteral("N° Transacciones:")),
        (QStringList{QStringLiteral("N° Transacciones: 15 250.00 500.00 900.00 1,300.00 1,700.00 "
                                    "2,100.00 2,500.00 1,400.00 10,400.00 10,650.00"),
                     QStringLiteral("N° Transacciones: 3 350.00 100.00 450.00 550.00 900.00")}));
    // The grand total adds the two groups column by column: 15 + 3 = 18 lines, 250 + 350 = 600.00
    // not yet due, 900 + 450 = 1,350.00 in 91 to 180, and 10,650 + 900 = 11,550.00 balance.
    EXPECT_EQ(
        linesStartingWith(text, QStringLiteral("Total N° Transacciones:")),
        QStringList{QStringLiteral("Total N° Transacciones: 18 600.00 600.00 1,350.00 1,300.00 "
                                   "1,700.00 2,100.00 2,500.00 1,400.00 10,950.00 11,550.00")});
    // Each share is a column's sum over the balance, for example 600 / 11,550 = 5.19 % and 10,950
    // / 11,550 = 94.81 %; the balance itself gets no share, so nine figures appear.
    EXPECT_EQ(
        linesStartingWith(text, QStringLiteral("Porcentajes...")),
        QStringList{QStringLiteral("Porcentajes... 5.19 % 5.19 % 11.69 % 11.26 % 14.72 % 18.18 % "
                                   "21.65 % 12.12 % 94.81 %")});
    // Lines by due date: the oldest opens the client's running balance, the newest closes it;
    // the kind shows as its abbreviation.
    struct Line {
        const char* start;
        const char* number;
        const char* end;
    };
    // Each entry is found by its opening text alone, so the array's order is not checked. Lines
    // end with the days overdue, the amounts and the running balance; -30 is a document due 30
    // days after 31/03/24, and 180 and 181 days fall on either side of the 91 to 180 boundary.
    const Line expected[] = {
        {"FAC 20/04/20", "F-0011", "1441 1,400.00 1,400.00 1,400.00"},
        {"N/D 31/12/23", "D-0001", "91 400.00 400.00 9,900.00"},
        {"GIR 03/10/23", "G-0001", "180 500.00 500.00 9,500.00"},
        {"CUO 02/10/23", "Q-0001", "181 600.00 600.00 9,000.00"},
        {"FAC 30/04/24", "F-0015", "-30 150.00 10,650.00"},
    };
    for (const Line& line : expected) {
        const QStringList found = linesStartingWith(text, QString::fromUtf8(line.start));
        // ASSERT ends the test here, so found[0] is never read from an empty list.
        ASSERT_EQ(found.size(), 1) << line.number;
        EXPECT_TRUE(found[0].contains(QLatin1String(line.number))) << found[0].toStdString();
        EXPECT_TRUE(found[0].endsWith(QString::fromUtf8(line.end))) << found[0].toStdString();
    }
}

TEST_F(AgingReportTest, UntickedColumnsLeaveTheTotalsAndPercentages) {
    struct Case {
        const char* name;
        AgingDetail detail;
        int unticked;  // -1: every column printed
        const char* totals;
        const char* percentages;
        const char* hiddenHeader;
    };
    // Unticking 91 to 180 drops its 900.00 and 450.00 from everything: 18 - 3 = 15 lines, 10,950 -
    // 1,350 = 9,600.00 overdue and 11,550 - 1,350 = 10,200.00 balance, and the shares are taken
    // over 10,200, for example 600 / 10,200 = 5.88 %.
    const Case cases[] = {
        {"summary, all columns", AgingDetail::Summary, -1,
         "Totales... 600.00 600.00 1,350.00 1,300.00 1,700.00 2,100.00 2,500.00 1,400.00 10,950.00 "
         "11,550.00",
         "Porcentajes... 5.19 % 5.19 % 11.69 % 11.26 % 14.72 % 18.18 % 21.65 % 12.12 % 94.81 %",
         nullptr},
        // Documents aged 91 to 180 days leave the data: counts, sums and grand total.
        {"detailed, without 91 - 180", AgingDetail::Detailed, Range2Column,
         "Total N° Transacciones: 15 600.00 600.00 1,300.00 1,700.00 2,100.00 2,500.00 1,400.00 "
         "9,600.00 10,200.00",
         "Porcentajes... 5.88 % 5.88 % 12.75 % 16.67 % 20.59 % 24.51 % 13.73 % 94.12 %",
         "91 - 180"},
        {"summary, without 91 - 180", AgingDetail::Summary, Range2Column,
         "Totales... 600.00 600.00 1,300.00 1,700.00 2,100.00 2,500.00 1,400.00 9,600.00 10,200.00",
         "Porcentajes... 5.88 % 5.88 % 12.75 % 16.67 % 20.59 % 24.51 % 13.73 % 94.12 %",
         "91 - 180"},
        // The due column only hides: its amounts still make up the grand total.
        {"detailed, without the due column", AgingDetail::Detailed, DueColumn,
         "Total N° Transacciones: 18 600.00 600.00 1,350.00 1,300.00 1,700.00 2,100.00 2,500.00 "
         "1,400.00 11,550.00",
         "Porcentajes... 5.19 % 5.19 % 11.69 % 11.26 % 14.72 % 18.18 % 21.65 % 12.12 %", nullptr},
    };
    for (const Case& c : cases) {
        // The service defaults for salesperson 01 on the cut-off; each case changes only the
        // detail level and at most one column.
        AgingParameters parameters = ServiceAgingParameters(QStringLiteral("01"), cutOff);
        parameters.detail = c.detail;
        if (c.unticked >= 0)
            parameters.printed[c.unticked] = false;
        const QString text = print(parameters);
        // The detailed layout captions its total line with the line count; the summary layout uses
        // "Totales...".
        const QString totalsCaption = c.detail == AgingDetail::Detailed
                                          ? QStringLiteral("Total N° Transacciones:")
                                          : QStringLiteral("Totales...");
        EXPECT_EQ(linesStartingWith(text, totalsCaption), QStringList{QString::fromUtf8(c.totals)})
            << c.name;
        EXPECT_EQ(linesStartingWith(text, QStringLiteral("Porcentajes...")),
                  QStringList{QString::fromUtf8(c.percentages)})
            << c.name;
        // The due case has no header to look for, since "Vencidas" also stands in the filter
        // summary and the subtitle and would be found anyway.
        if (c.hiddenHeader) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.hiddenHeader))) << c.name;
        }
    }
}

namespace {

// The right edges of the words on the line of `caption` (the last such line), left to right,
// after the caption itself; only words that hold a decimal point, or only "%".
std::vector<double> rightEdgesOnLine(const std::vector<test::PdfWord>& words, const QString& caption,
                                     const QString& wanted) {
    // Keeps the caption word furthest down, with a later page winning, so the grand-total line is
    // chosen over earlier lines with the same caption, such as each client's "N° Transacciones:"
    // line.
    const test::PdfWord* line = nullptr;
    for (const test::PdfWord& word : words)
        if (word.text == caption && (!line || word.page > line->page || (word.page == line->page && word.top > line->top)))
            line = &word;
    std::vector<test::PdfWord> found;
    if (!line)
        return {};
    // Words whose tops lie within 2 points of the caption's count as the same line, and only words
    // to its right are taken. Sums are picked by their decimal point; shares print as "5.19 %", so
    // their "%" word, which carries the share's right edge, is taken instead.
    for (const test::PdfWord& word : words)
        if (word.page == line->page && std::abs(word.top - line->top) < 2 && word.left > line->right &&
            (wanted == "%" ? word.text == wanted : word.text.contains(u'.')))
            found.push_back(word);
    // Sorted left to right so that index n is the nth column in both lists.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    std::vector<double> edges;
    for (const test::PdfWord& word : found)
        edges.push_back(word.right);
    return edges;
}

}  // namespace

// Each share stands under its own column: its right edge is that of the column's grand sum.
TEST_F(AgingReportTest, PercentagesLineUpWithTheirColumnsSums) {
    for (AgingDetail detail : {AgingDetail::Detailed, AgingDetail::Summary}) {
        SCOPED_TRACE(detail == AgingDetail::Detailed ? "detailed" : "summary");
        AgingParameters parameters = ServiceAgingParameters(QStringLiteral("01"), cutOff);
        parameters.detail = detail;
        const std::vector<test::PdfWord> words = test::pdfWords(printFile(parameters));
        const std::vector<double> sums = rightEdgesOnLine(
            words, detail == AgingDetail::Detailed ? QStringLiteral("Transacciones:") : QStringLiteral("Totales..."),
            QStringLiteral("."));
        const std::vector<double> percentages = rightEdgesOnLine(words, QStringLiteral("Porcentajes..."), QStringLiteral("%"));
        // Ten sums against nine shares, because the balance has no share; the edges must agree
        // within 1 point.
        ASSERT_EQ(sums.size(), 10u);  // nine columns and the total
        ASSERT_EQ(percentages.size(), 9u);
        for (std::size_t column = 0; column < percentages.size(); ++column)
            EXPECT_NEAR(percentages[column], sums[column], 1.0) << "column " << column;
    }
}

// A client name as long as the column allows stays in its box in both layouts: in the
// detailed client header it stops before "Teléfonos:", in the summary before the first amount.
TEST_F(AgingReportTest, ALongClientNameStaysInItsBox) {
    const QString name = QStringLiteral("DISTRIBUIDORA DE VIVERES Y CHARCUTERIA LOS ANDES DEL SUR, CA");
    // The test depends on the name being exactly 60 characters long.
    ASSERT_EQ(name.size(), 60);
    // A client and salesperson LN that own only this document, so the report holds a single line
    // whose amount, 123.45, is the first word after the name in the summary.
    db.execute(("INSERT INTO SACLIE (CodClie, Descrip, Clase) VALUES ('LN01', '" + name + "', 'K')").toStdString());
    db.execute("INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Document, FechaE, FechaV, Saldo, CodVend, CodOper) "
               "VALUES ('LN01', '10', 'L-1', 'Doc', '2024-01-01', '2024-04-15', 123.45, 'LN', 'OPA')");
    for (AgingDetail detail : {AgingDetail::Detailed, AgingDetail::Summary}) {
        SCOPED_TRACE(detail == AgingDetail::Detailed ? "detailed" : "summary");
        AgingParameters parameters = ServiceAgingParameters(QStringLiteral("LN"), cutOff);
        parameters.detail = detail;
        const std::vector<test::PdfWord> words = test::pdfWords(printFile(parameters));
        const test::PdfWord first = test::findWord(words, QStringLiteral("DISTRIBUIDORA"));
        ASSERT_EQ(first.page, 1);
        // What stands right of the name on its line: the phone caption, or the amount.
        const test::PdfWord next = test::findWord(
            words, detail == AgingDetail::Detailed ? QStringLiteral("Teléfonos:") : QStringLiteral("123.45"));
        ASSERT_EQ(next.page, 1);
        ASSERT_NEAR(next.top, first.top, 2.0);
        // Every word that starts between the name's first word and the next item on the line must
        // end before that item begins, so no part of the name runs into it.
        for (const test::PdfWord& word : words) {
            if (std::abs(word.top - first.top) < 2.0 && word.left >= first.left && word.left < next.left) {
                EXPECT_LT(word.right, next.left) << word.text.toStdString();
            }
        }
    }
}

// One line per client: code, name and the same sums the detailed layout prints on the client's
// group line.
TEST_F(AgingReportTest, SummaryLayoutPrintsOneLinePerClient) {
    AgingParameters parameters = ServiceAgingParameters(QStringLiteral("01"), cutOff);
    parameters.detail = AgingDetail::Summary;
    const QString text = print(parameters);
    EXPECT_EQ(
        linesStartingWith(text, QStringLiteral("C00")),
        (QStringList{
            QStringLiteral("C001 Panadería Núñez, C.A. 250.00 500.00 900.00 1,300.00 1,700.00 "
                           "2,100.00 2,500.00 1,400.00 10,400.00 10,650.00"),
            QStringLiteral("C002 Ferretería El Águila 350.00 100.00 450.00 550.00 900.00")}));
}

TEST_F(AgingReportTest, PageFootersCarryTheSumsSoFar) {
    // One client with enough lines for several pages, 1.00 each, all 1 to 90 days overdue.
    db.execute("INSERT INTO SACLIE (CodClie, Descrip, Clase) VALUES ('PF01', 'PAGINAS', 'K')");
    QStringList rows;
    // 120 documents numbered P0000 to P0119 with four zero-padded digits, each 1.00 and due
    // 2024-03-01, 30 days before the cut-off, so all fall in the 1 to 90 column.
    for (int i = 0; i < 120; ++i)
        rows << QStringLiteral(
                    "('PF01', '10', 'P%1', 'Doc', '2024-01-01', '2024-03-01', 1, 'PF', 'OPA')")
                    .arg(i, 4, 10, QLatin1Char('0'));
    db.execute(("INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Document, FechaE, FechaV, Saldo, "
                "CodVend, CodOper) VALUES " +
                rows.join(QLatin1Char(',')))
                   .toStdString());
    const QString file = RunAgingReport(QStringLiteral("PF"), folder.path(), asOfCutOff);
    // pdftotext ends every page with a form feed, so counting them gives the page count.
    const int pages = static_cast<int>(pdfText(file).count(QLatin1Char('\f')));
    ASSERT_GT(pages, 1);
    int linesSoFar = 0;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(file, page);
        // Kind '10' prints as FAC, so counting FAC lines gives the page's documents, added up
        // across pages.
        linesSoFar += static_cast<int>(linesStartingWith(text, QStringLiteral("FAC")).size());
        // Every page but the last: the count and sums from the first line to its last one.
        const QStringList expected =
            page < pages ? QStringList{QStringLiteral("Sub. N° Transacciones: %1 %2 %2 %2")
                                           .arg(linesSoFar)
                                           .arg(QString::number(linesSoFar, 'f', 2))}
                         : QStringList{};
        EXPECT_EQ(linesStartingWith(text, QStringLiteral("Sub. N° Transacciones:")), expected)
            << "page " << page;
    }
    EXPECT_EQ(linesSoFar, 120);
}

TEST_F(AgingReportTest, NoOpenDocumentsWriteNoFile) {
    // An older file stays as it was.
    const QString older = folder.filePath(QStringLiteral("Analisis_De_Vencimiento_03.pdf"));
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older");
    file.close();
    // Salesperson 03 has no open documents here: the run returns an empty name and leaves the file
    // of the same name as it was.
    EXPECT_EQ(RunAgingReport(QStringLiteral("03"), folder.path(), asOfCutOff), QString());
    EXPECT_EQ(folderFiles(), QStringList{QStringLiteral("Analisis_De_Vencimiento_03.pdf")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("older"));
}

TEST_F(AgingReportTest, CodesThatLeaveTheFolderAreRefused) {
    const QString pdfFolder = folder.filePath(QStringLiteral("PDF"));
    ASSERT_TRUE(QDir().mkpath(pdfFolder));
    // Documents for each code, so that only the check stops the file (a NUL cannot reach the
    // database).
    const QString codes[] = {QStringLiteral("../01"),
                             QStringLiteral("a/b"),
                             QStringLiteral("a\\b"),
                             QStringLiteral(".."),
                             QString::fromLatin1("0\0001", 3),
                             QStringLiteral("0\n1"),
                             QStringLiteral("0\t1")};
    for (const QString& code : codes) {
        // Codes with a NUL get no document row; the rest get one, so a missing document cannot be
        // what stops them.
        if (!code.contains(QChar(0)))
            db.execute(
                QStringLiteral("INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Document, FechaE, "
                               "FechaV, Saldo, CodVend, CodOper) VALUES ('C001', '10', 'X', 'Doc', "
                               "'2024-01-01', '2024-03-01', 10, '%1', 'OPA')")
                    .arg(code)
                    .toStdString());
        // Any return counts as a failure; only an Error whose message refuses the file name
        // passes.
        try {
            RunAgingReport(code, pdfFolder, asOfCutOff);
            ADD_FAILURE() << "accepted " << code.toStdString();
        } catch (const Error& error) {
            // Refused for its name, not stopped later by the database or a missing folder.
            EXPECT_TRUE(error.message().contains(QStringLiteral("no puede formar el nombre")))
                << error.what();
        }
    }
    // The parent folder still holds only the PDF folder, so nothing was written through "../"
    // either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("PDF")});
    EXPECT_TRUE(QDir(pdfFolder).isEmpty());
}

TEST(AgingLayoutTest, UntickedColumnsVanishAndTheRestMoveLeft) {
    // The defaults on the cut-off with two range columns unticked; only the layout is built, and
    // no database is queried.
    AgingParameters parameters = DefaultAgingParameters(cutOff);
    parameters.printed[Range2Column] = false;
    parameters.printed[Range3Column] = false;
    const AgingRequest request = PrepareAgingRequest(
        parameters, {}, [](const QString&) { return QString(); }, RegIdEmpresa());
    ReportDefinition layout = ppRptAnaVenCli(request, {});
    // Every item of an unticked column is hidden.
    for (int column : {Range2Column, Range3Column})
        for (const Item* item : layout.items(AgingColumnItems(column)))
            EXPECT_FALSE(item->visible) << column;
    // Header, rule, amount and the rules and sums of three bands.
    const std::vector<Item*> fourth = layout.items(AgingColumnItems(Range4Column));
    ASSERT_EQ(fourth.size(), 9u);
    // With two columns removed before it, the fourth range's items and its percentage share one
    // left edge, and the total's items share another.
    for (const Item* item : fourth)
        EXPECT_NEAR(item->left, inches(3.6875 + 2 * 0.9167), 1e-9);
    EXPECT_NEAR(layout.item(AgingPercentageItem(Range4Column))->left, inches(3.6875 + 2 * 0.9167),
                1e-9);
    for (const Item* item : layout.items(AgingTotalItems()))
        EXPECT_NEAR(item->left, inches(3.6875 + 7 * 0.9167), 1e-9);
}
