// The report side of an aging analysis: the rows the batch returns, and the sums, counts and
// percentages the two layouts print over them.
#pragma once

#include "aging/agingparameters.h"
#include "data/erpdatetime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tresvia {

using AgingAmounts = std::array<double, AgingColumnCount>;

// The data fields of the amount columns ("MontoPV" ... "MontoV") and of their print flags
// ("ImpR0" ... "ImpR8"), in column order.
QStringList AgingAmountFields();
QStringList AgingPrintFlagFields();

// One row of the report's data: a document line in the detailed form, a client in the summary.
// The report keeps its rows in the query's compact form; a line is made from them when asked for.
struct AgingLine {
    AgingColumnFlags printed{};  // the print flags the batch returns with every row
    QString clientCode;
    QString description;
    QString notes;
    QString phone;
    QString clientClass;
    // Detailed form only.
    QString kind;
    QString number;
    QString detail;
    ErpDateTime dueDate;
    int days = 0;
    AgingAmounts amounts{};
    double total = 0.0;
};

// Sums of the amount columns and of the total over some lines, with their count.
struct AgingSums {
    AgingAmounts columns{};
    double total = 0.0;
    int lines = 0;

    void add(const AgingLine& line);
    // What is not yet due plus what is due: the detailed layout's total of a sum.
    double balance() const { return columns[NotDueColumn] + columns[DueColumn]; }
};

// The routines over lines take any sequence with size() and operator[] giving an AgingLine:
// a vector, or a report's rows.
template <typename Lines>
AgingSums SumAgingLines(const Lines& lines) {
    AgingSums sums;
    for (std::size_t i = 0; i < lines.size(); ++i)
        sums.add(lines[i]);
    return sums;
}

// The detailed layout's client groups: a new group starts wherever the client changes, so a
// client sorted apart (by class) forms several groups.
struct AgingClientGroup {
    int firstLine = 0;
    AgingSums sums;
};
template <typename Lines>
std::vector<AgingClientGroup> AgingClientGroups(const Lines& lines) {
    std::vector<AgingClientGroup> groups;
    QString client;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AgingLine line = lines[i];
        if (i == 0 || line.clientCode != client)
            groups.push_back({static_cast<int>(i), {}});
        groups.back().sums.add(line);
        client = line.clientCode;
    }
    return groups;
}

// The total column of each detailed line: the client's balance so far within its group.
template <typename Lines>
std::vector<double> AgingRunningBalances(const Lines& lines) {
    std::vector<double> balances;
    balances.reserve(lines.size());
    double balance = 0.0;
    QString client;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AgingLine line = lines[i];
        if (i == 0 || line.clientCode != client)
            balance = 0.0;
        balance += line.total;
        balances.push_back(balance);
        client = line.clientCode;
    }
    return balances;
}

// The grand total percentages refer to: the detailed layout adds the not-due and due sums, the
// summary layout sums the total column; both are the same amount.
double AgingGrandTotal(AgingDetail layout, const AgingSums& report);

// Each column's share of the grand total in percent; none where the share is 0 or the column
// is not printed (by the print flags of the data).
using AgingPercentages = std::array<std::optional<double>, AgingColumnCount>;
AgingPercentages AgingColumnPercentages(const AgingSums& report, double grandTotal,
                                        const AgingColumnFlags& printed);

// Display masks of the layouts: amounts (left blank when zero) and percentages (12.5 shows as
// "12.50 %").
inline const QString AgingAmountMask = QStringLiteral("#,0.00;-#,0.00");
inline const QString AgingPercentageMask = QStringLiteral("0.00 %");

// The short name of a document kind in the detailed layout: "10" FAC, "20" N/D, "60" GIR,
// "70" CUO; nothing for any other kind.
QString AgingOperationAbbreviation(const QString& kind);

}  // namespace tresvia
