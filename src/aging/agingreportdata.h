// The rows of an aging report as the layouts read them: the batch's rows, kept as the query
// fetched them (both passes of the report read the same compact rows), with the operation
// abbreviation and the client's running balance beside them, and the percentages of the
// report summary, worked out once over all rows.
#pragma once

#include "aging/agingtotals.h"
#include "data/field.h"
#include "data/resultrows.h"
#include "report/datasource.h"

#include <vector>

namespace tresvia {

class AgingReportData : public DataSource {
public:
    // Field names beyond the batch's own columns.
    static inline const QString operationField = QStringLiteral("TipoOP");
    static inline const QString runningBalanceField = QStringLiteral("SaldoCliente");

    // Throws Error naming a column the layout needs that the rows do not have.
    AgingReportData(ResultRows rows, AgingDetail layout);

    bool isEmpty() const { return rows_.isEmpty(); }
    // The rows as lines, each made when asked for.
    class Lines {
    public:
        explicit Lines(const AgingReportData& data) : data_(data) {}
        std::size_t size() const { return data_.rows_.rowCount(); }
        AgingLine operator[](std::size_t index) const { return data_.line(index); }

    private:
        const AgingReportData& data_;
    };
    Lines lines() const { return Lines(*this); }
    AgingLine line(std::size_t index) const;
    const AgingSums& sums() const { return sums_; }
    double grandTotal() const { return grandTotal_; }
    // As the report summary prints them; the print flags come with the rows.
    const AgingPercentages& percentages() const { return percentages_; }

    int fieldCount() const override;
    QString fieldName(int index) const override;
    void first() override { current_ = 0; }
    bool eof() const override { return current_ >= rows_.rowCount(); }
    void next() override { ++current_; }
    QVariant value(int index) const override;

private:
    // A batch field of a row, read with the conversions of a query's field.
    Field read(std::size_t row, int field) const;

    ResultRows rows_;
    std::vector<int> columns_;  // of each batch field; -1 for one the layout does not read
    std::vector<double> runningBalances_;
    AgingSums sums_;
    double grandTotal_ = 0.0;
    AgingPercentages percentages_;
    std::size_t current_ = 0;
};

}  // namespace tresvia
