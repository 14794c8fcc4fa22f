// Renders a typical table report (an aging analysis: a group per client, nine amount columns,
// running totals, page footers and percentages) to PDF and prints pages per second and peak
// memory. With --html it writes the same content as an HTML page instead, for the comparison
// with a browser's print to PDF (compare.sh). With --limit it measures the engine against
// what Qt's PDF writer allows: the pages the engine paints are recorded once (texts, fonts,
// positions, lines), then painted straight onto a QPdfWriter with QPainter and no engine, and
// the engine's pages per CPU second are printed as a share of that.
//
//     bench_report [PAGES...]          one child process per size, so each has its own peak
//     bench_report --one PAGES OUT.pdf
//     bench_report --html PAGES OUT.html
//     bench_report --limit [PAGES...]
#include "report/datasource.h"
#include "report/headlessapplication.h"
#include "platform/error.h"
#include "report/report.h"
#include "report/reportdevice.h"
#include "report/reportengine.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>
#include <variant>

using namespace tresvia;

namespace {

// Rows per client group: valueOf numbers clients as row / 9, and writeHtml walks the rows in steps
// of the same size.
constexpr int kLinesPerClient = 9;
// The nine age columns, the last of them the overdue total. Amount column c is field 8 + c in the
// row, and Total follows at 8 + kColumns = 17.
constexpr int kColumns = 9;
// What the layout below fits on one page, found by running it: used to size the data.
constexpr int kRowsPerPage = 36;
// Ordered as the age column that valueOf picks, 0 for not yet due through 7 for the oldest, with
// MontoV in position 8.
const char* const kAmountFields[kColumns] = {"MontoPV", "Monto130", "Monto3160", "Monto6190", "Monto91120",
                                             "Monto121150", "Monto151180", "Monto91", "MontoV"};
const char* const kHeaders[kColumns] = {"Por Vencer", "1 - 90", "91 - 180", "181 - 360", "361 - 720",
                                        "721 - 1080", "1081 - 1440", "1441 ó más", "Vencidas"};

// Rows made up from their number, so the data takes no memory and both outputs agree.
class AgingRows : public DataSource {
public:
    explicit AgingRows(int rows) : rows_(rows) {}
    // Eighteen fields: eight fixed ones, the nine amounts and Total, all from names().
    int fieldCount() const override { return static_cast<int>(names().size()); }
    QString fieldName(int index) const override { return names().at(index); }
    void first() override { current_ = 0; }
    // The cursor is only a row number, so a source of zero rows is at its end from first() on, and
    // first() rewinds it for a second pass over the same object.
    bool eof() const override { return current_ >= rows_; }
    void next() override { ++current_; }
    QVariant value(int index) const override { return valueOf(current_, index); }

    // Built once on first use. Its order sets the field index that valueOf switches on.
    static const QStringList& names()
    {
        static const QStringList fields = [] {
            QStringList f{QStringLiteral("CodClie"), QStringLiteral("Descrip"), QStringLiteral("Telef"), QStringLiteral("TipoCxc"),
                          QStringLiteral("NumeroD"), QStringLiteral("FechaV"), QStringLiteral("Detalle"), QStringLiteral("Dias")};
            for (const char* amount : kAmountFields)
                f.append(QString::fromLatin1(amount));
            f.append(QStringLiteral("Total"));
            return f;
        }();
        return fields;
    }

