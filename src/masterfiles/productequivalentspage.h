// The products file's equivalents page: products that may stand in for this one (SAEQUI).
// Equivalence goes both ways, so every row has its mirror under the other product, added,
// changed and removed with it.
#pragma once

#include "masterfiles/rowpage.h"

namespace tresvia {

class ProductEquivalentsPage : public RowPage {
public:
    static constexpr int CodeTag = 400;

    explicit ProductEquivalentsPage(TfmArchiv& form);

    QLineEdit* edCode;
    QToolButton* btnLookup;
    QLabel* lbDescription;

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void leave(QWidget* box) override;
    bool pick(QWidget* box) override;
};

}  // namespace tresvia
