// The products file's suppliers page: who supplies the product (SAPVPR) with the supplier's
// reference for it, newest purchase first. Each cell has two lines: under the code the date of
// the last purchase; under the description the document, quantity and (for those who may see
// costs) the unit cost; under the reference the cost of the purchase.
#pragma once

#include "masterfiles/rowpage.h"

#include <array>

namespace tresvia {

// The two lines of a cell of the suppliers grid for the row the rows stand on; costs only when
// `costShown`.
std::array<QString, 2> SupplierCellLines(const Query& row, int column, bool costShown);

class ProductSuppliersPage : public RowPage {
public:
    static constexpr int CodeTag = 500, ReferenceTag = 501;
    static constexpr int RowHeight = 32;

    explicit ProductSuppliersPage(TfmArchiv& form);

    QLineEdit* edCode;
    QToolButton* btnLookup;
    QLabel* lbDescription;
    QLineEdit* edReference;

    // Whether SAPROV holds suppliers to look up; whether the user may see the costs (field 15).
    void setSuppliersExist(bool exist);
    void setCostShown(bool shown) { costShown_ = shown; }
    bool costShown() const { return costShown_; }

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
    bool costShown_ = true;
};

}  // namespace tresvia
