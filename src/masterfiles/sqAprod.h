// The products file (SAPROD): the product's descriptions, flags and stock limits, its costs and
// three prices with their margins and prices with taxes, the detailed unit of a package, its
// place in the instance tree, and the pages of rows that belong to it (taxes and withholdings,
// stock per warehouse, suppliers, equivalents, parts, lots, bar codes, import costings), each a
// class of its own; this form keeps the record, its instance, and its save and delete.
#pragma once

#include "masterfiles/instancepages.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/productpricerules.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

class QCheckBox;
class QTreeWidget;

namespace tresvia {

class FieldRows;
class PicturePage;
class ProductBarCodesPage;
class ProductEquivalentsPage;
class ProductImportPage;
class ProductLotsPage;
class ProductPartsPage;
class ProductStockPage;
class ProductSuppliersPage;
class RowMark;
class RowPage;
class StatisticsGrid;
class SundecopPage;
class TaxRowPage;
struct ImportCosting;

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
inline constexpr int Margin = 41;            // the six margins, prices then detailed prices
inline constexpr int PriceWithTaxes = 47;    // the six prices with taxes
inline constexpr int TaxCode = 100, TaxAmount = 101, RetentionCode = 900;
}  // namespace ProductTag

// The tags of the row pages (the pages' identities).
namespace ProductPage {
inline constexpr int Stock = 1, Equivalents = 2, Parts = 3, Suppliers = 4, Import = 5, Taxes = 6, Statistics = 7, Lots = 8,
                     BarCodes = 10, Retentions = 11;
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
    QLabel* AstCat;  // the instance is required
    QLabel* lbPropiedades;  // "Propiedades de la instancia"
    QLabel* lbDescuento;
    // "Producto compuesto", "Maneja lotes", "Maneja seriales", each after its mark.
    std::array<RowMark*, 3> markPropiedad;
    std::array<QLabel*, 3> lbPropiedad;

    // The pages of rows.
    TaxRowPage* taxes;
    TaxRowPage* retentions;
    ProductStockPage* stock;
    ProductSuppliersPage* suppliers;
    ProductEquivalentsPage* equivalents;
    ProductPartsPage* parts;
    ProductLotsPage* lots;
    ProductBarCodesPage* barCodes;
    ProductImportPage* imports;
    QWidget* pageTaxes() const;
    QWidget* pageStock() const;
    QWidget* pageBarCodes() const;
    QWidget* pageSuppliers() const;
    QWidget* pageEquivalents() const;
    QWidget* pageParts() const;
    QWidget* pageLots() const;
    QWidget* pageRetentions() const;
    QWidget* pageImport() const;

    QWidget* pageSundecop;
    std::unique_ptr<SundecopPage> sundecop;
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

    void ckEmpaqueClick();
    void BtnAsocClick();
    void edEnter(QWidget* control) override;

protected:
    bool ConfirmDelete() override;
    QString DeleteRefusal() override;
    QString DetailRowDeleteRefusal() override;
    QString BuildSearchCondition(const QString& text) override;
    bool RejectNewCode() override;
    bool CanDeleteDetailRow() override;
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
    void RecordValuesMerged() override;
    void BuildSaveStatement() override;
    void ShowRequiredMarks(bool show) override;
    void SetDetailEditing(bool on) override;
    void RecordTakesDetailRow() override;
    void ControlExit(QWidget* control) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building and laying out the record's own pages (productrecordpages.cpp).
    void buildMainPage();
    void buildCostsPage();
    void buildUnitsPage();
    // The three prices of the costs page (first 0) or of the units page (first 3), each with its
    // margin, "%" and price with taxes, under the page's "Precio con impuestos" header.
    void addPriceRows(FieldRows& rows, QWidget* page, int first, const QString& caption, int priceTag, QLabel*& header,
                      std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& prices);
    void buildClassPage();
    void buildRowPages();
    void buildStatisticsPage();
    void layOutPages();

    RowPage* activeRowPage() const;
    RowPage* rowPageOf(const QObject* control) const;
    void openRowPages();
    // The pages of rows a record has none of are disabled outside editing.
    void enableRowPages();
    void loadInstance(int code);
    void showInstanceProperties();
    void showPages();
    // Lot-related controls follow the instance and the expiry box.
    void showLotControls();
    void clearDetailedPrices();
    void acceptImportCosting(const ImportCosting& costing);
    void composeCompositeCosts(bool fillPrices);
    // Moves the costs of every composite holding the product by its quantity there times the
    // change of each cost (per detailed unit where the composite counts those).
    void adjustComposites(const std::array<double, 3>& before, double packageBefore, const std::array<double, 3>& after,
                          double packageAfter);

    std::vector<RowPage*> rowPages_;
    std::unique_ptr<ProductPriceRules> pricing_;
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
    double loadedPackage_ = 0.0;  // "Cant. empaq." as loaded
    bool importAllowed_ = false;
    bool retentionTaxesExist_ = false;
    // The record's pages left without a field the user may see.
    std::set<QWidget*> emptyPages_;
};

// Opens the products file modally: with a code and viewOnly, that product only ("INFORMACION
// AMPLIADA"), refused with "Código no existe" when there is no such product; otherwise the whole
// file for maintenance, refused while no instance exists to classify a product under.
void ShowProductsFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
