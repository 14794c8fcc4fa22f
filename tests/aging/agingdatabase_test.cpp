// The aging batch run over a real connection against receivables whose age columns are known
// by hand.
#include "aging/agingreportdata.h"
#include "aging/agingrequest.h"
#include "aging/agingtotals.h"

#include "context/contextglobals.h"
#include "data/databaseerror.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "support/testdatabase.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

#include <map>

using namespace tresvia;

namespace {

// Every date below is an offset in days from this cut-off. A document's age is its due offset
// negated: due -90 is 90 days overdue.
const QDate cutOff(2024, 6, 30);
// Only this salesperson's documents are aged, so OTHER, which belongs to ZZ9, must never appear.
const QString salesperson = "AV9";

struct Document {
    const char* client;
    const char* kind;
    const char* number;
    int issued;  // days from the cut-off date
    // Its sign decides the side: negative is overdue, positive is not yet due.
    int due;
    // Today's Saldo. When the working day is later than the cut-off, payments made after the
    // cut-off can bring back a larger balance.
    double balance;
    const char* salesperson = "AV9";
    // C0 is due at 15:30 on the cut-off day and still lands as not yet due with 0 days.
    const char* dueTime = "00:00:00";
};

// Every document's age is fixed by its due date relative to the cut-off date.
const Document documents[] = {
    {"AV-A", "10", "F90", -100, -90, 100},
    {"AV-A", "10", "F91", -100, -91, 200},
    {"AV-A", "20", "D1440", -1500, -1440, 300},
    {"AV-A", "60", "G1441", -1500, -1441, 400},
    {"AV-A", "10", "P90", -5, 90, 11},
    {"AV-A", "10", "P91", -5, 91, 12},
    {"AV-B", "70", "C0", -10, 0, 50, "AV9", "15:30:00"},  // due on the cut-off day
    {"AV-B", "10", "FPV", -5, 10, 60},
    {"AV-B", "31", "NC", -5, -5, 70},    // a credit note: kinds beginning with 3 never count
    {"AV-B", "10", "ZERO", -5, -5, 0},   // nothing owed
    {"AV-B", "10", "NEG", -5, -5, -25},  // a credit balance
    {"AV-B", "10", "LATE", 1, 30, 80},   // issued after the cut-off day
    {"AV-A", "10", "OTHER", -5, -5, 90, "ZZ9"},
    // Balances taken back to the cut-off date by the payments applied after it.
    {"AV-A", "10", "PAID", -30, -20, 0},
    {"AV-A", "10", "PAIDBEFORE", -30, -20, 0},
    {"AV-A", "10", "TWO", -30, -20, 0},
    {"AV-A", "10", "RET", -30, -20, 80},
    {"AV-A", "10", "BYAMOUNT", -30, -20, 0},
};

// One SAPAGCXC row, tied to its document through the document's NroUnico. balanceBefore goes to
// MontoDocA, amount to Monto, and withholding to EsReten.
struct Payment {
    const char* document;
    const char* kind;
    int date;  // days from the cut-off date
    double balanceBefore;
    double amount;
    int withholding;
};

// PAIDBEFORE's payment comes before the cut-off and restores nothing. BYAMOUNT, of kind 41, comes
// back as its amount, 120, not as the 999 balance before it.
const Payment payments[] = {
    {"PAID", "10", 2, 500, 500, 0},
    {"PAIDBEFORE", "10", -1, 90, 90, 0},
    {"TWO", "10", 3, 300, 150, 0},  // the first after the cut-off day gives the balance
    {"TWO", "10", 4, 150, 150, 0},
    {"RET", "10", 2, 999, 999, 1},  // withholdings do not count
    {"BYAMOUNT", "41", 2, 999, 120, 0},
};

// Where a document landed: its column, amount and day count.
struct Placed {
    // -1 when no column from NotDue to Beyond holds an amount.
    int column;
    double amount;
    int days;
    bool operator==(const Placed&) const = default;
};
using Placement = std::map<QString, Placed>;

// Found by gtest to print a Placed value in failure messages.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{column " << p.column << ", " << p.amount << ", " << p.days << " days}";
}

// The cut-off moved by offset days, as an ISO date for the SQL literals.
QString day(int offset) {
    return cutOff.addDays(offset).toString(Qt::ISODate);
}

class AgingDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AV-A carries the zone, class, geographic codes and postal code that the filter test
        // selects on; AV-B has only a class.
        db.execute(
            "INSERT INTO SACLIE (CodClie, Descrip, Clase, Telef, Observa, CodZona, Pais, Estado, "
            "Ciudad, Municipio, ZipCode) VALUES ('AV-A', 'ALFA', 'K2', '555-1', 'nota', 'ZA', 7, "
            "8, 9, 10, '4001')\n"
            "INSERT INTO SACLIE (CodClie, Descrip, Clase) VALUES ('AV-B', 'BETA', 'K1')");
        // Each document's Document text is "Doc " plus its number, and its CodOper is 'OPA', the
        // value the operation-type filter matches.
        for (const Document& d : documents)
            db.execute(QStringLiteral(
                           "INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Document, FechaE, "
                           "FechaV, Saldo, CodVend, CodOper) VALUES ('%1', '%2', '%3', 'Doc %3', "
                           "'%4', '%5 %6', %7, '%8', 'OPA')")
                           .arg(d.client, d.kind, d.number, day(d.issued), day(d.due), d.dueTime)
                           .arg(d.balance)
                           .arg(d.salesperson)
                           .toStdString());
        for (const Payment& p : payments) {
            // The payment finds its document by NumeroD, so document numbers must be unique among
            // the rows above.
            const std::string paid = db.scalar(
                std::string("SELECT NroUnico FROM SAACXC WHERE NumeroD = '") + p.document + "'");
            // Every payment is AV-A's and is stamped at 10:00 on its day.
            db.execute(QStringLiteral("INSERT INTO SAPAGCXC (NroRegi, CodClie, TipoCxc, FechaE, "
                                      "MontoDocA, Monto, EsReten) VALUES (%1, 'AV-A', '%2', "
                                      "'%3 10:00:00', %4, %5, %6)")
                           .arg(QString::fromStdString(paid), p.kind, day(p.date))
                           .arg(p.balanceBefore)
                           .arg(p.amount)
                           .arg(p.withholding)
                           .toStdString());
        }
        // The shared connection is reopened on the test database, so the code under test reads the
        // rows inserted above.
        fmDataM().SrvConnection.close();
        fmDataM().SrvConnection.setConnectionString(db.adoConnectionString());
        fmDataM().SrvConnection.open();
    }
    void TearDown() override { fmDataM().SrvConnection.close(); }

    // The defaults for the cut-off, limited to the one salesperson.
    AgingParameters parameters() const {
        AgingParameters p = DefaultAgingParameters(cutOff);
        p.salesperson = salesperson;
        return p;
    }

    // Runs the whole report path. It prepares the request for a station whose working day is
    // workingDayOffset days after the cut-off, runs the batch, and reads each line back through
    // AgingReportData in the parameters' detail.
    std::vector<AgingLine> run(const AgingParameters& p, int workingDayOffset = 0) {
        const AgingStation station{"TEST", ErpDateTime::fromDate(cutOff.addDays(workingDayOffset))};
        const AgingRequest request = PrepareAgingRequest(
            p, station, [](const QString&) { return QString(); }, RegIdEmpresa());
        Query query(fmDataM().SrvConnection);
        RunAgingQuery(query, request);
        const AgingReportData data(query.takeRows(), p.detail);
        std::vector<AgingLine> lines;
        for (std::size_t i = 0; i < data.lines().size(); ++i)
            lines.push_back(data.line(i));
        return lines;
    }

    // For each line, expects an amount in at most one column from NotDue to Beyond, which leaves
    // out the Due total. It also expects the total to equal NotDue plus Due, then records the line
    // under its document number.
    static Placement placementOf(const std::vector<AgingLine>& lines) {
        Placement placement;
        for (const AgingLine& line : lines) {
            int column = -1;
            for (int c = NotDueColumn; c <= BeyondColumn; ++c)
                if (line.amounts[c] != 0) {
                    EXPECT_EQ(column, -1) << line.number.toStdString() << " in two columns";
                    column = c;
                }
            EXPECT_DOUBLE_EQ(line.total, line.amounts[NotDueColumn] + line.amounts[DueColumn]);
            placement[line.number] = {column, line.total, line.days};
        }
        return placement;
    }

    test::TestDatabase db;
};

}  // namespace

