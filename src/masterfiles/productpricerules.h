// The costs and prices of the product on screen, as the costs and units pages show them: three
// prices and three detailed (unit) prices, each with its margin and its price with the product's
// taxes. A margin typed gives its price, a price typed gives its margin, a price with taxes typed
// gives the price it comes from; entering an empty price or cost proposes one to start from.
#pragma once

#include <QString>
#include <array>
#include <functional>

class QLineEdit;

namespace tresvia {

// A cost as the costs and import pages show it: four decimals, in the marks of the prices; a
// negative cost shows as nothing to pay.
QString CostText(double cost);
// A price as the record shows it, with the company's decimals for quantities.
QString PriceText(double price);

class ProductPriceRules {
public:
    struct Boxes {
        QLineEdit* currentCost = nullptr;
        QLineEdit* averageCost = nullptr;
        QLineEdit* previousCost = nullptr;
        QLineEdit* unitsPerPackage = nullptr;
        // The three prices, then the three detailed prices; their margins and prices with taxes.
        std::array<QLineEdit*, 6> prices{};
        std::array<QLineEdit*, 6> margins{};
        std::array<QLineEdit*, 6> withTaxes{};
    };
    // `productCode` is the code on screen, whose taxes the prices with taxes add.
    ProductPriceRules(Boxes boxes, std::function<QString()> productCode);

    void MarginsFromPrices();
    void ShowPricesWithTaxes();

    // Entering one of the pricing's boxes: remembers its number in `enterNumber` and its text, and
    // proposes a starting value. False for a box that is not the pricing's.
    bool enter(QLineEdit* box, double& enterNumber);
    // Leaving one of them, with the number it had when entered. A price, margin or price with
    // taxes left with the text it was entered with changes nothing: each is rounded for showing,
    // and reckoning one from the other's rounded text would move the price a person typed.
    // False for another box.
    bool leave(QLineEdit* box, double enterNumber);

private:
    // The cost the prices of a kind are reckoned from: the average cost, per detailed unit for
    // the detailed prices.
    double cost(bool detailed) const;
    void priceExit(int index, bool fromMargin);
    void priceWithTaxesExit(int index, double enterNumber);
    int indexIn(const std::array<QLineEdit*, 6>& boxes, const QLineEdit* box) const;

    Boxes boxes_;
    std::function<QString()> productCode_;
    QString enteredText_;
};

}  // namespace tresvia
