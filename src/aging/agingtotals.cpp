#include "aging/agingtotals.h"

#include "data/query.h"

namespace tresvia {

QStringList AgingAmountFields() {
    return {QStringLiteral("MontoPV"),     QStringLiteral("Monto130"),
            QStringLiteral("Monto3160"),   QStringLiteral("Monto6190"),
            QStringLiteral("Monto91120"),  QStringLiteral("Monto121150"),
            QStringLiteral("Monto151180"), QStringLiteral("Monto91"),
            QStringLiteral("MontoV")};
}

QStringList AgingPrintFlagFields() {
    QStringList fields;
    for (int column = 0; column < AgingColumnCount; ++column)
        fields << QStringLiteral("ImpR%1").arg(column);
    return fields;
}

std::vector<AgingLine> ReadAgingLines(Query& query, AgingDetail detail) {
    const QStringList amountFields = AgingAmountFields();
    const QStringList flagFields = AgingPrintFlagFields();
    std::vector<AgingLine> lines;
    lines.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next()) {
        AgingLine line;
        for (int column = 0; column < AgingColumnCount; ++column) {
            line.printed[column] = query.field(flagFields[column]).asInteger() == 1;
            line.amounts[column] = query.field(amountFields[column]).asFloat();
        }
        line.clientCode = query.field(QStringLiteral("CodClie")).asString();
        line.description = query.field(QStringLiteral("Descrip")).asString();
        line.notes = query.field(QStringLiteral("Observa")).asString();
        line.phone = query.field(QStringLiteral("Telef")).asString();
        line.clientClass = query.field(QStringLiteral("Clase")).asString();
        if (detail == AgingDetail::Detailed) {
            line.kind = query.field(QStringLiteral("TipoCxc")).asString();
            line.number = query.field(QStringLiteral("NumeroD")).asString();
            line.detail = query.field(QStringLiteral("Detalle")).asString();
            line.dueDate = query.field(QStringLiteral("FechaV")).asDateTime();
            line.days = query.field(QStringLiteral("Dias")).asInteger();
        }
        line.total = query.field(QStringLiteral("Total")).asFloat();
        lines.push_back(std::move(line));
    }
    return lines;
}

void AgingSums::add(const AgingLine& line) {
    for (int column = 0; column < AgingColumnCount; ++column)
        columns[column] += line.amounts[column];
    total += line.total;
    ++lines;
}

AgingSums SumAgingLines(const std::vector<AgingLine>& lines) {
    AgingSums sums;
    for (const AgingLine& line : lines)
        sums.add(line);
    return sums;
}

std::vector<AgingClientGroup> AgingClientGroups(const std::vector<AgingLine>& lines) {
    std::vector<AgingClientGroup> groups;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i].clientCode != lines[i - 1].clientCode)
            groups.push_back({static_cast<int>(i), {}});
        groups.back().sums.add(lines[i]);
    }
    return groups;
}

std::vector<double> AgingRunningBalances(const std::vector<AgingLine>& lines) {
    std::vector<double> balances;
    balances.reserve(lines.size());
    double balance = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || lines[i].clientCode != lines[i - 1].clientCode)
            balance = 0.0;
        balance += lines[i].total;
        balances.push_back(balance);
    }
    return balances;
}

double AgingGrandTotal(AgingDetail layout, const AgingSums& report) {
    return layout == AgingDetail::Detailed ? report.balance() : report.total;
}

AgingPercentages AgingColumnPercentages(const AgingSums& report, double grandTotal,
                                        const AgingColumnFlags& printed) {
    AgingPercentages percentages;
    // Without a grand total there is no line and so nothing to share out.
    if (grandTotal == 0.0)
        return percentages;
    for (int column = 0; column < AgingColumnCount; ++column) {
        const double share = report.columns[column] / grandTotal * 100.0;
        if (share != 0.0 && printed[column])
            percentages[column] = share;
    }
    return percentages;
}

QString AgingOperationAbbreviation(const QString& kind) {
    static const std::pair<const char*, const char*> abbreviations[] = {
        {"10", "FAC"}, {"20", "N/D"}, {"60", "GIR"}, {"70", "CUO"}};
    for (const auto& [code, abbreviation] : abbreviations)
        if (kind == QLatin1String(code))
            return QLatin1String(abbreviation);
    return {};
}

}  // namespace tresvia
