/*
 * Sums the tax rows selected from a tax table for each price and adds the rounded sum to that
 * price in place, through the span.
 */
#include "context/taxes.h"

#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlbuilders.h"

#include <vector>

namespace tresvia {

void AddTaxes(const QString& table, const QString& condition, std::span<double> prices,
              double unitDivisor, bool perUnit) {
    Query query(fmDataM().SrvConnection);
    query.setSql(SqlSelect(table, QStringLiteral("EsPorct,Monto"), condition));
    query.open();
    // Each price keeps its own sum, which is rounded once after all rows rather than per tax. A
    // price of 200 with a 16% row and a fixed row of 5 gets 32 + 5, giving 237. With perUnit and a
    // divisor of 4, the fixed part becomes 1.25.
    std::vector<double> sums(prices.size(), 0.0);
    for (query.first(); !query.eof(); query.next()) {
        const bool percentage = query.field(QStringLiteral("EsPorct")).asFloat() > 0;
        const double amount = query.field(QStringLiteral("Monto")).asFloat();
        for (std::size_t k = 0; k < prices.size(); ++k) {
            if (percentage)
                sums[k] += amount * prices[k] / 100;
            else if (perUnit && unitDivisor > 0)
                sums[k] += amount / unitDivisor;
            else
                sums[k] += amount;
        }
    }
    for (std::size_t k = 0; k < prices.size(); ++k) prices[k] += Round2(sums[k]);
}

}  // namespace tresvia