    // Each value is computed from the row number alone, so a row read twice (report, then HTML) is
    // the same. For row 10: client 1, days = 370 % 1600 - 60 = 310, column 3 (181 - 360). The
    // balance is 100 + 79190 % 100000 / 100 = 891.90, and it appears in Monto6190, MontoV and
    // Total, with 0.0 everywhere else.
    static QVariant valueOf(int row, int index)
    {
        const int client = row / kLinesPerClient;
        // Days run from -60 to 1539. Zero or less counts as not yet due, which is column 0.
        const int days = (row * 37) % 1600 - 60;
        const int column = days <= 0 ? 0 : days <= 90 ? 1 : days <= 180 ? 2 : days <= 360 ? 3 : days <= 720 ? 4
            : days <= 1080 ? 5 : days <= 1440 ? 6 : 7;
        // Always 100.00 or more, so every row has a non-zero balance in at least one column.
        const double balance = 100.0 + (row * 7919 % 100000) / 100.0;
        switch (index) {
        case 0: return QStringLiteral("C%1").arg(client, 6, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("Comercializadora Cliente %1, C.A.").arg(client);
        case 2: return QStringLiteral("0212-555-%1").arg(client % 10000, 4, 10, QLatin1Char('0'));
        case 3: return QString::fromLatin1(row % 4 == 0 ? "10" : row % 4 == 1 ? "20" : row % 4 == 2 ? "60" : "70");
        case 4: return QStringLiteral("%1").arg(row + 1, 8, 10, QLatin1Char('0'));
        // The due date is the cut-off date minus the days, so negative days give a date after the
        // cut-off.
        case 5: return QDateTime(QDate(2024, 6, 30).addDays(-days), QTime());
        case 6: return QStringLiteral("Factura de venta %1").arg(row + 1);
        case 7: return days;
        case 8 + kColumns: return balance;
        default: {
            const int amount = index - 8;
            // Indexes 8 to 16 map to amount columns 0 to 8. Column 8 (MontoV) takes the balance of
            // every overdue row. So for every row MontoPV plus MontoV equals Total. Indexes past
            // Total also land here and give 0.0.
            return amount == column || (amount == 8 && column > 0) ? balance : 0.0;
        }
        }
    }

private:
    int rows_;
    int current_ = 0;
};

// Any kind other than 10, 20 or 60 becomes CUO, including the 70 rows.
QString operationOf(const QVariant& kind)
{
    const QString k = kind.toString();
    return k == QLatin1String("10") ? QStringLiteral("FAC") : k == QLatin1String("20") ? QStringLiteral("N/D")
        : k == QLatin1String("60") ? QStringLiteral("GIR") : QStringLiteral("CUO");
}

// The layout under test is built in code. The page is 381.001 by 215.9 with 6.35 margins, matching
// the 15 by 8.5 inch page and 0.25 inch margins of the HTML's @page rule.
ReportDefinition agingLayout()
{
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    ReportDefinition d;
    d.name = QStringLiteral("Reporte de Estado de Análisis de Vencimiento de Clientes");
    d.page.paperWidth = 381.001;
    d.page.paperHeight = 215.9;
    d.page.orientation = Orientation::Landscape;
    d.page.marginLeft = d.page.marginTop = d.page.marginRight = d.page.marginBottom = 6.35;
    // x0 is the left edge of the first amount column and step the pitch between columns. Each box
    // is one unit narrower than the pitch, leaving a gap between neighbouring right-aligned
    // amounts.
    const double x0 = inches(3.6875);
    const double step = inches(0.9167);
    const double width = step - 1.0;
    // Both helpers return the item they change, so calls nest as right(bold(band.add(...))).
    auto bold = [](Item& item) -> Item& {
        item.font.bold = true;
        return item;
    };
    auto right = [](Item& item) -> Item& {
        item.alignment = Alignment::Right;
        return item;
    };

    Band& header = d.pageHeader;
    header.height = 18.0;
    header.add(Item::label(QStringLiteral("Página :"), 300, 0, 15, 4));
    header.add(Item::systemValue(SystemValue::PageSet, 315, 0, 30, 4));
    header.add(Item::systemValue(SystemValue::PrintDate, 345, 0, 20, 4));
    // Made bold through the helper, then enlarged, since the helper only sets the weight.
    Item& title = bold(header.add(Item::label(d.name, 0, 0, 290, 6)));
    title.font.size = 12.0;
    header.add(Item::label(QStringLiteral("Distribuidora Ejemplo, C.A."), 0, 6, 150, 4));
    header.add(Item::label(QStringLiteral("ID Fiscal: J-12345678-9"), 160, 6, 150, 4));
    header.add(Item::label(QStringLiteral("Análisis de cuentas Vencidas al 30/06/2024"), 0, 10, 150, 4));
    header.add(Item::label(QStringLiteral("Av. Principal, Edificio Centro, Piso 3"), 160, 10, 150, 4));
    header.add(Item::label(QStringLiteral("Vendedor: 01 - Cuentas: Vencidas - Det. de Cuentas: Detalladas"), 0, 14, 150, 4));

    Group client;
    // A new group, with its header and footer, starts whenever CodClie changes. keepTogether asks
    // the engine not to split one client across pages.
    client.breakField = QStringLiteral("CodClie");
    client.keepTogether = true;
    Band& top = client.header;
    top.height = 10.0;
    // Frame behind the client's code, name and phones in the first row of the group header.
    top.add(Item::rectangle(0, 0.5, 368, 5));
    bold(top.add(Item::dataField(QStringLiteral("CodClie"), 2, 1, 22, 4)));
    top.add(Item::dataField(QStringLiteral("Descrip"), 25, 1, 80, 4));
    top.add(Item::label(QStringLiteral("Teléfonos: "), 110, 1, 18, 4));
    top.add(Item::dataField(QStringLiteral("Telef"), 128, 1, 30, 4));
    const char* const columns[] = {"Oper", "Vence", "Número", "Detalle", "Dias"};
    const double columnLeft[] = {0, 10, 25, 45, 80};
    for (int i = 0; i < 5; ++i)
        bold(top.add(Item::label(QString::fromUtf8(columns[i]), columnLeft[i], 6, 14, 4)));
    // Runs one past the amount columns to add the Total caption. Each caption gets a rule at 9.7,
    // just inside the band's height of 10.
    for (int c = 0; c <= kColumns; ++c) {
        const QString text = c < kColumns ? QString::fromUtf8(kHeaders[c]) : QStringLiteral("Total");
        right(bold(top.add(Item::label(text, x0 + c * step, 6, width, 4))));
        top.add(Item::line(x0 + c * step + 1.0, 9.7, width - 1.0, 0));
    }

    Band& line = d.detail;
    line.height = 3.3;
    // Has no field name: the value comes from the lambda, which maps the row's TipoCxc through
    // operationOf.
    line.add(Item::dataField({}, 0, 0, 10, 3.5)).valueOf = [](const BandContext& row) { return operationOf(row.value(QStringLiteral("TipoCxc"))); };
    line.add(Item::dataField(QStringLiteral("FechaV"), 10, 0, 15, 3.5, QStringLiteral("dd/mm/yy")));
    line.add(Item::dataField(QStringLiteral("NumeroD"), 25, 0, 20, 3.5));
    line.add(Item::dataField(QStringLiteral("Detalle"), 45, 0, 35, 3.5));
    right(line.add(Item::dataField(QStringLiteral("Dias"), 80, 0, 10, 3.5)));
    for (int c = 0; c < kColumns; ++c) {
        Item& amount = right(line.add(Item::dataField(QString::fromLatin1(kAmountFields[c]), x0 + c * step, 0, width, 3.5, money)));
        // Only the row's age column and, for overdue rows, Vencidas print. The other amounts stay
        // blank.
        amount.blankWhenZero = true;
    }
    // The Total column is a group-scoped running sum of Total, so it restarts with each client.
    // writeHtml reproduces it with sums[kColumns].
    right(line.add(Item::computed(Calculation::sum(QStringLiteral("Total"), Calculation::Scope::Group), x0 + kColumns * step, 0, width, 3.5, money)));

    // Fills a totals row: a caption and the row count at the given scope, then a rule and a sum
    // for each amount column and for Total. Every call here passes top = 0.
    auto totals = [&](Band& band, Calculation::Scope scope, const QString& countText, double top) {
        band.add(Item::label(countText, 45, top + 1, 30, 4));
        right(band.add(Item::computed(Calculation::count(scope), 75, top + 1, 15, 4, QStringLiteral("#,0"))));
        for (int c = 0; c <= kColumns; ++c) {
            const QString field = c < kColumns ? QString::fromLatin1(kAmountFields[c]) : QStringLiteral("Total");
            band.add(Item::line(x0 + c * step + 1.0, top + 0.5, width - 1.0, 0));
            Item& sum = right(band.add(Item::computed(Calculation::sum(field, scope), x0 + c * step, top + 1, width, 4, money)));
            sum.blankWhenZero = true;
        }
    };
    client.footer.height = 5.0;
    totals(client.footer, Calculation::Scope::Group, QStringLiteral("N° Transacciones:"), 0);
    d.groups.push_back(client);

    // The page footer uses report scope, the report's running sums under a subtotal caption. It is
    // left off the last page, which ends with the summary's grand totals.
    d.pageFooter.height = 6.0;
    d.pageFooter.printOnLastPage = false;
    totals(d.pageFooter, Calculation::Scope::Report, QStringLiteral("Sub. N° Transacciones:"), 0);

    // Twelve high: the totals row at 0 and the percentage row at 6.
    d.summary.height = 12.0;
    totals(d.summary, Calculation::Scope::Report, QStringLiteral("Total N° Transacciones:"), 0);
    d.summary.add(Item::label(QStringLiteral("Porcentajes..."), 45, 6, 30, 4));
    for (int c = 0; c < kColumns; ++c) {
        Calculation share = Calculation::sum(QString::fromLatin1(kAmountFields[c]));
        // MontoPV and MontoV between them hold every row's balance once, as valueOf shows, so
        // together they equal the Total column.
        share.percentOf = {QStringLiteral("MontoPV"), QStringLiteral("MontoV")};
        Item& percent = right(d.summary.add(Item::computed(share, x0 + c * step, 6, width, 4, QStringLiteral("0.00 %"))));
        percent.blankWhenZero = true;
    }
    return d;
}

// ru_maxrss is in kilobytes on Linux and covers this whole process. That is why each size renders
// in a child of its own.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time. The two microsecond parts can add up to more than a second, which the
    // division into seconds absorbs.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int renderOne(int pages, const QString& output)
{
    // kRowsPerPage = 36 rows per page. Ten pages give 360 rows, which is 40 clients of nine lines.
    // The page count printed is the one the engine actually produced.
    AgingRows rows(pages * kRowsPerPage);
    Report report(agingLayout());
    report.setDataSource(&rows);
    report.setDeviceType(QStringLiteral("PDFFile"));
    report.setFileName(output);
    // Both clocks are read around print alone, so building the layout and the source is left out
    // of the figures.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    report.print();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%6d rows %6d pages %8.3f s %8.1f pages/s (cpu %7.3f s, %8.1f pages/s) peak RSS %7.1f MB\n",
                pages * kRowsPerPage, report.pageCount(), seconds, report.pageCount() / seconds, cpu,
                report.pageCount() / cpu, peakMegabytes());
    return 0;
}

// --- the painting limit ---------------------------------------------------------------------

// What a page is made of, as the engine hands it to the painter.
struct PaintState {
    // The painter state in force at an operation, recorded in full at each change so that replay
    // can set it directly.
    QTransform transform;
    QPen pen;
    QBrush brush;
};
struct TextRun {
    QPointF baseline;
    QFont font;
    QString text;
};
// Marks where the engine asked for a new page.
struct PageBreak {};
using PaintOperation = std::variant<PaintState, TextRun, QLineF, QRectF, PageBreak>;

// Keeps whatever is painted on it instead of writing it.
class RecordingEngine : public QPaintEngine {
public:
    // With AllFeatures, QPainter hands lines, rectangles and text to this engine as they are
    // instead of emulating features through other calls.
    explicit RecordingEngine(std::vector<PaintOperation>& operations)
        : QPaintEngine(QPaintEngine::AllFeatures), operations_(operations) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // A full snapshot of transform, pen and brush is appended on every state update, even one that
    // changes none of the three. The font is not taken here; it travels with each text run.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            current_.transform = state.transform();
        if (state.state() & DirtyPen)
            current_.pen = state.pen();
        if (state.state() & DirtyBrush)
            current_.brush = state.brush();
        operations_.emplace_back(current_);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // Keeps the run's own font and text at its baseline, which is what drawText needs on
        // replay.
        operations_.emplace_back(TextRun{p, item.font(), item.text()});
    }
    // Each line or rectangle becomes one operation of its own.
    void drawLines(const QLineF* lines, int count) override { operations_.insert(operations_.end(), lines, lines + count); }
    void drawRects(const QRectF* rects, int count) override { operations_.insert(operations_.end(), rects, rects + count); }
    // Pixmaps are not recorded, so the direct replay paints none.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    std::vector<PaintOperation>& operations_;
    PaintState current_;
};

