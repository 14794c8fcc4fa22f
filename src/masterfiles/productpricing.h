// The arithmetic of the products file, apart from its window: prices from margins and back, the
// cost of one detailed unit, the costs and prices a composite product takes from its parts, the
// reason a product may not be deleted, and the search that also looks in the second and third
// descriptions.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace tresvia {

// The cost of one detailed unit: the package's cost shared by its units (0 without units).
double DetailedCost(double packageCost, double unitsPerPackage);

// The price that leaves the margin as a share of the price (not a markup on the cost). A
// negative margin counts as 0; a margin of 100 or more leaves nothing to price and gives 0.
double PriceFromMargin(double cost, double margin);

// The share of the price that is margin, in percent, never below 0; a price below the cost counts
// as the cost, and a price of 0 has no margin.
double MarginFromPrice(double cost, double price);

// One row of a composite product's parts, as the parts view gives it.
struct ProductPart {
    bool isService = false;
    bool costIsPercentage = false;  // a service whose cost is a share: it adds no cost
    double quantity = 0.0;
    bool inDetailedUnits = false;
    double unitsPerPackage = 0.0;
    std::array<double, 3> costs{};        // current, average, previous
    std::array<double, 3> prices{};       // Precio1 to Precio3
    std::array<double, 3> detailedPrices{};  // PrecioU to PrecioU3
};

struct CompositeTotals {
    std::array<double, 3> costs{};
    std::array<double, 3> prices{};
};

// What the parts add up to: each part's costs (per detailed unit when it is counted so) and its
// prices, times its quantity.
CompositeTotals SumParts(const std::vector<ProductPart>& parts);

// Why a product may not be deleted, as the message says it, or nothing when it may: stock on hand
// (only positive amounts are listed), or a product published or associated elsewhere.
QString ProductDeleteRefusal(double stock, double detailedStock, const QString& publication);

// The condition of a contains-search on the description widened to the second and third
// descriptions; any other condition unchanged.
QString WidenDescriptionSearch(const QString& condition, const QString& searchField);

}  // namespace tresvia
