// The products file's lots page, for a product whose instance handles lots: its lots (SALOTE)
// with their cost, price, detailed price when the product is sold by the unit too, and expiry
// when it has one. The grid's columns follow "Usa empaque" and "Tiene vencimiento" as they stand
// when a record is shown, cleared or classified, not as the boxes are ticked.
#pragma once

#include "masterfiles/rowpage.h"

#include <functional>

namespace tresvia {

class DateEdit;

class ProductLotsPage : public RowPage {
public:
    static constexpr int NumberTag = 800, CostTag = 801, PriceTag = 802, DetailedPriceTag = 803, ExpiryTag = 804;

    // What the page follows of the product on screen.
    struct Product {
        std::function<bool()> handlesLots;
        std::function<bool()> packaged;
        std::function<bool()> expires;
    };
    ProductLotsPage(TfmArchiv& form, Product product);

    QLineEdit* edNumber;
    QLineEdit* edCost;
    QLineEdit* edPrice;
    QLabel* lbDetailedPrice;
    QLineEdit* edDetailedPrice;
    QLabel* lbExpiry;
    DateEdit* edExpiry;

    // The grid's columns and the row's boxes for the product as it stands.
    void buildColumns();
    // The detailed price's caption and box follow "Usa empaque".
    void showDetailedPrice(bool packaged);

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void leave(QWidget* box) override;

private:
    Product product_;
};

}  // namespace tresvia
