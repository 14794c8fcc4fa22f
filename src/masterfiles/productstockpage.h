// The products file's stock page: the product's stock in each warehouse (SAEXIS) and, as rows of
// their own, what is held in consignment (SAEXISCON, EsConsig 1, marked in their stock cell);
// the totals under the grid, and the serials or lots behind the highlighted row ("Detalle").
// A row names a warehouse and where in it the product is kept ("Puesto"); a row may go only
// once the product has no stock anywhere.
#pragma once

#include "masterfiles/rowpage.h"

class QPushButton;

namespace tresvia {

class RowMark;

class ProductStockPage : public RowPage {
public:
    static constexpr int CodeTag = 300, PlaceTag = 301;

    explicit ProductStockPage(TfmArchiv& form);

    QLineEdit* edCode;
    QToolButton* btnLookup;
    QLabel* lbDescription;
    QLineEdit* edPlace;
    QLabel* lbTotalExistencia;
    QLabel* lbConsignacion;
    RowMark* consignmentMark;
    QPushButton* BtnDetalle;

    // What the page needs of the product on screen.
    struct Product {
        QString code;
        bool serials = false;
        bool lots = false;
        bool expiry = false;
        double consigned = 0.0;  // ExistenCon of the record
    };
    void setProduct(const Product& product) { product_ = product; }
    void setWarehousesExist(bool exist) { warehousesExist_ = exist; }
    // "Detalle" shows for a row with stock whose product handles serials or lots.
    void showDetailButton();
    // The totals of no rows, for a record being cleared.
    void clearTotals();

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    bool mayRemove() override;
    QString removeRefusal(const QString& code) override;
    void leave(QWidget* box) override;
    bool pick(QWidget* box) override;
    void opened() override;

private:
    void showTotals();
    void BtnDetalleClick();

    Product product_;
    bool warehousesExist_ = false;
    double totalStock_ = 0.0;
    double totalDetailedStock_ = 0.0;
    int consignmentRows_ = 0;
};

}  // namespace tresvia
