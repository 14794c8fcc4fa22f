#include "aging/agingreportdata.h"

#include <QStringList>

namespace tresvia {

namespace {

// The fields in the order value() serves them: print flags, client, document, amounts, total,
// then the two worked out here.
enum Field {
    FirstFlag = 0,
    ClientCode = FirstFlag + AgingColumnCount,
    Description,
    Notes,
    Phone,
    ClientClass,
    Kind,
    Number,
    Detail,
    DueDate,
    Days,
    FirstAmount,
    Total = FirstAmount + AgingColumnCount,
    Operation,
    RunningBalance,
    FieldCount
};

const QStringList& fieldNames() {
    static const QStringList names = [] {
        QStringList names = AgingPrintFlagFields();
        names << QStringLiteral("CodClie") << QStringLiteral("Descrip") << QStringLiteral("Observa")
              << QStringLiteral("Telef") << QStringLiteral("Clase") << QStringLiteral("TipoCxc")
              << QStringLiteral("NumeroD") << QStringLiteral("Detalle") << QStringLiteral("FechaV")
              << QStringLiteral("Dias");
        names << AgingAmountFields();
        names << QStringLiteral("Total") << AgingReportData::operationField
              << AgingReportData::runningBalanceField;
        return names;
    }();
    return names;
}

}  // namespace

AgingReportData::AgingReportData(std::vector<AgingLine> lines, AgingDetail layout)
    : lines_(std::move(lines)),
      runningBalances_(AgingRunningBalances(lines_)),
      sums_(SumAgingLines(lines_)),
      grandTotal_(AgingGrandTotal(layout, sums_)) {
    // The flags are the same constants on every row; without rows nothing prints.
    if (!lines_.empty())
        percentages_ = AgingColumnPercentages(sums_, grandTotal_, lines_.front().printed);
}

int AgingReportData::fieldCount() const {
    return FieldCount;
}

QString AgingReportData::fieldName(int index) const {
    return fieldNames().at(index);
}

QVariant AgingReportData::value(int index) const {
    const AgingLine& line = lines_.at(current_);
    if (index >= FirstFlag && index < ClientCode)
        return line.printed[index - FirstFlag] ? 1 : 0;
    if (index >= FirstAmount && index < Total)
        return line.amounts[index - FirstAmount];
    switch (index) {
        case ClientCode: return line.clientCode;
        case Description: return line.description;
        case Notes: return line.notes;
        case Phone: return line.phone;
        case ClientClass: return line.clientClass;
        case Kind: return line.kind;
        case Number: return line.number;
        case Detail: return line.detail;
        case DueDate:
            return line.dueDate.isZero() ? QVariant() : QVariant(line.dueDate.toDateTime());
        case Days: return line.days;
        case Total: return line.total;
        case Operation: return AgingOperationAbbreviation(line.kind);
        case RunningBalance: return runningBalances_.at(current_);
        default: return {};
    }
}

}  // namespace tresvia
