// The products file's own pages: building the record's fields, the row pages and the tree, and
// stacking the fields the user may see.
#include "masterfiles/sqAprod.h"

#include "context/contextglobals.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "lookups/instancetree.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/productbarcodespage.h"
#include "masterfiles/productequivalentspage.h"
#include "masterfiles/productimportpage.h"
#include "masterfiles/productlotspage.h"
#include "masterfiles/productpartspage.h"
#include "masterfiles/productstockpage.h"
#include "masterfiles/productsupplierspage.h"
#include "masterfiles/requiredmark.h"
#include "masterfiles/rowmark.h"
#include "masterfiles/statisticsgrid.h"
#include "masterfiles/sundecoppage.h"
#include "masterfiles/taxrowpage.h"
#include "ui/controltag.h"
#include "ui/guardedhandler.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tresvia {

// Every field gets a tag, and layOutPages looks these tags up in FieldPermissions to decide what
// is visible.
void TfmProductos::buildMainPage()
{
    FieldRows rows(this, TabSheet1);
    lbDescrip2 = rows.label(QStringLiteral("Descripción 2"));
    edDescrip2 = rows.edit(ProductTag::Descrip2, 40, 290);
    lbDescrip3 = rows.label(QStringLiteral("Descripción 3"));
    edDescrip3 = rows.edit(ProductTag::Descrip3, 40, 290);
    lbRefere = rows.label(QStringLiteral("Referencia"));
    edRefere = rows.edit(ProductTag::Refere, 15, 130, true);
    lbMarca = rows.label(QStringLiteral("Marca"));
    edMarca = rows.edit(ProductTag::Marca, 20, 170);
    lbPedido = rows.label(QStringLiteral("Pedido"));
    edPedido = rows.numberEdit(ProductTag::Pedido, 12, 90);
    lbCompro = rows.label(QStringLiteral("Comprometido"));
    edCompro = rows.numberEdit(ProductTag::Compro, 12, 90);
    lbMinimo = rows.label(QStringLiteral("Mínimo"));
    edMinimo = rows.numberEdit(ProductTag::Minimo, 12, 90);
    lbMaximo = rows.label(QStringLiteral("Máximo"));
    edMaximo = rows.numberEdit(ProductTag::Maximo, 12, 90);
    // Captions are taken as UTF-8 so that the accented texts survive.
    const auto flag = [&](int tag, const char* caption) { return rows.check(tag, QString::fromUtf8(caption)); };
    ckImport = flag(ProductTag::EsImport, "Importado");
    ckEnser = flag(ProductTag::EsEnser, "Es un enser");
    ckBalanza = flag(ProductTag::EsPesa, "Usa balanza");
    ckOferta = flag(ProductTag::EsOferta, "Es ofertable");
    ckDecimal = flag(ProductTag::ExDecimal, "Usa decimales");
    ckExento = flag(ProductTag::EsExento, "Es exento");
    ckActivo = flag(ProductTag::Activo, "Activo");
    CkReten = flag(ProductTag::EsReten, "Tiene retención");
    ckSundecop = flag(ProductTag::EsSundecop, "Es sundecop");
    ckVence = flag(ProductTag::DEsVence, "Tiene vencimiento");
    lbTara = rows.label(QStringLiteral("Tara"));
    edTara = rows.numberEdit(ProductTag::Tara, 12, 90);
    // The fields marked as required while editing depend on "Usa balanza".
    connect(ckBalanza, &QCheckBox::clicked, this, [this] { ShowRequiredMarks(Editing); });
    connect(ckVence, &QCheckBox::clicked, this, [this] { showLotControls(); });
    // Each of these flags changes which pages are shown.
    connect(ckExento, &QCheckBox::clicked, this, [this] { showPages(); });
    connect(ckSundecop, &QCheckBox::clicked, this, [this] {
        showPages();
        // Checking "Es sundecop" also fills that page, once, through RunGuarded.
        if (ckSundecop->isChecked())
            RunGuarded([this] { sundecop->fillOnce(); });
    });
    connect(CkReten, &QCheckBox::clicked, this, [this] { showPages(); });
    connect(ckImport, &QCheckBox::clicked, this, [this] { showPages(); });
}

