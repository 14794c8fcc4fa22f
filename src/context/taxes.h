// Adds the taxes of a tax table to a set of prices.
#pragma once

#include <QString>
#include <span>

namespace tresvia {

// For every row of table (condition selects the taxes that apply) each price gets the tax:
// a percentage (EsPorct above 0) of the price, else the fixed amount Monto, divided by
// unitDivisor when perUnit is set and the divisor is above 0. Each price gets the sum of its
// taxes rounded to two decimals. Database errors reach the caller.
void AddTaxes(const QString& table, const QString& condition, std::span<double> prices,
              double unitDivisor, bool perUnit);

}  // namespace tresvia
