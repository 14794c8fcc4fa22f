// The products file (SAPROD): the product's descriptions, flags and stock limits, its costs and
// three prices with their margins and prices with taxes, the detailed unit of a package, its
// place in the instance tree, and the pages of rows that belong to it (taxes, stock per
// warehouse, bar codes, suppliers, equivalents).
#pragma once

#include "masterfiles/instancepages.h"
#include "masterfiles/masterfileform.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QTreeWidget;

namespace tresvia {

class DateEdit;
class PicturePage;
class StatisticsGrid;

// Field numbers of the permission profile that the products file's controls carry.
namespace ProductTag {
inline constexpr int Descrip2 = 3, Descrip3 = 4, Refere = 5, Marca = 6;
inline constexpr int Pedido = 7, Compro = 8, Minimo = 9, Maximo = 10;
inline constexpr int EsImport = 11, EsEnser = 12, EsPesa = 13, Tara = 14;
inline constexpr int CostAct = 15, CostPro = 16, CostAnt = 17;
inline constexpr int StockPage = 18;  // whether the user may see the stock page
inline constexpr int Precio1 = 19;    // to Precio3 = 21
inline constexpr int Unidad = 22, EsEmpaque = 23, Peso = 24, Volumen = 25, UndVol = 26;
inline constexpr int EsOferta = 27, ExDecimal = 28, EsExento = 29, Activo = 30, EsReten = 31, EsSundecop = 32;
inline constexpr int DEsVence = 33, CantEmpaq = 34, UndEmpaq = 35;
inline constexpr int PrecioU = 36;  // to PrecioU3 = 38
inline constexpr int CPE = 39, MPPS = 40;
inline constexpr int Sundecop = 60;  // the seven lists, "Rubro" to "Forma"
inline constexpr int Margin = 41;            // the six margins, prices then detailed prices
inline constexpr int PriceWithTaxes = 47;    // the six prices with taxes
// The code boxes of the row pages.
inline constexpr int TaxCode = 100, TaxAmount = 101, PartCode = 201, PartKind = 202, PartQuantity = 203, PartUnits = 204,
                     EquivalentCode = 400, SupplierCode = 500, SupplierReference = 501, BarCode = 600, LotNumber = 800,
                     LotCost = 801, LotPrice = 802, LotDetailedPrice = 803, LotExpiry = 804, RetentionCode = 900;
// The import page's boxes, from the supplier's code to the date.
inline constexpr int ImportSupplier = 700, ImportFactor = 701, ImportCost = 702;  // Costo1 to Costo10: 702 to 711
inline constexpr int ImportFinal = 712, ImportNational = 713, ImportPrice = 714, ImportMargin = 717, ImportDocument = 720,
                     ImportDate = 721;
}  // namespace ProductTag

// The tags of the row pages (the pages' identities).
namespace ProductPage {
inline constexpr int Stock = 1, Equivalents = 2, Parts = 3, Suppliers = 4, Taxes = 6, Statistics = 7, Lots = 8, BarCodes = 10,
                     Retentions = 11, Import = 5;
}

class TfmProductos : public TfmArchiv {
public:
    TfmProductos(const QString& code, bool viewOnly, QWidget* parent = nullptr);
    ~TfmProductos() override;

    // Datos principales.
    QLabel* lbDescrip2; QLineEdit* edDescrip2;
    QLabel* lbDescrip3; QLineEdit* edDescrip3;
    QLabel* lbRefere; QLineEdit* edRefere;
    QLabel* lbMarca; QLineEdit* edMarca;
    QLabel* lbPedido; QLineEdit* edPedido;
    QLabel* lbCompro; QLineEdit* edCompro;
    QLabel* lbMinimo; QLineEdit* edMinimo;
    QLabel* lbMaximo; QLineEdit* edMaximo;
    QCheckBox* ckImport; QCheckBox* ckEnser; QCheckBox* ckBalanza; QCheckBox* ckOferta; QCheckBox* ckDecimal;
    QCheckBox* ckExento; QCheckBox* ckActivo; QCheckBox* CkReten; QCheckBox* ckSundecop; QCheckBox* ckVence;
    QLabel* lbTara; QLineEdit* edTara;