// The costs page passes first = 0 to addPriceRows, so its rows fill slots 0 to 2 of the shared
// margin and price-with-taxes arrays.
void TfmProductos::buildCostsPage()
{
    pageCosts = new QWidget;
    PageD->addTab(pageCosts, QStringLiteral("&Costos y Precios"));
    FieldRows rows(this, pageCosts);
    lbCostAct = rows.label(QStringLiteral("Costo actual"));
    edCostAct = rows.numberEdit(ProductTag::CostAct, 15, 110);
    lbCostPro = rows.label(QStringLiteral("Costo promedio"));
    edCostPro = rows.numberEdit(ProductTag::CostPro, 15, 110);
    lbCostAnt = rows.label(QStringLiteral("Costo anterior"));
    edCostAnt = rows.numberEdit(ProductTag::CostAnt, 15, 110);
    addPriceRows(rows, pageCosts, 0, QStringLiteral("Precio %1"), ProductTag::Precio1, lbConImpuesto, lbPrecio, edPrecio);
    lbUnidad = rows.label(QStringLiteral("Unidad venta"));
    edUnidad = rows.edit(ProductTag::Unidad, 10, 80, true);
    ckEmpaque = rows.check(ProductTag::EsEmpaque, QStringLiteral("Usa empaque"));
    lbPeso = rows.label(QStringLiteral("Peso"));
    edPeso = rows.numberEdit(ProductTag::Peso, 12, 90);
    lbVolumen = rows.label(QStringLiteral("Volumen"));
    edVolumen = rows.numberEdit(ProductTag::Volumen, 12, 90);
    lbUndVol = rows.label(QStringLiteral("Unidad volumen"));
    edUndVol = rows.edit(ProductTag::UndVol, 10, 80, true);
    lbFechaUV = rows.label(QStringLiteral("Ultima venta"));
    edFechaUV = rows.valueLabel(0, 90);
    lbFechaUC = rows.label(QStringLiteral("Ultima compra"));
    edFechaUC = rows.valueLabel(0, 90);
    // "Usa empaque" is handled by ckEmpaqueClick on every click.
    connect(ckEmpaque, &QCheckBox::clicked, this, [this] { ckEmpaqueClick(); });
}

// first = 3 puts the unit prices in slots 3 to 5, the detailed half ProductPriceRules reckons per
// unit.
void TfmProductos::buildUnitsPage()
{
    pageUnits = new QWidget;
    PageD->addTab(pageUnits, QStringLiteral("Unid&ades"));
    FieldRows rows(this, pageUnits);
    lbCantEmpaq = rows.label(QStringLiteral("Cant. empaque"));
    edCantEmpaq = rows.numberEdit(ProductTag::CantEmpaq, 12, 90);
    lbUndEmpaq = rows.label(QStringLiteral("Unidad detallada"));
    edUndEmpaq = rows.edit(ProductTag::UndEmpaq, 10, 80, true);
    addPriceRows(rows, pageUnits, 3, QStringLiteral("Precio unitario %1"), ProductTag::PrecioU, lbConImpuestoU, lbPrecioU,
                 edPrecioU);
}

// Price i gets the tag priceTag + i, and its margin and price with taxes get Margin + first + i
// and PriceWithTaxes + first + i. A caption of "Precio %1" therefore gives "Precio 1" to "Precio
// 3". The header is only created here; layOutPages places it.
void TfmProductos::addPriceRows(FieldRows& rows, QWidget* page, int first, const QString& caption, int priceTag,
                                QLabel*& header, std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& prices)
{
    header = new QLabel(QStringLiteral("Precio con impuestos "), page);
    for (int i = 0; i < 3; ++i) {
        labels[i] = rows.label(caption.arg(i + 1));
        prices[i] = rows.numberEdit(priceTag + i, 15, 110);
        edMargen[first + i] = rows.numberEdit(ProductTag::Margin + first + i, 6, 56);
        lbPorcentaje[first + i] = new QLabel(QStringLiteral("%"), page);
        edConImpuesto[first + i] = rows.numberEdit(ProductTag::PriceWithTaxes + first + i, 15, 110);
    }
}

