// The products file's import page: costings of the product bought abroad (SAPRIM). A costing adds
// up the foreign amounts ("Valor F.O.B.", freight and insurance make the C & F cost; duties and
// expenses the final cost), takes it to the local currency at the exchange rate and prices it
// with margins as the costs page does. Accepting a costing makes it the product's costs and
// prices on screen; they are stored, and the composites holding the product follow, when the
// product is saved.
#pragma once

#include "masterfiles/rowpage.h"

#include <array>
#include <functional>

namespace tresvia {

class DateEdit;

// What an accepted costing gives the product.
struct ImportCosting {
    double nationalCost = 0.0;
    std::array<double, 3> prices{};  // the foreign prices at the exchange rate
    std::array<QString, 3> margins;  // as the page shows them
};

class ProductImportPage : public RowPage {
public:
    static constexpr int SupplierTag = 700, FactorTag = 701, CostTag = 702;  // Costo1 to Costo10: 702 to 711
    static constexpr int FinalTag = 712, NationalTag = 713, PriceTag = 714, MarginTag = 717, DocumentTag = 720, DateTag = 721;

    ProductImportPage(TfmArchiv& form, std::function<void(const ImportCosting&)> accepted);

    QLineEdit* edSupplier;
    QToolButton* btnSupplier;
    QLabel* lbSupplier;
    QLineEdit* edFactor;
    // "Valor F.O.B." to "Otros gastos" (Costo1 to Costo10, the fourth the computed C & F cost).
    std::array<QLineEdit*, 10> edCost;
    QLineEdit* edFinal;
    QLineEdit* edNational;
    QLabel* lbAverageCost;  // "Costo promedio" of the costing shown
    std::array<QLineEdit*, 3> edPrice;
    std::array<QLineEdit*, 3> edMargin;
    QLineEdit* edDocument;
    DateEdit* edDate;

    // "Costo C & F", "Costo final" and "Costo nacional" from the amounts typed.
    void ComputeCosts();

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void enter(QWidget* box) override;
    void leave(QWidget* box) override;
    bool pick(QWidget* box) override;

private:
    void showMargins();

    std::function<void(const ImportCosting&)> accepted_;
};

}  // namespace tresvia
