// The rows of an aging report as the layouts read them: the batch's rows with the operation
// abbreviation and the client's running balance beside them, and the percentages of the
// report summary, worked out once over all rows.
#pragma once

#include "aging/agingtotals.h"
#include "report/datasource.h"

#include <vector>

namespace tresvia {

class AgingReportData : public DataSource {
public:
    // Field names beyond the batch's own columns.
    static inline const QString operationField = QStringLiteral("TipoOP");
    static inline const QString runningBalanceField = QStringLiteral("SaldoCliente");

    AgingReportData(std::vector<AgingLine> lines, AgingDetail layout);

    bool isEmpty() const { return lines_.empty(); }
    const std::vector<AgingLine>& lines() const { return lines_; }
    const AgingSums& sums() const { return sums_; }
    double grandTotal() const { return grandTotal_; }
    // As the report summary prints them; the print flags come with the rows.
    const AgingPercentages& percentages() const { return percentages_; }

    int fieldCount() const override;
    QString fieldName(int index) const override;
    void first() override { current_ = 0; }
    bool eof() const override { return current_ >= lines_.size(); }
    void next() override { ++current_; }
    QVariant value(int index) const override;

private:
    std::vector<AgingLine> lines_;
    std::vector<double> runningBalances_;
    AgingSums sums_;
    double grandTotal_ = 0.0;
    AgingPercentages percentages_;
    std::size_t current_ = 0;
};

}  // namespace tresvia