void TfmProductos::buildClassPage()
{
    pageClass = new QWidget;
    PageD->addTab(pageClass, QStringLiteral("Clasi&ficación"));
    ArbolIns = new QTreeWidget(pageClass);
    ArbolIns->setHeaderHidden(true);
    ArbolIns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Disabled, the tree reads greyed: its nodes in the shadow colour on the window's, the
    // selected one as an inactive title.
    QPalette colours = ArbolIns->palette();
    colours.setColor(QPalette::Disabled, QPalette::Text, colours.color(QPalette::Active, QPalette::Dark));
    colours.setColor(QPalette::Disabled, QPalette::Base, colours.color(QPalette::Active, QPalette::Window));
    colours.setColor(QPalette::Disabled, QPalette::Highlight, QColor(191, 205, 219));
    colours.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::black);
    ArbolIns->setPalette(colours);

    // The tree takes what the page's tabs leave of its height; under it the properties and the
    // button.
    auto* column = new QVBoxLayout(pageClass);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addWidget(ArbolIns, 1);
    lbPropiedades = new QLabel(QStringLiteral("Propiedades de la instancia"), pageClass);
    column->addWidget(lbPropiedades);
    auto* properties = new QHBoxLayout;
    properties->setSpacing(2);
    lbDescuento = new QLabel(pageClass);
    properties->addWidget(lbDescuento);
    properties->addSpacing(10);
    // The three property marks and their captions are built in this fixed order, paired by index.
    const char* captions[] = {"Producto compuesto", "Maneja lotes", "Maneja seriales"};
    for (int i = 0; i < 3; ++i) {
        markPropiedad[i] = new RowMark(pageClass);
        lbPropiedad[i] = new QLabel(QString::fromUtf8(captions[i]), pageClass);
        properties->addWidget(markPropiedad[i]);
        properties->addWidget(lbPropiedad[i]);
        properties->addSpacing(10);
    }
    properties->addStretch(1);
    column->addLayout(properties);
    auto* buttons = new QHBoxLayout;
    BtnAsoc = new QPushButton(QStringLiteral("Asigna instancia"), pageClass);
    BtnAsoc->setFixedSize(130, 25);
    buttons->addWidget(BtnAsoc);
    AstCat = new RequiredMark(pageClass);
    AstCat->setToolTip(QStringLiteral("Campo obligatorio"));
    buttons->addWidget(AstCat, 0, Qt::AlignTop);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The required mark starts hidden.
    AstCat->hide();
    // The button and a double-click on a node both run BtnAsocClick.
    connect(BtnAsoc, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnAsocClick(); }); });
    connect(ArbolIns, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { BtnAsocClick(); }); });
    // The form's event filter receives the tree's events.
    ArbolIns->installEventFilter(this);
}

void TfmProductos::buildRowPages()
{
    // Taxes and retentions share one table, key and view; only their setups differ.
    const TaxRows where{QStringLiteral("SATAXPRD"), QStringLiteral("CodProd"), QStringLiteral("VW_ADM_TAXINVENT")};
    stock = new ProductStockPage(*this);
    TaxRowPage::Setup taxSetup;
    taxSetup.pageTag = ProductPage::Taxes;
    taxSetup.caption = QStringLiteral("Imp&uestos");
    taxSetup.codeTag = ProductTag::TaxCode;
    taxSetup.amountTag = ProductTag::TaxAmount;
    taxSetup.columns = {{QStringLiteral("CodTaxs"), QStringLiteral("Impuesto"), 54, ColumnKind::Text},
                        {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 238, ColumnKind::Text},
                        {QStringLiteral("Monto"), QStringLiteral("Monto"), 120, ColumnKind::Amount}};
    // Retentions have no amount tag and set withholdings, while taxes set fixedAmountFromTax.
    taxSetup.fixedAmountFromTax = true;
    taxes = new TaxRowPage(*this, where, taxSetup);
    barCodes = new ProductBarCodesPage(*this);
    suppliers = new ProductSuppliersPage(*this);
    equivalents = new ProductEquivalentsPage(*this);
    // The lambda reads composite_ on each call, so the parts page follows the record now on
    // screen.
    parts = new ProductPartsPage(*this, [this] { return composite_; });
    // The lots page asks for lots_, "Usa empaque" and "Tiene vencimiento" each time it needs them.
    lots = new ProductLotsPage(*this, {[this] { return lots_; }, [this] { return ckEmpaque->isChecked(); },
                                       [this] { return ckVence->isChecked(); }});
    TaxRowPage::Setup retentionSetup;
    retentionSetup.pageTag = ProductPage::Retentions;
    retentionSetup.caption = QStringLiteral("Retencio&nes");
    retentionSetup.withholdings = true;
    retentionSetup.codeTag = ProductTag::RetentionCode;
    retentionSetup.columns = {{QStringLiteral("CodTaxs"), QStringLiteral("Retención"), 73, ColumnKind::Text},
                              {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 340, ColumnKind::Text}};
    retentions = new TaxRowPage(*this, where, retentionSetup);
    // A costing accepted on the import page comes back through acceptImportCosting.
    imports = new ProductImportPage(*this, [this](const ImportCosting& costing) { acceptImportCosting(costing); });
    // Only the pages listed here have their grid's row change wired to DetailDataChange and their
    // double-click wired to DetailGridDblClick.
    rowPages_ = {stock, taxes, barCodes, suppliers, equivalents, parts, lots, retentions, imports};
    for (RowPage* page : rowPages_) {
        page->grid()->currentRowChanged = [this] { RunGuarded([this] { DetailDataChange(); }); };
        connect(page->grid(), &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DetailGridDblClick(); }); });
    }
}