    // Costos y Precios.
    QWidget* pageCosts;
    QLabel* lbCostAct; QLineEdit* edCostAct;
    QLabel* lbCostPro; QLineEdit* edCostPro;
    QLabel* lbCostAnt; QLineEdit* edCostAnt;
    QLabel* lbConImpuesto;
    std::array<QLabel*, 3> lbPrecio;
    std::array<QLineEdit*, 3> edPrecio;
    QLabel* lbUnidad; QLineEdit* edUnidad;
    QCheckBox* ckEmpaque;
    QLabel* lbPeso; QLineEdit* edPeso;
    QLabel* lbVolumen; QLineEdit* edVolumen;
    QLabel* lbUndVol; QLineEdit* edUndVol;
    QLabel* lbFechaUV; QLabel* edFechaUV;
    QLabel* lbFechaUC; QLabel* edFechaUC;

    // Unidades.
    QWidget* pageUnits;
    QLabel* lbCantEmpaq; QLineEdit* edCantEmpaq;
    QLabel* lbUndEmpaq; QLineEdit* edUndEmpaq;
    QLabel* lbConImpuestoU;
    std::array<QLabel*, 3> lbPrecioU;
    std::array<QLineEdit*, 3> edPrecioU;

    // The margins and prices with taxes: the three prices, then the three detailed prices.
    std::array<QLineEdit*, 6> edMargen;
    std::array<QLabel*, 6> lbPorcentaje;
    std::array<QLineEdit*, 6> edConImpuesto;

    // Clasificación.
    QWidget* pageClass;
    QTreeWidget* ArbolIns;
    QPushButton* BtnAsoc;
    QLabel* lbPropiedades;
    QLabel* lbPropiedadesDetalle;

    // Sundecop: the regulator's registration numbers and its classification of the product:
    // sector ("Rubro"), sub-sector and what the sub-sector allows as quantity, unit, brand,
    // material and shape.
    QWidget* pageSundecop;
    QLabel* lbCPE; QLineEdit* edCPE;
    QLabel* lbMPPS; QLineEdit* edMPPS;
    enum SundecopList { Rubro, SubRubro, Cantidad, Unidad, Marca, Material, Forma };
    std::array<QLabel*, 7> lbSundecop;
    std::array<QComboBox*, 7> cbSundecop;
    // Fills the list from the first one given on, each selecting its code (none for 0).
    void fillSundecopLists(int first, const std::array<int, 7>& codes);

    // The pages of rows.
    struct RowPage;
    RowPage& rowPage(int tag);
    QWidget* pageTaxes() const;
    QWidget* pageStock() const;
    QWidget* pageBarCodes() const;
    QWidget* pageSuppliers() const;
    QWidget* pageEquivalents() const;
    QWidget* pageParts() const;
    QWidget* pageLots() const;
    QWidget* pageRetentions() const;
    QWidget* pageImport() const;
    QLineEdit* edTaxCode; QLabel* lbTaxDescr; QLineEdit* edTaxAmount; QToolButton* BtnTax;
    QLineEdit* edBarCode;
    QLineEdit* edSupplierCode; QLabel* lbSupplierDescr; QLineEdit* edSupplierRef; QToolButton* BtnSupplier;
    QLineEdit* edEquivalentCode; QLabel* lbEquivalentDescr; QToolButton* BtnEquivalent;
    QLabel* lbTotalExistencia;
    QLabel* lbConsignacion;
    // The serials or lots behind the highlighted stock row.
    QPushButton* BtnDetalle;
    QLineEdit* edPartCode; QLabel* lbPartDescr; QToolButton* BtnPart; QComboBox* cbPartKind; QLineEdit* edPartQuantity;
    QCheckBox* ckPartUnits;
    QLineEdit* edLotNumber; QLineEdit* edLotCost; QLineEdit* edLotPrice; QLabel* lbLotDetailedPrice; QLineEdit* edLotDetailedPrice;
    QLabel* lbLotExpiry; DateEdit* edLotExpiry;
    QLineEdit* edRetentionCode; QLabel* lbRetentionDescr; QToolButton* BtnRetention;
    // The import page: a costing in foreign currency. edImportCost holds "Valor F.O.B." to
    // "Otros gastos" (Costo1 to Costo10, the fourth being the computed C & F cost).
    QLineEdit* edImportSupplier; QToolButton* BtnImportSupplier; QLabel* lbImportSupplier; QLineEdit* edImportFactor;
    std::array<QLineEdit*, 10> edImportCost;
    QLineEdit* edImportFinal; QLineEdit* edImportNational;
    std::array<QLineEdit*, 3> edImportPrice; std::array<QLineEdit*, 3> edImportMargin;
    QLineEdit* edImportDocument; DateEdit* edImportDate;
    // "Costo C & F", "Costo final" and "Costo nacional" from the amounts typed.
    void ComputeImportCosts();
    // Starts the new product from another one's values; shown once "Agregar" is pressed.
    QPushButton* BtnImportar;

