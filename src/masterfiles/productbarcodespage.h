// The products file's bar-codes page: the product's alternate codes (SACODBAR), besides its own
// code, which every product has as a bar code and the page does not list. A blank code is no
// bar code, and a code another product (or this one) already answers to is not taken again.
#pragma once

#include "masterfiles/rowpage.h"

namespace tresvia {

class ProductBarCodesPage : public RowPage {
public:
    static constexpr int CodeTag = 600;

    explicit ProductBarCodesPage(TfmArchiv& form);

    QLineEdit* edCode;

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void leave(QWidget* box) override;
};

}  // namespace tresvia