void TfmProductos::buildStatisticsPage()
{
    pageStatistics = new QWidget;
    PageD->addTab(pageStatistics, QStringLiteral("&Estadística"));
    // Count columns are 70 wide and amount columns 110.
    const auto count = [](const char* field, const char* title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 70, ColumnKind::Number};
    };
    const auto amount = [](const char* field, const char* title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 110, ColumnKind::Amount};
    };
    ESGrid = new StatisticsGrid({{QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 77, ColumnKind::Text},
                                 count("CntInicial", "Ex.Inicial"), amount("ExInicial", "Costo Ex. Inicial"),
                                 count("CntVentas", "Cant/vent"), amount("MtoVentas", "Monto Ventas"),
                                 amount("Costo", "Costo ventas"), amount("Utilidad", "Utilidad"),
                                 count("CntCompra", "Cant/compra"), amount("MtoCompra", "Monto Compra"),
                                 count("CntCargos", "Cant/cargos"), amount("MtoCargos", "Monto Cargos"),
                                 count("CntDescarg", "Cant/descargo"), amount("MtoDescarg", "Monto descargo"),
                                 count("EXFINAL", "Ex. final"), amount("COSTOFINAL", "Costo ex. final")},
                                pageStatistics);
    // The grid is sized from PageD's size at the time it is built.
    ESGrid->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 36);
    // The grid reads as greyed whenever the form is not editing.
    ESGrid->greyed = [this] { return !Editing; };
}