    QWidget* pageStatistics;
    StatisticsGrid* ESGrid;
    PicturePage* pageImage;

    // The product's instance and its flags.
    int instanceCode() const { return instance_; }
    bool isComposite() const { return composite_; }
    bool handlesSerials() const { return serials_; }
    bool handlesLots() const { return lots_; }
    bool isPublished() const { return published_; }

    // The pricing steps: prices from the margins, or margins from the prices; then the prices
    // with taxes.
    void PricesFromMargins();
    void MarginsFromPrices();
    void ShowPricesWithTaxes();

    void ckEmpaqueClick();
    void BtnAsocClick();
    void edEnter(QWidget* control) override;

protected:
    bool ConfirmDelete() override;
    QString BuildSearchCondition(const QString& text) override;
    bool RejectNewCode() override;
    bool CanDeleteDetailRow() override;
    void DetailButtonsPlaced() override;
    bool CheckDetailRequired() override;
    void ClearDetailFields() override;
    void RefreshDetail() override;
    void DeleteDetailRow() override;
    void ShowDetailRow() override;
    void PrintRecord() override;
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
    void buildMainPage();
    void buildCostsPage();
    void buildUnitsPage();
    void buildClassPage();
    void buildSundecopPage();
    void buildRowPages();
    void buildStatisticsPage();
    // The lot grid's columns follow "Usa empaque" and "Tiene vencimiento" as they stand.
    void buildLotColumns();
    void partCodeExit();
    RowPage* activeRowPage();
    void openRowPages();
    void closeRowPages();
    void showStockTotals();
    // "Detalle" shows for a stock row with stock whose product handles serials or lots.
    void showStockDetailButton();
    void BtnDetalleClick();
    void loadInstance(int code);
    void showInstanceProperties();
    void showPages();
    void layOutPages();
    // The cost the prices of a kind are reckoned from: the average cost, per detailed unit for
    // the detailed prices.
    double pricingCost(bool detailed) const;
    QLineEdit* priceEdit(int index) const;  // 0-2 the prices, 3-5 the detailed prices
    void priceExit(int index, bool fromMargin);
    void priceWithTaxesExit(int index);
    void clearDetailedPrices();
    void pickRowCode(int tag);
    // A tax (or withholding) typed into a row's code box: its description and kind, or the
    // code it replaced when there is no such tax.
    void taxCodeExit(QLineEdit* edit, QLabel* description, bool withholding);
    void composeCompositeCosts(bool fillPrices);
    void adjustComposites(const std::array<double, 3>& before, const std::array<double, 3>& after);

    std::vector<std::unique_ptr<RowPage>> rowPages_;
    int instance_ = 0;
    bool composite_ = false;
    bool serials_ = false;
    bool commission_ = false;
    bool lots_ = false;
    bool published_ = false;
    double instanceDiscount_ = 0.0;
    // The pages of the users' fields of the product's instance.
    InstancePages instancePages_{*this, QStringLiteral("SAPROD")};
    std::array<double, 3> loadedCosts_{};
    int taxPercentage_ = 0;
    bool suppliersExist_ = false;
    bool warehousesExist_ = false;
    bool retentionTaxesExist_ = false;
    bool importAllowed_ = false;
    double totalStock_ = 0.0;
    double totalDetailedStock_ = 0.0;
    double consignedStock_ = 0.0;
    int consignmentRows_ = 0;
};

// Opens the products file modally: with a code and viewOnly, that product only ("INFORMACION
// AMPLIADA"), refused with "Código no existe" when there is no such product; otherwise the whole
// file for maintenance, refused while no instance exists to classify a product under.
void ShowProductsFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