// A PDF writer, as the engine's file device sets it up, that records instead of writing.
class RecordingWriter : public QPdfWriter {
public:
    // The buffer it is given stays empty: painting goes to engine_ instead.
    RecordingWriter(QIODevice* device, std::vector<PaintOperation>& operations)
        : QPdfWriter(device), operations_(operations), engine_(operations) {}
    // A page break is recorded instead of starting a PDF page, so the whole document becomes one
    // flat list of operations.
    bool newPage() override
    {
        operations_.emplace_back(PageBreak{});
        return true;
    }

protected:
    // QPainter asks the device for its engine, so returning the recorder here diverts all
    // painting. engine_ is mutable because this getter is const.
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    std::vector<PaintOperation>& operations_;
    mutable RecordingEngine engine_;
};

// The recorder and the real writer share this setup. The recorded transforms and coordinates
// belong to this page layout and its 1440 dpi resolution, so the replay has to match it.
void setUp(QPdfWriter& writer, const ReportDefinition& definition)
{
    writer.setPageLayout(pageLayoutOf(definition.page));
    writer.setResolution(1440);
    writer.setCreator(QStringLiteral("Tresvia"));
    writer.setTitle(definition.name);
}

// Paints the recorded pages with nothing between QPainter and the PDF writer.
void paintDirectly(const std::vector<PaintOperation>& operations, const ReportDefinition& definition, const QString& output)
{
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("No se puede crear el archivo %1").arg(output));
    QPdfWriter writer(&file);
    setUp(writer, definition);
    QPainter painter(&writer);
    // Starts from a default font, so the first text run compares against it and normally sets its
    // own.
    QFont font;
    for (const PaintOperation& operation : operations) {
        if (const auto* state = std::get_if<PaintState>(&operation)) {
            painter.setTransform(state->transform);
            painter.setPen(state->pen);
            painter.setBrush(state->brush);
        } else if (const auto* run = std::get_if<TextRun>(&operation)) {
            // As a careful painter would: the font is set when it changes.
            if (!(run->font == font)) {
                font = run->font;
                painter.setFont(font);
            }
            painter.drawText(run->baseline, run->text);
        } else if (const auto* line = std::get_if<QLineF>(&operation)) {
            painter.drawLine(*line);
        } else if (const auto* rect = std::get_if<QRectF>(&operation)) {
            painter.drawRect(*rect);
        } else {
            // The only alternative left in the variant is PageBreak.
            writer.newPage();
        }
    }
}

