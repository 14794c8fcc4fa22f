/*
 * Gives the column field names, and sums lines into AgingSums one add at a time. From those sums
 * it takes a grand total and each column's share of it, and it maps document kinds to short names.
 */
#include "aging/agingtotals.h"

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

void AgingSums::add(const AgingLine& line) {
    for (int column = 0; column < AgingColumnCount; ++column)
        columns[column] += line.amounts[column];
    total += line.total;
    // Counts every line added, whatever its amounts.
    ++lines;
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
        // A column summing 250 against a grand total of 1000 gives 25.0.
        const double share = report.columns[column] / grandTotal * 100.0;
        // A printed column summing zero and an unprinted column with a sum both stay empty.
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
    // Any kind not listed, the empty one included, gets an empty text.
    return {};
}

}  // namespace tresvia