TEST_F(AgingDatabaseTest, DefaultBoundariesPutEachDocumentInItsColumn) {
    struct Case {
        const char* name;
        AgingAccounts accounts;
        int workingDayOffset;
        Placement expected;
    };
    // With the working day on the cut-off, 90 days still falls in 1 - 90, 91 starts 91 - 180, and
    // 1441 goes past the last bound. PAID, TWO and BYAMOUNT are absent because their balance today
    // is 0, and ZERO, NEG, NC, LATE and OTHER never count.
    const Placement current = {
        {"F90", {Range1Column, 100, 90}},      {"F91", {Range2Column, 200, 91}},
        {"D1440", {Range6Column, 300, 1440}},  {"G1441", {BeyondColumn, 400, 1441}},
        {"P90", {NotDueColumn, 11, -90}},      {"P91", {NotDueColumn, 12, -91}},
        {"C0", {NotDueColumn, 50, 0}},         {"FPV", {NotDueColumn, 60, -10}},
        {"RET", {Range1Column, 80, 20}},
    };
    // Days stay as they were, so age counts from the cut-off, not from the working day; only the
    // documents paid after the cut-off come back, at the balance their payments restore.
    Placement historical = current;
    historical.insert({{"PAID", {Range1Column, 500, 20}},
                       {"TWO", {Range1Column, 300, 20}},
                       {"BYAMOUNT", {Range1Column, 120, 20}}});
    // Not-yet-due reverses the sides: overdue documents gather in the first column with negative
    // days, and P90, P91 and FPV spread over the day ranges.
    const Case cases[] = {
        {"overdue", AgingAccounts::Overdue, 0, current},
        {"not yet due",
         AgingAccounts::NotYetDue,
         0,
         {
             {"F90", {NotDueColumn, 100, -90}},   {"F91", {NotDueColumn, 200, -91}},
             {"D1440", {NotDueColumn, 300, -1440}}, {"G1441", {NotDueColumn, 400, -1441}},
             {"P90", {Range1Column, 11, 90}},     {"P91", {Range2Column, 12, 91}},
             {"C0", {NotDueColumn, 50, 0}},       {"FPV", {Range1Column, 60, 10}},
             {"RET", {NotDueColumn, 80, -20}},
         }},
        {"cut-off five days back", AgingAccounts::Overdue, 5, historical},
    };
    for (const Case& c : cases) {
        AgingParameters p = parameters();
        p.accounts = c.accounts;
        EXPECT_EQ(placementOf(run(p, c.workingDayOffset)), c.expected) << c.name;
    }
}

TEST_F(AgingDatabaseTest, LinesComeByClientThenDueDateWithTheirDetails) {
    const std::vector<AgingLine> lines = run(parameters());
    QStringList order;
    for (const AgingLine& line : lines)
        order << line.clientCode + "/" + line.number;
    // Within a client, lines run by due date ascending: G1441, due 1441 days back, comes first and
    // P91, due latest, comes last.
    EXPECT_EQ(order, (QStringList{"AV-A/G1441", "AV-A/D1440", "AV-A/F91", "AV-A/F90", "AV-A/RET",
                                  "AV-A/P90", "AV-A/P91", "AV-B/C0", "AV-B/FPV"}));
    // The first line also carries its client's SACLIE fields and the document's kind and Document
    // text.
    const AgingLine& first = lines.front();
    EXPECT_EQ(first.description, "ALFA");
    EXPECT_EQ(first.clientClass, "K2");
    EXPECT_EQ(first.phone, "555-1");
    EXPECT_EQ(first.notes, "nota");
    EXPECT_EQ(first.kind, "60");
    EXPECT_EQ(first.detail, "Doc G1441");
    EXPECT_EQ(first.dueDate.date(), cutOff.addDays(-1441));
    EXPECT_EQ(first.printed, (AgingColumnFlags{true, true, true, true, true, true, true, true, true}));

    // Not due is 11 + 12 + 50 + 60 = 133; due is 100 + 200 + 300 + 400 + 80 = 1080; the grand
    // total is 1213. AV-A has seven lines, and AV-B's balance is 50 + 60 = 110.
    const AgingSums report = SumAgingLines(lines);
    EXPECT_EQ(report.lines, 9);
    EXPECT_DOUBLE_EQ(report.columns[NotDueColumn], 133);
    EXPECT_DOUBLE_EQ(report.columns[DueColumn], 1080);
    EXPECT_DOUBLE_EQ(AgingGrandTotal(AgingDetail::Detailed, report), 1213);
    const std::vector<AgingClientGroup> groups = AgingClientGroups(lines);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].sums.lines, 7);
    EXPECT_DOUBLE_EQ(groups[1].sums.balance(), 110);
}

TEST_F(AgingDatabaseTest, ColumnsNotPrintedLeaveTheDataAndTheTotals) {
    struct Case {
        std::vector<int> unticked;
        QStringList gone;
        double grandTotal;
    };
    // Unticking a range column drops its documents from the lines and the totals: 1213 - 200 =
    // 1013, and 1213 - 133 - 400 = 680.
    const Case cases[] = {
        {{Range2Column}, {"F91"}, 1013},
        {{NotDueColumn, BeyondColumn}, {"P90", "P91", "C0", "FPV", "G1441"}, 680},
        {{DueColumn}, {}, 1213},  // only hidden
    };
    for (const Case& c : cases) {
        AgingParameters p = parameters();
        for (int column : c.unticked)
            p.printed[column] = false;
        const std::vector<AgingLine> lines = run(p);
        const Placement placement = placementOf(lines);
        for (const QString& number : c.gone)
            EXPECT_EQ(placement.count(number), 0u) << number.toStdString();
        // Nine lines in all, less the documents dropped.
        EXPECT_EQ(placement.size(), 9u - c.gone.size());
        const AgingSums report = SumAgingLines(lines);
        EXPECT_DOUBLE_EQ(AgingGrandTotal(AgingDetail::Detailed, report), c.grandTotal);
        for (int column : c.unticked) {
            EXPECT_FALSE(lines.front().printed[column]);
            // The Due column's sum is not expected to be zero when it is unticked.
            if (column != DueColumn) {
                EXPECT_EQ(report.columns[column], 0);
            }
        }
    }
}

