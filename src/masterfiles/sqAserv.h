// The services file (SASERV): a service belongs to an instance of the services' classification
// tree (SAINSTA), has three descriptions, class and unit, cost, three prices and three
// foreign-currency prices shown with their taxes added, a commission, and two lists kept in
// SATAXSRV and edited a row at a time: the taxes and the withholdings that apply to it. Besides
// the pages of the users' fields of SASERV, each instance may have pages of its own (table code
// "SASERV_" + instance); they follow the service on screen.
#pragma once

#include "data/query.h"
#include "masterfiles/instancepages.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/statisticsgrid.h"
#include "masterfiles/taxrowpage.h"

#include <array>
#include <memory>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tresvia {

class TfmServicios : public TfmArchiv {
public:
    // With viewOnly the form shows the one service `code` and changes nothing.
    TfmServicios(const QString& code, bool viewOnly, QWidget* parent = nullptr);
    ~TfmServicios() override;

    // "&Instancia": the services' classification tree; the service's instance is drawn bold.
    QWidget* pageInstance;
    QTreeWidget* ArbolIns;
    QPushButton* BtnAsoc;
    QLabel* AstCat;

    // "&Datos principales".
    QLabel* lbDescrip2; QLineEdit* Edit3;
    QLabel* lbDescrip3; QLineEdit* Edit4;
    QLabel* lbClase; QLineEdit* Edit5;
    QLabel* lbUnidad; QLineEdit* Edit6;
    QLabel* lbCosto; QLineEdit* edCosto;
    QCheckBox* ckCostoPorct;
    QCheckBox* ckActivo;
    QLabel* lbPriceTitle;  // "Precio con impuesto "
    std::array<QLabel*, 3> lbPrecio;
    std::array<QLineEdit*, 3> prices;  // Edit9, Edit10, Edit11
    std::array<QLabel*, 3> lbP;        // the prices with their taxes
    QCheckBox* ckExento;
    QCheckBox* ckUsaMec;
    QCheckBox* ckComiPorct;
    QLabel* lbComision; QLineEdit* Edit12;
    QCheckBox* ckMon;
    QCheckBox* CkReten;

    // "Moneda extranjera".
    QWidget* pageForeign;
    QLabel* lbForeignTitle;
    std::array<QLabel*, 3> lbPrecioI;
    std::array<QLineEdit*, 3> foreignPrices;  // Edit7, Edit8, Edit13
    std::array<QLabel*, 3> lbpm;

    // "&Impuestos" (page tag 1) and "Retenciones" (page tag 2): the service's rows of SATAXSRV,
    // each a tax row page; by the names the form's controls have.
    QWidget* pageTaxes;
    QueryGrid* TXGrid;
    QLineEdit* edTxCodigo;
    QToolButton* btninftax;
    QLabel* lbInfoTax;
    QLabel* astTax;
    QLineEdit* edtxMonto;
    QWidget* pageRetentions;
    QueryGrid* TRGrid;
    QLineEdit* edTrCodigo;
    QToolButton* BtnInfRet;
    QLabel* lbInfoRet;
    QLabel* AstRet;

    // "&Estadística" (page tag 3).
    QWidget* pageStatistics;
    StatisticsGrid* ESGrid;

    // The instance assigned to the service on screen; 0 for none.
    int AssignedInstance = 0;

    // Handlers.
    void edckClick(QCheckBox* box);   // "Es exento", "Usa servidor"
    void RBClick(QCheckBox* box);     // "Costo en %", "Comisión en %"
    void ckMonClick();
    void CkRetenClick();
    void btninftaxClick(int tag);     // 90 taxes, 100 withholdings
    void BtnAsocClick();
    void edEnter(QWidget* control) override;

    // The six prices with their taxes, as the labels show them.
    void ShowPricesWithTaxes();

protected:
    bool ValidateRecord() override;
    QWidget* RequiredFieldMissing() override;
    bool RejectNewCode() override;
    bool CheckDetailRequired() override;
    void ClearDetailFields() override;
    void RefreshDetail() override;
    void DeleteDetailRow() override;
    void ShowDetailRow() override;
    void AfterSave() override;
    void DeleteRelated() override;
    void SetupGrid() override;
    void BeforeShow() override;
    void ClearExtra() override;
    void SaveDetailRow() override;
    QueryGrid* GetDetailGrid() override;
    void ShowRecord(Query& data, bool keepCode) override;
    void BuildSaveStatement() override;
    void ShowRequiredMarks(bool show) override;
    void SetDetailEditing(bool on) override;
    void ControlExit(QWidget* control) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInstancePage();
    void buildFirstPage();
    void buildForeignPage();
    void buildTaxPages();
    void layOutFirstPage();
    void fillInstanceTree();
    void selectAssignedNode();
    void markAssignedNode();
    void applyPageVisibility();
    void applyCommission();
    // The boxes of a tax row are edited only with the row.
    void enableTaxRows();
    void leaveNumber(int tag, QLineEdit* edit);
    TaxRowPage* activeTaxPage() const;
    TaxRowPage* taxPageOf(const QObject* control) const;
    QString serviceCondition() const;

    std::unique_ptr<TaxRowPage> taxes_;
    std::unique_ptr<TaxRowPage> retentions_;
    bool retentionsExist_ = false;
    // The pages of the users' fields of the instance on screen.
    InstancePages instancePages_{*this, QStringLiteral("SASERV")};
};

// Opens the services file modally: with a code and viewOnly, that service only ("INFORMACION
// AMPLIADA"); otherwise the whole file for maintenance, starting at the code when one is given.
// A code SASERV does not hold says "Código no existe" and opens nothing.
void ShowServicesFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
