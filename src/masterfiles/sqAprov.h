// The suppliers file (SAPROV): identification, supplier and withholding type, address and
// contacts, credit days, balances, the last purchase and payment, a picture, a year of monthly
// purchase statistics and the products bought from the supplier.
#pragma once

#include "masterfiles/thirdpartyform.h"

class QCheckBox;
class QComboBox;

namespace tresvia {

class DateEdit;

// The query a grid shows, built before the grid so that it outlives it.
struct PurchaseRows {
    PurchaseRows();
    Query rows_;
};

// The products bought from the supplier: read-only, one row per purchase.
class PurchasesGrid : private PurchaseRows, public QueryGrid {
public:
    // greyed: whether the text is grey (the record is not being edited).
    PurchasesGrid(std::function<bool()> greyed, QWidget* parent);
    Query& rows() { return rows_; }
    // Opens the purchases of the supplier, or closes the grid for no supplier.
    void open(const QString& supplierCode);
    void close();
};

class TfmProveedores : public TfmTerceros {
public:
    // With viewOnly the form shows the one supplier `code` and changes nothing.
    TfmProveedores(const QString& code, bool viewOnly, QWidget* parent = nullptr);

    QLabel* lbTipoPrv; QComboBox* ComboBox1;
    QCheckBox* ckActivo;
    QLabel* lbClase; QLineEdit* Edit4;
    QLabel* lbRepresent; QLineEdit* Edit5;
    QLabel* lbDirec1; QLineEdit* Edit6;
    QLabel* lbDirec2; QLineEdit* Edit7;
    QLabel* lbZipCode; QLineEdit* Edit11;
    QLabel* lbTelef; QLineEdit* Edit8;
    QLabel* lbMovil; QLineEdit* Edit14;
    QLabel* lbFax; QLineEdit* Edit9;
    QLabel* lbEmail; QLineEdit* Edit10;
    QLabel* lbFechaE; DateEdit* DateEdit1;

    QWidget* pageFinancial;
    QLabel* lbEsReten; QComboBox* ComboBox2;
    QLabel* lbISLR; QCheckBox* ckISLR;
    QLabel* lbDiasC; QLineEdit* Edit12;
    QLabel* lbObserva; QLineEdit* Edit13;
    QLabel* lbMoneda; QCheckBox* ckMoneda;
    QLabel* lbSaldoCap; QLabel* lbSaldo;
    QLabel* lbPagosACap; QLabel* lbPagosA;
    QLabel* lbUltCompra; QLabel* lbnumfac; QLabel* lbmtovta; QLabel* lbfecvta;
    QLabel* lbUltPago; QLabel* lbnumpag; QLabel* lbmtopag; QLabel* lbfecpag;
    QLabel* lbMaxcredCap; QLabel* lbMaxcred;
    QLabel* lbDiasPCap; QLabel* lbDiasP;
    QLabel* lbRetencCap; QLabel* lbRetenc;

    QWidget* pageProducts;
    PurchasesGrid* GrdP;
    Query& QryP() { return GrdP->rows(); }

    bool isNational() const;
    // The fiscal identifier's mark shows while a national supplier is edited.
    void ComboBox1Change();

    void edEnter(QWidget* control) override;

protected:
    void SetupGrid() override;
    void BeforeShow() override;
    void ClearExtra() override;
    void ShowRecord(Query& data, bool keepCode) override;
    bool ValidateRecord() override;
    void ShowRequiredMarks(bool show) override;
    void ControlExit(QWidget* control) override;
    void BuildSaveStatement() override;
    void AfterSave() override;
    bool ConfirmDelete() override;
    QString DeleteRefusal() override;
    void DeleteRelated() override;

private:
    void buildFirstPage();
    void buildFinancialPage();
    void buildProductsPage();
    void layOutPages();
};

// Opens the suppliers file modally: with a code and viewOnly, that supplier only ("INFORMACION
// AMPLIADA"); otherwise the whole file for maintenance, starting at the code when one is given.
void ShowSuppliersFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