TEST_F(AgingDatabaseTest, SummaryGivesOneLinePerClientInTheChosenOrder) {
    AgingParameters p = parameters();
    p.detail = AgingDetail::Summary;
    p.sortOrder = AgingSortOrder::Class;
    const std::vector<AgingLine> lines = run(p);
    ASSERT_EQ(lines.size(), 2u);
    // AV-B's 110 is all not yet due: C0's 50 and FPV's 60.
    EXPECT_EQ(lines[0].clientCode, "AV-B");  // class K1 before K2
    EXPECT_DOUBLE_EQ(lines[0].amounts[NotDueColumn], 110);
    EXPECT_DOUBLE_EQ(lines[0].total, 110);
    EXPECT_EQ(lines[1].clientCode, "AV-A");
    // AV-A's first range holds F90's 100 and RET's 80; its total, 1103, adds the 23 not yet due
    // from P90 and P91 to the 1080 overdue.
    EXPECT_DOUBLE_EQ(lines[1].amounts[Range1Column], 180);
    EXPECT_DOUBLE_EQ(lines[1].amounts[DueColumn], 1080);
    EXPECT_DOUBLE_EQ(lines[1].total, 1103);
}

TEST_F(AgingDatabaseTest, EveryFilterFragmentIsSqlTheServerRuns) {
    AgingParameters p = parameters();
    p.fromClient = "AV-A";
    p.toClient = "AV-A";
    p.zone = "ZA";
    p.clientClass = "K2";
    p.country = {"País", 7, "P"};
    p.state = {"Estado", 8, "E"};
    p.city = {"Ciudad", 9, "C"};
    p.municipality = {"Municipio", 10, "M"};
    p.postalCode = "4001";
    p.operationType = "OPA";
    // Every filter matches AV-A, so its seven documents remain.
    EXPECT_EQ(run(p).size(), 7u);

    p.sortOrder = AgingSortOrder::Description;
    p.fromClientDescription = " ALFA";
    // A quote inside a bound is still valid SQL for the server: the range from " ALFA" to " AZ'"
    // still keeps all seven.
    p.toClientDescription = " AZ'";
    EXPECT_EQ(run(p).size(), 7u);
    p.zone = "O'ZB";
    // A zone with a quote matches nothing rather than making the batch fail.
    EXPECT_TRUE(run(p).empty());
}

TEST_F(AgingDatabaseTest, TheServiceAsksForItsSalespersonAsOfTheWorkingDay) {
    // ServiceAgingRequest takes its cut-off from the working date set here.
    contextGlobals().workingDate = ErpDateTime::fromDateAndTime(cutOff, QTime(9, 15));
    const AgingRequest request = ServiceAgingRequest(salesperson);
    EXPECT_EQ(request.filter.summary,
              "Vendedor: AV9 - Cuentas: Vencidas - Det. de Cuentas: Detalladas");
    EXPECT_TRUE(request.batch.contains("SET @CodTabla = '" + AgingStationName() + "'\r\n"));
    Query query(fmDataM().SrvConnection);
    // Twice on one connection: the batch leaves no temporary table behind.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(RunAgingQuery(query, request));
        EXPECT_EQ(query.recordCount(), 9);
    }
    // A salesperson with no documents makes the run report false.
    EXPECT_FALSE(RunAgingQuery(query, ServiceAgingRequest("NOBODY")));
}

TEST_F(AgingDatabaseTest, ABatchCutShortLeavesNoTableToTripTheNextOne) {
    // A temporary table left on the session, as a batch stopped half-way would leave it.
    Query leftover(fmDataM().SrvConnection);
    leftover.setSql("SELECT 1 AS CodTabla INTO #TMP_ANALVENCLIE");
    leftover.execSql();
    // The left-over table makes this run throw DatabaseError, and the run after it returns all
    // nine lines: the failed batch leaves no table behind.
    EXPECT_THROW(run(parameters()), DatabaseError);
    EXPECT_EQ(run(parameters()).size(), 9u);
}
