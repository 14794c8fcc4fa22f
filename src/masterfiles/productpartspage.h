// The products file's parts page: what a composite product is made of (SAPART), products or
// services, each with its quantity, a product part possibly counted in detailed units ("Uni").
// The composite's costs are the sum of its parts'.
#pragma once

#include "masterfiles/productpricing.h"
#include "masterfiles/rowpage.h"

#include <functional>

class QCheckBox;
class QComboBox;

namespace tresvia {

class ProductPartsPage : public RowPage {
public:
    static constexpr int CodeTag = 201, KindTag = 202, QuantityTag = 203, UnitsTag = 204;

    // `composite` tells whether the product on screen is made of parts.
    ProductPartsPage(TfmArchiv& form, std::function<bool()> composite);

    QLineEdit* edCode;
    QToolButton* btnLookup;
    QLabel* lbDescription;
    QComboBox* cbKind;  // "Producto", "Servicio"
    QLineEdit* edQuantity;
    QCheckBox* ckUnits;

    // What the parts of the product add up to, as stored.
    static CompositeTotals Sum(const QString& code);

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void leave(QWidget* box) override;
    bool pick(QWidget* box) override;

private:
    // Detailed units only for a product part sold in packages.
    void enableUnits(bool on);

    std::function<bool()> composite_;
};

}  // namespace tresvia