// Recording happens once and is not timed. Then the replay and a full print of the same rows are
// each timed in CPU seconds. The share printed is direct over engine: for example 0.5 s against
// 2.0 s gives 25 %.
int measureLimit(int pages, const QString& folder)
{
    const ReportDefinition definition = agingLayout();
    AgingRows rows(pages * kRowsPerPage);
    std::vector<PaintOperation> operations;
    {
        ReportEngine engine(definition, rows);
        engine.paginate();
        QBuffer nowhere;  // the recorder writes nothing
        RecordingWriter recorder(&nowhere, operations);
        setUp(recorder, definition);
        QPainter painter(&recorder);
        engine.paint(painter, recorder);
    }
    double cpu = cpuSeconds();
    paintDirectly(operations, definition, QDir(folder).filePath(QStringLiteral("direct.pdf")));
    const double directCpu = cpuSeconds() - cpu;

    // The engine's figure covers the whole print, pagination and reading the rows included, while
    // the direct figure covers painting only.
    Report report(definition);
    report.setDataSource(&rows);
    report.setDeviceType(QStringLiteral("PDFFile"));
    report.setFileName(QDir(folder).filePath(QStringLiteral("engine.pdf")));
    cpu = cpuSeconds();
    report.print();
    const double engineCpu = cpuSeconds() - cpu;

    const int pageCount = report.pageCount();
    std::printf("%6d rows %6d pages  engine %7.3f cpu s %8.1f pages/s  direct %7.3f cpu s %8.1f pages/s  engine at %5.1f %% of the limit\n",
                pages * kRowsPerPage, pageCount, engineCpu, pageCount / engineCpu, directCpu, pageCount / directCpu,
                100.0 * directCpu / engineCpu);
    std::fflush(stdout);
    return 0;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The same rows, groups and totals as a static HTML page; the browser lays out the table and
// breaks the pages itself, keeping each client's table on one page as the report does.
int writeHtml(int pages, const QString& output)
{
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&file);
    // The default locale formats the amounts, which can group digits differently from the report's
    // own #,0.00 format.
    const QLocale locale;
    // Zero amounts print as empty cells, as blankWhenZero does in the report.
    auto money = [&](double v) { return v == 0.0 ? QString() : locale.toString(v, 'f', 2); };
    out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
           "@page{size:15in 8.5in;margin:0.25in}body{font:8pt 'DejaVu Sans'}"
           "table{width:100%;border-collapse:collapse;break-inside:avoid;margin-top:4pt}"
           "td,th{padding:0 2pt}td.n,th.n{text-align:right}th{border-bottom:1px solid #000}"
           ".c{border:1px solid #000;font-weight:bold}tfoot td{border-top:1px solid #000}"
           "</style></head><body><h3>Reporte de Estado de Análisis de Vencimiento de Clientes</h3>"
           "<div>Distribuidora Ejemplo, C.A.</div><div>Análisis de cuentas Vencidas al 30/06/2024</div>\n";
    const int rows = pages * kRowsPerPage;
    std::vector<double> grand(kColumns + 1, 0.0);
    // One table per client. rows is a multiple of 36, so every group has the full nine lines: ten
    // pages give 40 tables.
    for (int first = 0; first < rows; first += kLinesPerClient) {
        const int last = std::min(rows, first + kLinesPerClient);
        auto v = [](int row, int field) { return AgingRows::valueOf(row, field); };
        // The header cell spans 15 columns: five text columns, nine amounts and Total.
        out << "<table><thead><tr><td class=\"c\" colspan=\"15\">" << v(first, 0).toString() << " "
            << escaped(v(first, 1).toString()) << " Teléfonos: " << v(first, 2).toString() << "</td></tr><tr>"
            << "<th>Oper</th><th>Vence</th><th>Número</th><th>Detalle</th><th class=\"n\">Dias</th>";
        for (const char* h : kHeaders)
            out << "<th class=\"n\">" << QString::fromUtf8(h) << "</th>";
        out << "<th class=\"n\">Total</th></tr></thead><tbody>";
        std::vector<double> sums(kColumns + 1, 0.0);
        for (int r = first; r < last; ++r) {
            out << "<tr><td>" << operationOf(v(r, 3)) << "</td><td>" << v(r, 5).toDate().toString(QStringLiteral("dd/MM/yy"))
                << "</td><td>" << v(r, 4).toString() << "</td><td>" << v(r, 6).toString() << "</td><td class=\"n\">"
                << v(r, 7).toInt() << "</td>";
            // Adds all ten values, indexes 8 to 17, so sums[kColumns] is the client's running
            // Total printed on each row.
            for (int c = 0; c <= kColumns; ++c)
                sums[c] += v(r, 8 + c).toDouble();
            for (int c = 0; c < kColumns; ++c)
                out << "<td class=\"n\">" << money(v(r, 8 + c).toDouble()) << "</td>";
            out << "<td class=\"n\">" << money(sums[kColumns]) << "</td></tr>";
        }
        out << "</tbody><tfoot><tr><td colspan=\"4\">N° Transacciones:</td><td class=\"n\">" << (last - first) << "</td>";
        for (int c = 0; c <= kColumns; ++c) {
            out << "<td class=\"n\">" << money(sums[c]) << "</td>";
            grand[c] += sums[c];
        }
        out << "</tr></tfoot></table>\n";
    }
    // The grand totals close the page. It has no per-page subtotals and no percentage row.
    out << "<table><tr><td colspan=\"4\">Total N° Transacciones:</td><td class=\"n\">" << rows << "</td>";
    for (int c = 0; c <= kColumns; ++c)
        out << "<td class=\"n\">" << money(grand[c]) << "</td>";
    out << "</tr></table></body></html>\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    try {
        if (arguments.size() == 3 && arguments[0] == QLatin1String("--one"))
            return renderOne(arguments[1].toInt(), arguments[2]);
        if (arguments.size() == 3 && arguments[0] == QLatin1String("--html"))
            return writeHtml(arguments[1].toInt(), arguments[2]);
        // The outputs of every mode that writes into this directory are deleted when the program
        // exits.
        QTemporaryDir dir;
        if (!arguments.isEmpty() && arguments[0] == QLatin1String("--limit")) {
            // Limit runs happen in this process one after another. They compare CPU time only, so
            // they need no child for a peak of their own.
            const QStringList sizes = arguments.size() > 1 ? arguments.mid(1) : QStringList{QStringLiteral("100"), QStringLiteral("300")};
            for (const QString& size : sizes)
                measureLimit(size.toInt(), dir.path());
            return 0;
        }
        const QStringList sizes = arguments.isEmpty() ? QStringList{QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000")} : arguments;
        for (const QString& size : sizes) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // Each size runs in a fresh copy of this program in --one mode and writes its PDF as
            // SIZE.pdf in the temporary directory.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), size, dir.filePath(size + QStringLiteral(".pdf"))});
            child.waitForFinished(-1);
            // The first child that reports failure stops the remaining sizes.
            if (child.exitCode() != 0)
                return 1;
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
