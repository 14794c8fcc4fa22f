#include "masterfiles/productpricing.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(ProductPricing, PricesComeFromMarginsAsAShareOfThePrice)
{
    const struct {
        double cost;
        double margin;
        double price;
    } cases[] = {
        {80, 20, 100},   // 20 % of the price, not 20 % on the cost
        {80, 0, 80},
        {80, -5, 80},    // a negative margin counts as none
        {80, 100, 0},    // nothing left to cover the cost
        {80, 150, 0},    // nor above it: no negative price
        {0, 30, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PriceFromMargin(c.cost, c.margin), c.price) << c.cost << " " << c.margin;
}

TEST(ProductPricing, MarginsComeFromPricesNeverBelowZero)
{
    const struct {
        double cost;
        double price;
        double margin;
    } cases[] = {
        {80, 100, 20},
        {80, 80, 0},
        {80, 60, 0},  // a price below the cost counts as the cost
        {0, 0, 0},
        {0, 50, 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MarginFromPrice(c.cost, c.price), c.margin) << c.cost << " " << c.price;
}

TEST(ProductPricing, DetailedPricesShareThePackageCost)
{
    // Twelve units to a package of average cost 120: 20 % on a unit gives 12.5.
    EXPECT_DOUBLE_EQ(PriceFromMargin(DetailedCost(120, 12), 20), 12.5);
    EXPECT_DOUBLE_EQ(DetailedCost(120, 0), 0) << "no units, no unit cost";
}

TEST(ProductPricing, ACompositeSumsItsPartsCostsAndPrices)
{
    ProductPart flour;  // two packages
    flour.quantity = 2;
    flour.costs = {1.8, 1.85, 1.75};
    flour.prices = {2.5, 2.4, 2.3};
    ProductPart bottle;  // three bottles of a case of twelve
    bottle.quantity = 3;
    bottle.inDetailedUnits = true;
    bottle.unitsPerPackage = 12;
    bottle.costs = {12, 12, 12};
    bottle.prices = {99, 99, 99};
    bottle.detailedPrices = {1.05, 1, 0.95};
    ProductPart freight;  // a service with a cost of its own
    freight.isService = true;
    freight.quantity = 1;
    freight.costs = {8, 8, 8};
    freight.prices = {15, 14, 13};
    ProductPart commission = freight;  // a service whose cost is a share: prices only
    commission.costIsPercentage = true;

    const CompositeTotals totals = SumParts({flour, bottle, freight, commission});
    EXPECT_DOUBLE_EQ(totals.costs[0], 3.6 + 3 + 8);
    EXPECT_DOUBLE_EQ(totals.costs[1], 3.7 + 3 + 8);
    EXPECT_DOUBLE_EQ(totals.prices[0], 5 + 3.15 + 15 + 15);
    EXPECT_DOUBLE_EQ(totals.prices[2], 4.6 + 2.85 + 13 + 13);
}

TEST(ProductPricing, AProductWithStockOrPublishedIsNotDeleted)
{
    const struct {
        double stock;
        double units;
        const char* publication;
        QString message;
    } cases[] = {
        {130, 0, "", QStringLiteral("Producto tiene existencia: \r\rExistencia actual: 130\r\rNo se puede eliminar.")},
        {6, 4, "", QStringLiteral("Producto tiene existencia: \r\rExistencia actual: 6\rExistencia unidades: 4\r\rNo se puede eliminar.")},
        // Only what is on hand is listed; a shortage still forbids the delete.
        {-2, 0, "", QStringLiteral("Producto tiene existencia: \r\r\rNo se puede eliminar.")},
        {0, 0, "B", QStringLiteral("Producto publicado o asociado.\rNo se puede eliminar.")},
        {0, 0, "", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductDeleteRefusal(c.stock, c.units, QString::fromLatin1(c.publication)), c.message) << c.stock;
}

TEST(ProductPricing, AContainsSearchOnTheDescriptionLooksInAllThree)
{
    const struct {
        const char* condition;
        const char* field;
        const char* widened;
    } cases[] = {
        {"Descrip LIKE '%KG%'", "Descrip",
         "(Descrip LIKE '%KG%' OR (Descrip2 LIKE '%KG%') OR (Descrip3 LIKE '%KG%'))"},
        {"Descrip LIKE 'HAR%'", "Descrip", "Descrip LIKE 'HAR%'"},  // begins-with stays on the first
        {"CodProd LIKE '%1%'", "CodProd", "CodProd LIKE '%1%'"},
        // The word inside the pattern is searched for as typed.
        {"Descrip LIKE '%DESCRIP X%'", "Descrip",
         "(Descrip LIKE '%DESCRIP X%' OR (Descrip2 LIKE '%DESCRIP X%') OR (Descrip3 LIKE '%DESCRIP X%'))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidenDescriptionSearch(QString::fromLatin1(c.condition), QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.widened));
}

}  // namespace