void TfmProductos::layOutPages()
{
    // The empty-page checks below take an unchanged top (4) to mean no row was shown, so they
    // depend on top advancing only past rows that are shown.
    int top = 4;
    PlaceFieldRow(lbDescrip2, edDescrip2, top);
    PlaceFieldRow(lbDescrip3, edDescrip3, top);
    PlaceFieldRow(lbRefere, edRefere, top);
    PlaceFieldRow(lbMarca, edMarca, top);
    // Two numbers to a line where both are shown.
    const auto pair = [&](QLabel* firstLabel, QLineEdit* first, QLabel* secondLabel, QLineEdit* second, int secondLeft) {
        const int lineTop = top;
        PlaceFieldRow(firstLabel, first, top);
        // When the first field is hidden, the second takes a line of its own in the usual place.
        if (first->isHidden()) {
            PlaceFieldRow(secondLabel, second, top);
            return;
        }
        // A copy of top is passed, so the line is counted once. The second pair is then moved onto
        // the first's line, with its label at secondLeft and its edit at x 300.
        int sameLine = lineTop;
        PlaceFieldRow(secondLabel, second, sameLine);
        secondLabel->move(secondLeft, lineTop + 3);
        secondLabel->adjustSize();
        second->move(300, lineTop);
    };
    pair(lbPedido, edPedido, lbCompro, edCompro, 216);
    pair(lbMinimo, edMinimo, lbMaximo, edMaximo, 222);
    top += 4;
    // The flags in two columns; "Tara" on the line of "Usa balanza".
    const std::array<QCheckBox*, 10> flags{ckActivo, ckImport,  ckEnser, ckBalanza, ckOferta,
                                           ckDecimal, ckExento, CkReten, ckSundecop, ckVence};
    int column = 0;
    int flagTop = top;
    for (QCheckBox* box : flags) {
        // The retention flag also needs retention taxes to exist.
        const bool shown = FieldPermissions.visible[tagOf(box)] > 0 && (box != CkReten || retentionTaxesExist_);
        box->setVisible(shown);
        if (!shown)
            continue;
        // Only shown flags take a slot, so no gap is left. If "Importado" is hidden, "Es un enser"
        // moves up beside "Activo". flagTop advances after each second column.
        box->move(column == 0 ? FieldRows::CaptionLeft : 180, flagTop);
        box->adjustSize();
        if (column == 1)
            flagTop += 22;
        column = 1 - column;
    }
    // "Tara" is shown with "Usa balanza" and placed 120 to the right of it.
    lbTara->setVisible(ckBalanza->isVisible());
    edTara->setVisible(ckBalanza->isVisible());
    lbTara->move(ckBalanza->x() + 120, ckBalanza->y() + 2);
    lbTara->adjustSize();
    edTara->move(lbTara->geometry().right() + 6, ckBalanza->y() - 1);

    // Costs and prices: each price with its margin, "%" and price with taxes on its line. A
    // page left without a field the user may see is not shown.
    emptyPages_.clear();
    const auto endPage = [&](QWidget* page, bool empty) {
        if (empty)
            emptyPages_.insert(page);
    };
    top = 4;
    PlaceFieldRow(lbCostAct, edCostAct, top);
    PlaceFieldRow(lbCostPro, edCostPro, top);
    PlaceFieldRow(lbCostAnt, edCostAnt, top);
    const auto prices = [&](QLabel* heading, std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& edits, int first) {
        // 18 is kept for the heading. Each margin, "%" and price with taxes is shown only with its
        // price and is placed to its right.
        const int headingTop = top;
        top += 18;
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            PlaceFieldRow(labels[i], edits[i], top);
            const bool shown = !edits[i]->isHidden();
            any = any || shown;
            QLineEdit* margin = edMargen[first + i];
            margin->setVisible(shown);
            lbPorcentaje[first + i]->setVisible(shown);
            edConImpuesto[first + i]->setVisible(shown);
            margin->move(edits[i]->geometry().right() + 6, edits[i]->y());
            lbPorcentaje[first + i]->setGeometry(margin->geometry().right() + 3, margin->y() + 3, 12, 16);
            edConImpuesto[first + i]->move(lbPorcentaje[first + i]->geometry().right() + 6, margin->y());
        }
        heading->setVisible(any);
        heading->adjustSize();
        // The heading sits above the first row's price-with-taxes box.
        heading->move(edConImpuesto[first]->x(), headingTop);
        if (!any)
            top = headingTop;
    };
    prices(lbConImpuesto, lbPrecio, edPrecio, 0);
    PlaceFieldRow(lbUnidad, edUnidad, top);
    // "Usa empaque" is not a row and does not move top, so the emptiness check tests it on its
    // own.
    ckEmpaque->setVisible(FieldPermissions.visible[ProductTag::EsEmpaque] > 0);
    ckEmpaque->move(edUnidad->geometry().right() + 16, edUnidad->y());
    PlaceFieldRow(lbPeso, edPeso, top);
    PlaceFieldRow(lbVolumen, edVolumen, top);
    PlaceFieldRow(lbUndVol, edUndVol, top);
    PlaceFieldRow(lbFechaUV, edFechaUV, top);
    PlaceFieldRow(lbFechaUC, edFechaUC, top);
    endPage(pageCosts, top == 4 && ckEmpaque->isHidden());

    top = 4;
    PlaceFieldRow(lbCantEmpaq, edCantEmpaq, top);
    PlaceFieldRow(lbUndEmpaq, edUndEmpaq, top);
    // This gap is always added, so a units page with nothing shown ends at 4 + 4 = 8.
    top += 4;
    prices(lbConImpuestoU, lbPrecioU, edPrecioU, 3);
    endPage(pageUnits, top == 8);

    // A false result from the Sundecop page's own layOut marks that page as empty.
    endPage(pageSundecop, !sundecop->layOut());
}

}  // namespace tresvia
