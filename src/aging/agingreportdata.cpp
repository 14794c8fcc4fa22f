/*
 * Serves the batch's rows to a layout as numbered fields. Each field is tied to its result column
 * once, and running balances, sums, grand total and percentages are worked out at construction.
 * value() reads the row under the cursor that first() and next() move, converting flags, amounts
 * and dates, and supplies the two computed fields.
 */
#include "aging/agingreportdata.h"

#include "platform/error.h"

#include <QStringList>

namespace tresvia {

namespace {

// The fields in the order value() serves them: print flags, client, document, amounts, total,
// then the two worked out here.
enum FieldId {
    // These positions match fieldNames() only while AgingPrintFlagFields() and AgingAmountFields()
    // each give AgingColumnCount names. Flags take 0 to 8, client and document fields 9 to 18,
    // amounts 19 to 27 and Total 28.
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

// Exactly the columns the summary batch leaves out of its select.
bool isDetailOnly(int field) {
    return field >= Kind && field <= Days;
}

}  // namespace

AgingReportData::AgingReportData(ResultRows rows, AgingDetail layout) : rows_(std::move(rows)) {
    // The summary's rows are clients: the document's columns are not read there.
    for (int field = 0; field < Operation; ++field) {
        // The loop stops before Operation because the last two fields are computed, not read.
        const bool read = layout == AgingDetail::Detailed || !isDetailOnly(field);
        const int column = read ? rows_.columnIndex(fieldNames().at(field)) : -1;
        // A missing column fails here, once, instead of on every read.
        if (read && column < 0)
            throw Error(QStringLiteral("Campo no encontrado: %1").arg(fieldNames().at(field)));
        columns_.push_back(column);
    }
    runningBalances_ = AgingRunningBalances(lines());
    sums_ = SumAgingLines(lines());
    // Walking all rows here lets the summary know its percentages before printing starts; without
    // rows they keep their defaults.
    grandTotal_ = AgingGrandTotal(layout, sums_);
    // The flags are the same constants on every row; without rows nothing prints.
    if (!rows_.isEmpty())
        percentages_ = AgingColumnPercentages(sums_, grandTotal_, line(0).printed);
}

int AgingReportData::fieldCount() const {
    return FieldCount;
}

QString AgingReportData::fieldName(int index) const {
    return fieldNames().at(index);
}

Field AgingReportData::read(std::size_t row, int field) const {
    const int column = columns_[static_cast<std::size_t>(field)];
    // An unread field gives a null value without touching the rows.
    return Field(fieldNames().at(field), column < 0 ? QVariant() : rows_.value(row, column));
}

AgingLine AgingReportData::line(std::size_t index) const {
    AgingLine line;
    for (int column = 0; column < AgingColumnCount; ++column) {
        line.printed[column] = read(index, FirstFlag + column).asInteger() == 1;
        line.amounts[column] = read(index, FirstAmount + column).asFloat();
    }
    line.clientCode = read(index, ClientCode).asString();
    line.description = read(index, Description).asString();
    line.notes = read(index, Notes).asString();
    line.phone = read(index, Phone).asString();
    line.clientClass = read(index, ClientClass).asString();
    line.kind = read(index, Kind).asString();
    line.number = read(index, Number).asString();
    line.detail = read(index, Detail).asString();
    line.dueDate = read(index, DueDate).asDateTime();
    line.days = read(index, Days).asInteger();
    line.total = read(index, Total).asFloat();
    return line;
}

QVariant AgingReportData::value(int index) const {
    if (index >= FirstFlag && index < ClientCode)
        return read(current_, index).asInteger() == 1 ? 1 : 0;
    if (index >= FirstAmount && index <= Total)
        return read(current_, index).asFloat();
    switch (index) {
        case DueDate: {
            const ErpDateTime due = read(current_, index).asDateTime();
            // A zero due date prints as nothing instead of a date.
            return due.isZero() ? QVariant() : QVariant(due.toDateTime());
        }
        case Days: return read(current_, index).asInteger();
        case Operation: return AgingOperationAbbreviation(read(current_, Kind).asString());
        // Comes from the balances worked out at construction, indexed by the cursor row.
        case RunningBalance: return runningBalances_.at(current_);
        default: return read(current_, index).asString();
    }
}

}  // namespace tresvia
