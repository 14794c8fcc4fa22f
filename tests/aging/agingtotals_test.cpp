/*
 * Tests the summing helpers on lines built in memory: client groups that break wherever the code
 * changes, running balances that restart with each group, the report sums and grand total, the
 * per-column shares, and the short names of document kinds. Each line carries its amount in one
 * column, and also in the due column unless it is not yet due.
 */
#include "aging/agingtotals.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// For example line("A", Range1Column, 5) holds 5 in Range1 and 5 in the due column with a total of
// 5, while a NotDueColumn line leaves the due column at 0.
AgingLine line(const QString& client, int column, double amount) {
    AgingLine l;
    l.printed.fill(true);
    l.clientCode = client;
    l.amounts[column] = amount;
    if (column != NotDueColumn)
        l.amounts[DueColumn] = amount;
    l.total = amount;
    return l;
}

}  // namespace

TEST(AgingTotals, ClientGroupsBreakWhereverTheClientChanges) {
    // Sorted by class, one client's lines can be split by another's.
    const std::vector<AgingLine> lines = {line("A", NotDueColumn, 10), line("A", Range1Column, 5),
                                          line("B", Range3Column, 7), line("A", BeyondColumn, 2)};

    // A, A, B, A gives three groups, because the last A follows B; the first group holds 10 not
    // due and 5 overdue, so 15.
    const std::vector<AgingClientGroup> groups = AgingClientGroups(lines);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].firstLine, 0);
    EXPECT_EQ(groups[0].sums.lines, 2);
    EXPECT_EQ(groups[0].sums.columns[NotDueColumn], 10);
    EXPECT_EQ(groups[0].sums.columns[Range1Column], 5);
    EXPECT_EQ(groups[0].sums.columns[DueColumn], 5);
    EXPECT_EQ(groups[0].sums.balance(), 15);
    EXPECT_EQ(groups[1].firstLine, 2);
    EXPECT_EQ(groups[1].sums.lines, 1);
    EXPECT_EQ(groups[2].firstLine, 3);
    EXPECT_EQ(groups[2].sums.balance(), 2);

    // Balances run within each group and restart at the break: 10, 10 + 5 = 15, then 7, then 2.
    EXPECT_EQ(AgingRunningBalances(lines), (std::vector<double>{10, 15, 7, 2}));

    const AgingSums report = SumAgingLines(lines);
    EXPECT_EQ(report.lines, 4);
    // Due is 5 + 7 + 2 = 14 and the total is 10 + 5 + 7 + 2 = 24, the same in both layouts.
    EXPECT_EQ(report.columns[DueColumn], 14);
    EXPECT_EQ(report.total, 24);
    EXPECT_EQ(AgingGrandTotal(AgingDetail::Detailed, report), 24);
    EXPECT_EQ(AgingGrandTotal(AgingDetail::Summary, report), 24);
}

TEST(AgingTotals, PercentagesOnlyForPrintedColumnsWithAShare) {
    AgingSums report;
    report.columns = {25, 50, 0, 25, 0, 0, 0, 0, 75};
    report.total = 100;
    AgingColumnFlags printed;
    printed.fill(true);
    printed[Range3Column] = false;  // hidden: its share is not shown

    // 25 / 100 gives 25 %; columns with a zero sum get no share, and neither does the unticked one
    // despite its 25.
    const AgingPercentages shares = AgingColumnPercentages(report, 100, printed);
    const AgingPercentages expected = {25.0, 50.0, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, 75.0};
    EXPECT_EQ(shares, expected);
    // With nothing summed and a zero total, every share is empty.
    EXPECT_EQ(AgingColumnPercentages(AgingSums{}, 0, printed), AgingPercentages{});
}

TEST(AgingTotals, DocumentKindsHaveShortNames) {
    // Only the exact codes have names; "11", "1" and "" give an empty string.
    const std::pair<QString, QString> cases[] = {
        {"10", "FAC"}, {"20", "N/D"}, {"60", "GIR"}, {"70", "CUO"},
        {"11", ""},    {"1", ""},     {"", ""}};
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(AgingOperationAbbreviation(kind), name) << kind.toStdString();
}
