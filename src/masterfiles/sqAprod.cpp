#include "masterfiles/sqAprod.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/parameterstore.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/instancetree.h"
#include "lookups/sqInfProd.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/productbarcodespage.h"
#include "masterfiles/productequivalentspage.h"
#include "masterfiles/productimportpage.h"
#include "masterfiles/productlotspage.h"
#include "masterfiles/productpartspage.h"
#include "masterfiles/productpricing.h"
#include "masterfiles/productstockpage.h"
#include "masterfiles/productsupplierspage.h"
#include "masterfiles/rowmark.h"
#include "masterfiles/statisticsgrid.h"
#include "masterfiles/sundecoppage.h"
#include "masterfiles/taxrowpage.h"
#include "ui/controltag.h"
#include "ui/focusframes.h"
#include "ui/guardedhandler.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tresvia {
namespace {

const QString kTable = QStringLiteral("SAPROD");
const QString kKey = QStringLiteral("CodProd");

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

QString keyCondition(const QString& code)
{
    return SqlCondition({kKey}, {TypedValue::text(code)});
}

QString dayText(ErpDateTime date)
{
    return date.isZero() ? QString() : date.date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TfmProductos::TfmProductos(const QString& code, bool viewOnly, QWidget* parent) : TfmArchiv(parent)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de productos"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE PRODUCTOS"));
    SetFormSize(1100, 600, 22);
    Edit1->setMaxLength(15);
    Edit2->setMaxLength(40);
    PageD->setTabText(0, QStringLiteral("&Datos principales "));

    buildMainPage();
    buildCostsPage();
    buildUnitsPage();
    pricing_ = std::make_unique<ProductPriceRules>(
        ProductPriceRules::Boxes{edCostAct, edCostPro, edCostAnt, edCantEmpaq,
                                 {edPrecio[0], edPrecio[1], edPrecio[2], edPrecioU[0], edPrecioU[1], edPrecioU[2]}, edMargen,
                                 edConImpuesto},
        [this] { return Edit1->text(); });
    buildRowPages();
    buildStatisticsPage();
    pageImage = new PicturePage(this, QStringLiteral("SAIPRD"), kKey, PageD->size());
    PageD->addTab(pageImage, QStringLiteral("&Imagen "));
    buildClassPage();
    pageSundecop = new QWidget;
    PageD->addTab(pageSundecop, QStringLiteral("Sundeco&p"));
    sundecop = std::make_unique<SundecopPage>(*this, pageSundecop);
    BtnImportar = new QPushButton(QStringLiteral("Importar"), pnData);
    BtnImportar->setGeometry(OkBtn->x() - 94, OkBtn->y(), 88, OkBtn->height());
    BtnImportar->hide();
    connect(BtnImportar, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnImpClick(); }); });

    FormCreate();
    PageD->setTabVisible(PageD->indexOf(pageStock()), FieldPermissions.visible[ProductTag::StockPage] > 0);
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
    suppliers->setCostShown(FieldPermissions.visible[ProductTag::CostAct] > 0);
}

// The row pages go before the pages they sit on, which tell of their going.
TfmProductos::~TfmProductos()
{
    PageD->blockSignals(true);
    for (RowPage* page : rowPages_)
        delete page;
}

QWidget* TfmProductos::pageTaxes() const { return taxes->page(); }
QWidget* TfmProductos::pageStock() const { return stock->page(); }
QWidget* TfmProductos::pageBarCodes() const { return barCodes->page(); }
QWidget* TfmProductos::pageSuppliers() const { return suppliers->page(); }
QWidget* TfmProductos::pageEquivalents() const { return equivalents->page(); }
QWidget* TfmProductos::pageParts() const { return parts->page(); }
QWidget* TfmProductos::pageLots() const { return lots->page(); }
QWidget* TfmProductos::pageRetentions() const { return retentions->page(); }
QWidget* TfmProductos::pageImport() const { return imports->page(); }

RowPage* TfmProductos::activeRowPage() const
{
    for (RowPage* page : rowPages_)
        if (page->page() == PageD->currentWidget())
            return page;
    return nullptr;
}

RowPage* TfmProductos::rowPageOf(const QObject* control) const
{
    for (RowPage* page : rowPages_)
        if (page->owns(control))
            return page;
    return nullptr;
}

// ------------------------------------------------------------------ table and preparation

void TfmProductos::SetupGrid()
{
    TableName = kTable;
    KeyField = kKey;
    ClassField = QStringLiteral("Refere");
    ClassCaption = QStringLiteral("Referencia");
    ClassTabCaption = QStringLiteral("&Referencia");
    DeleteParameter = 24;
    // A new product, by "Agregar" or the Insert key, needs authorization 3 of module 901.
    NewParameter = 3;
    GridPages = {1, 2, 3, 4, 5, 6, 8, 10, 11};
    instancePages_.forget();
    TfmArchiv::SetupGrid();
    ListColumns[0].width = 90;
    DBGrid->setColumns(ListColumns);
    SelectList += QStringLiteral(",Descrip2,Descrip3");
}

void TfmProductos::BeforeShow()
{
    ShowFileTitle();
    AddFocusFrame(this, lbConImpuesto);
    AddFocusFrame(this, lbConImpuestoU);

    Query rows(fmDataM().SrvConnection);
    OpenQuery(rows, QStringLiteral("SELECT * FROM SAINSTA WHERE TipoIns=0 ORDER BY CODALTE, DESCRIP "));
    FillInstanceTree(ArbolIns, rows);
    CloseQuery(rows);
    suppliers->setSuppliersExist(TableHasRows(QStringLiteral("SAPROV"), {QStringLiteral("CodProv")}));
    stock->setWarehousesExist(TableHasRows(QStringLiteral("SADEPO"), {QStringLiteral("CodUbic")}));
    taxes->setTaxesExist(RecordExists(QStringLiteral("SATAXES"), {QStringLiteral("EsReten")}, {TypedValue::integer(0)}));
    retentionTaxesExist_ = RecordExists(QStringLiteral("SATAXES"), {QStringLiteral("EsReten")}, {TypedValue::integer(1)});
    retentions->setTaxesExist(retentionTaxesExist_);
    // Whether import costings are kept (parameter 15 of module 901), for the user signed in.
    importAllowed_ = ReadParameterFlags(contextGlobals().currentUserCode, 901, 15).enabled;
    layOutPages();
}

// ------------------------------------------------------------------ showing a record

void TfmProductos::ClearExtra()
{
    for (QCheckBox* box : {ckImport, ckEnser, ckBalanza, ckOferta, ckDecimal, ckExento, CkReten, ckSundecop, ckVence, ckEmpaque})
        box->setChecked(false);
    ckActivo->setChecked(true);
    for (QLineEdit* edit : {edPedido, edCompro, edMinimo, edMaximo, edTara, edCostAct, edCostPro, edCostAnt, edPeso, edVolumen,
                            edCantEmpaq})
        edit->setText(QStringLiteral("0"));
    for (int i = 0; i < 3; ++i) {
        edPrecio[i]->setText(PriceText(0));
        edPrecioU[i]->setText(PriceText(0));
    }
    for (int i = 0; i < 6; ++i)
        edMargen[i]->setText(FormatAmount(0));
    for (int i = 0; i < 3; ++i) {
        edConImpuesto[i]->setText(edPrecio[i]->text());
        edConImpuesto[3 + i]->setText(edPrecioU[i]->text());
    }
    edFechaUV->clear();
    edFechaUC->clear();
    sundecop->clear();
    instance_ = 0;
    composite_ = serials_ = commission_ = lots_ = published_ = false;
    instanceDiscount_ = 0;
    loadedCosts_ = {};
    loadedPackage_ = 0.0;
    if (ArbolIns->currentItem() != nullptr)
        ArbolIns->setCurrentItem(nullptr);
    showInstanceProperties();
    for (RowPage* page : rowPages_)
        page->close();
    ESGrid->close();
    pageImage->clear();
    lots->buildColumns();
    showLotControls();
    stock->clearTotals();
}

void TfmProductos::ShowRecord(Query& data, bool keepCode)
{
    // The pages of the record's instance, before the base loads the record's values into them.
    instancePages_.show(data.isOpen() && !data.eof() ? FieldInteger(data, QStringLiteral("CodInst")) : 0);
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof()) {
        showPages();
        enableRowPages();
        return;
    }
    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return FieldNumber(data, QString::fromLatin1(column)); };
    const auto flag = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)) > 0; };

    loadInstance(FieldInteger(data, QStringLiteral("CodInst")));
    published_ = text("EdoABP").contains(QLatin1Char('B'));

    edDescrip2->setText(text("Descrip2"));
    edDescrip3->setText(text("Descrip3"));
    edRefere->setText(text("Refere"));
    edMarca->setText(text("Marca"));
    edPedido->setText(FormatCompact(number("Pedido")));
    edCompro->setText(FormatCompact(number("Compro")));
    edMinimo->setText(FormatCompact(number("Minimo")));
    edMaximo->setText(FormatCompact(number("Maximo")));
    ckImport->setChecked(flag("EsImport"));
    ckEnser->setChecked(flag("EsEnser"));
    ckBalanza->setChecked(flag("EsPesa"));
    ckOferta->setChecked(flag("EsOferta"));
    ckDecimal->setChecked(flag("ExDecimal"));
    ckExento->setChecked(flag("EsExento"));
    ckActivo->setChecked(flag("Activo"));
    CkReten->setChecked(flag("EsReten"));
    ckSundecop->setChecked(flag("EsSundecop"));
    ckVence->setChecked(flag("DEsVence"));
    edTara->setText(FormatCompact(number("Tara")));
    loadedCosts_ = {number("CostAct"), number("CostPro"), number("CostAnt")};
    loadedPackage_ = number("CantEmpaq");
    edCostAct->setText(CostText(loadedCosts_[0]));
    edCostPro->setText(CostText(loadedCosts_[1]));
    edCostAnt->setText(CostText(loadedCosts_[2]));
    // A negative price is no price: the product sells at its cost.
    const auto price = [&](const QString& column) {
        const double value = FieldNumber(data, column);
        return value < 0 ? loadedCosts_[0] : value;
    };
    for (int i = 0; i < 3; ++i) {
        edPrecio[i]->setText(PriceText(price(QStringLiteral("Precio%1").arg(i + 1))));
        edPrecioU[i]->setText(PriceText(price(i == 0 ? QStringLiteral("PrecioU") : QStringLiteral("PrecioU%1").arg(i + 1))));
    }
    edUnidad->setText(text("Unidad"));
    ckEmpaque->setChecked(flag("EsEmpaque"));
    edPeso->setText(FormatCompact(number("Peso")));
    edVolumen->setText(FormatCompact(number("Volumen")));
    edUndVol->setText(text("UndVol"));
    edFechaUV->setText(dayText(FieldDate(data, QStringLiteral("FechaUV"))));
    edFechaUC->setText(dayText(FieldDate(data, QStringLiteral("FechaUC"))));
    edCantEmpaq->setText(FormatCompact(number("CantEmpaq")));
    edUndEmpaq->setText(text("UndEmpaq"));
    sundecop->load(data, ckSundecop->isChecked());

    stock->setProduct({CurrentCode, serials_, lots_, ckVence->isChecked(), number("ExistenCon")});
    if (lots_)
        lots->buildColumns();
    openRowPages();
    if (composite_)
        composeCompositeCosts(false);
    pageImage->load();
    ESGrid->open(QStringLiteral("SAEPRD"), kKey, CurrentCode, StatisticsFirstPeriod(),
                 {QStringLiteral("CntInicial"), QStringLiteral("ExInicial"), QStringLiteral("CntCompra"), QStringLiteral("MtoCompra"),
                  QStringLiteral("CntVentas"), QStringLiteral("MtoVentas"), QStringLiteral("Costo"),
                  QStringLiteral("(MtoVentas-Costo) As Utilidad"), QStringLiteral("CntCargos"), QStringLiteral("MtoCargos"),
                  QStringLiteral("CntDescarg"), QStringLiteral("MtoDescarg"), QStringLiteral("ExFinal"), QStringLiteral("CostoFinal")});
    if (!ckEmpaque->isChecked())
        clearDetailedPrices();
    showPages();
    showLotControls();
    pricing_->MarginsFromPrices();
    showInstanceProperties();
    stock->showDetailButton();
    enableRowPages();
}

void TfmProductos::RecordValuesMerged()
{
    pricing_->MarginsFromPrices();
}

void TfmProductos::openRowPages()
{
    for (RowPage* page : rowPages_)
        page->open(CurrentCode);
}

void TfmProductos::enableRowPages()
{
    // Outside editing a page of rows with no rows has nothing to show; taxes, withholdings and
    // equivalents stay open to be looked at.
    for (RowPage* page : rowPages_) {
        if (page == taxes || page == retentions || page == equivalents)
            continue;
        PageD->setTabEnabled(PageD->indexOf(page->page()), Editing || page->hasRows());
    }
}

void TfmProductos::loadInstance(int code)
{
    instance_ = code;
    QVariant values;
    LookupValues(QStringLiteral("SAINSTA"), {QStringLiteral("CodInst")}, {TypedValue::integer(code)},
                 {QStringLiteral("DEsComp"), QStringLiteral("DEsSeri"), QStringLiteral("DEsComi"), QStringLiteral("DEsLote"),
                  QStringLiteral("Descto")},
                 values);
    const QVariantList flags = values.toList();
    const auto set = [&](int index) { return flags.size() > index && flags.at(index).toDouble() > 0; };
    composite_ = set(0);
    serials_ = set(1);
    commission_ = set(2);
    lots_ = set(3);
    instanceDiscount_ = flags.size() > 4 ? flags.at(4).toDouble() : 0.0;
    QTreeWidgetItem* selected = nullptr;
    for (QTreeWidgetItemIterator it(ArbolIns); *it != nullptr; ++it) {
        const bool own = instanceOf(*it) == code;
        QFont font = (*it)->font(0);
        font.setBold(own);
        (*it)->setFont(0, font);
        if (own)
            selected = *it;
    }
    ArbolIns->setCurrentItem(selected);
}

void TfmProductos::showInstanceProperties()
{
    // Left to right: the discount, then each property that applies after its mark.
    const bool discount = instanceDiscount_ > 0;
    lbDescuento->setVisible(discount);
    lbDescuento->setText(FormatRounded2(instanceDiscount_) + QStringLiteral("% Descuento"));
    const std::array<bool, 3> applies{composite_, lots_, serials_};
    for (int i = 0; i < 3; ++i) {
        markPropiedad[i]->setVisible(applies[i]);
        lbPropiedad[i]->setVisible(applies[i]);
    }
    lbPropiedades->setVisible(discount || composite_ || lots_ || serials_);
}

void TfmProductos::showPages()
{
    const auto show = [&](QWidget* page, bool visible) {
        PageD->setTabVisible(PageD->indexOf(page), visible && !emptyPages_.contains(page));
    };
    show(pageStock(), !composite_ && FieldPermissions.visible[ProductTag::StockPage] > 0);
    show(pageSuppliers(), !composite_);
    show(pageEquivalents(), !composite_);
    show(pageParts(), composite_);
    show(pageLots(), lots_);
    show(pageRetentions(), CkReten->isChecked());
    show(pageImport(), ckImport->isChecked() && importAllowed_);
    show(pageTaxes(), !ckExento->isChecked());
    show(pageSundecop, ckSundecop->isChecked());
    show(pageUnits, ckEmpaque->isChecked());
    show(pageCosts, true);
}

void TfmProductos::showLotControls()
{
    // Expiry is a matter of lots.
    ckVence->setVisible(lots_ && FieldPermissions.visible[ProductTag::DEsVence] > 0);
    if (lots_)
        lots->showDetailedPrice(ckEmpaque->isChecked());
}

// ------------------------------------------------------------------ editing rules

void TfmProductos::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    const auto editable = [&](QWidget* control) { return show && fieldEditable(tagOf(control)); };
    const bool packaged = ckEmpaque->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(Edit2), static_cast<QWidget*>(edDescrip2),
                             static_cast<QWidget*>(edDescrip3), static_cast<QWidget*>(edMarca)})
        control->setEnabled(editable(control) && !published_);
    edTara->setEnabled(editable(edTara) && !published_ && ckBalanza->isChecked());
    ckVence->setEnabled(editable(ckVence) && lots_);
    ckBalanza->setEnabled(editable(ckBalanza) && !lots_);
    for (QLineEdit* cost : {edCostAct, edCostPro, edCostAnt})
        cost->setEnabled(editable(cost) && !composite_);
    edUndEmpaq->setEnabled(editable(edUndEmpaq) && packaged);
    edCantEmpaq->setEnabled(editable(edCantEmpaq) && packaged);
    const std::array<QLineEdit*, 6> allPrices{edPrecio[0], edPrecio[1], edPrecio[2], edPrecioU[0], edPrecioU[1], edPrecioU[2]};
    for (int i = 0; i < 6; ++i) {
        const bool on = editable(allPrices[i]) && !lots_ && (i < 3 || packaged);
        allPrices[i]->setEnabled(on);
        edMargen[i]->setEnabled(on);
        edConImpuesto[i]->setEnabled(on);
    }
    ckEmpaque->setEnabled(editable(ckEmpaque));
    BtnImportar->setVisible(show && Inserting);
    pageImage->showEditing(show, !published_);
    PageD->setTabEnabled(PageD->indexOf(pageImage), !show || !published_);
    PageD->setTabEnabled(PageD->indexOf(pageClass), true);
    AstCat->setVisible(show);
    BtnAsoc->setEnabled(show && !published_);
    ArbolIns->setEnabled(show);
    enableRowPages();
    // The boxes of a row are edited only with the row.
    for (RowPage* page : rowPages_)
        page->enable(show && DetailEditing && page == activeRowPage(), DetailAdding);
}

void TfmProductos::ckEmpaqueClick()
{
    const bool packaged = ckEmpaque->isChecked();
    PageD->setTabVisible(PageD->indexOf(pageUnits), packaged && !emptyPages_.contains(pageUnits));
    if (!packaged)
        clearDetailedPrices();
    showLotControls();
    if (Editing)
        ShowRequiredMarks(true);
}

void TfmProductos::clearDetailedPrices()
{
    edUndEmpaq->clear();
    edCantEmpaq->setText(QStringLiteral("0"));
    for (int i = 0; i < 3; ++i) {
        edPrecioU[i]->setText(FormatRounded2(0));
        edMargen[3 + i]->setText(FormatRounded2(0));
        edConImpuesto[3 + i]->setText(FormatRounded2(0));
    }
}

void TfmProductos::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    if (RowPage* page = rowPageOf(control))
        page->enter(control);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        pricing_->enter(edit, EnterNumber);
}

void TfmProductos::ControlExit(QWidget* control)
{
    if (RowPage* page = rowPageOf(control)) {
        page->leave(control);
        ObligChange();
    } else if (auto* edit = qobject_cast<QLineEdit*>(control);
               edit != nullptr && !pricing_->leave(edit, EnterNumber) && TypedLength(edit) != edit->maxLength()) {
        // The record's other numbers.
        edit->setText(FormatCompact(ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)))));
    }
    TfmArchiv::ControlExit(control);
}

// ------------------------------------------------------------------ saving and deleting

void TfmProductos::BuildSaveStatement()
{
    TfmArchiv::BuildSaveStatement();
    const auto number = [](QLineEdit* edit) { return TypedValue::number(ReadNumber(edit->text())); };
    const auto flag = [](QCheckBox* box) { return TypedValue::boolean(box->isChecked()); };
    AddColumns({QStringLiteral("Descrip2"), QStringLiteral("Descrip3"), QStringLiteral("Refere"), QStringLiteral("Marca"),
                QStringLiteral("Unidad"), QStringLiteral("UndVol"), QStringLiteral("UndEmpaq"), QStringLiteral("CPE"),
                QStringLiteral("MPPS")},
               {TypedValue::text(edDescrip2->text()), TypedValue::text(edDescrip3->text()), TypedValue::text(edRefere->text()),
                TypedValue::text(edMarca->text()), TypedValue::text(edUnidad->text()), TypedValue::text(edUndVol->text()),
                TypedValue::text(edUndEmpaq->text()), TypedValue::text(sundecop->edCPE->text()),
                TypedValue::text(sundecop->edMPPS->text())});
    AddColumns({QStringLiteral("Pedido"), QStringLiteral("Compro"), QStringLiteral("Minimo"), QStringLiteral("Maximo"),
                QStringLiteral("Tara"), QStringLiteral("CostAct"), QStringLiteral("CostPro"), QStringLiteral("CostAnt"),
                QStringLiteral("Peso"), QStringLiteral("Volumen"), QStringLiteral("CantEmpaq")},
               {number(edPedido), number(edCompro), number(edMinimo), number(edMaximo), number(edTara), number(edCostAct),
                number(edCostPro), number(edCostAnt), number(edPeso), number(edVolumen), number(edCantEmpaq)});
    QStringList priceColumns;
    TypedValues prices;
    for (int i = 0; i < 3; ++i) {
        priceColumns << QStringLiteral("Precio") + QString::number(i + 1)
                     << (i == 0 ? QStringLiteral("PrecioU") : QStringLiteral("PrecioU") + QString::number(i + 1));
        prices.push_back(number(edPrecio[i]));
        prices.push_back(number(edPrecioU[i]));
    }
    AddColumns(priceColumns, prices);
    AddColumns({QStringLiteral("EsImport"), QStringLiteral("EsEnser"), QStringLiteral("EsPesa"), QStringLiteral("EsOferta"),
                QStringLiteral("ExDecimal"), QStringLiteral("EsExento"), QStringLiteral("Activo"), QStringLiteral("EsReten"),
                QStringLiteral("EsSundecop"), QStringLiteral("EsEmpaque"), QStringLiteral("DEsVence")},
               {flag(ckImport), flag(ckEnser), flag(ckBalanza), flag(ckOferta), flag(ckDecimal), flag(ckExento), flag(ckActivo),
                flag(CkReten), flag(ckSundecop), flag(ckEmpaque), TypedValue::boolean(lots_ && ckVence->isChecked())});
    // Lists never filled (the box was not ticked on this record) keep the stored codes.
    TypedValues codes;
    for (int code : sundecop->codes())
        codes.push_back(TypedValue::integer(code));
    AddColumns(SundecopPage::Columns(), codes);
    AddColumns({QStringLiteral("CodInst"), QStringLiteral("DEsComp"), QStringLiteral("DEsSeri"), QStringLiteral("DEsComi"),
                QStringLiteral("DEsLote")},
               {TypedValue::integer(instance_), TypedValue::boolean(composite_), TypedValue::boolean(serials_),
                TypedValue::boolean(commission_), TypedValue::boolean(lots_)});
}

void TfmProductos::AfterSave()
{
    const WaitCursor wait;
    const QString code = Edit1->text().trimmed();
    pageImage->save();
    SaveRecordTaxes({QStringLiteral("SATAXPRD"), kKey, QStringLiteral("VW_ADM_TAXINVENT")}, code, ckExento->isChecked());
    if (!RecordExists(QStringLiteral("SACODBAR"), {kKey}, {TypedValue::text(code)}))
        ExecuteCommand(SqlInsertIfMissing(QStringLiteral("SACODBAR"), {kKey, QStringLiteral("CodAlte")},
                                          {TypedValue::text(code), TypedValue::text(code)}));
    // The composites holding the product follow its new costs, an import costing's included.
    const std::array<double, 3> now{ReadNumber(edCostAct->text()), ReadNumber(edCostPro->text()), ReadNumber(edCostAnt->text())};
    // The loaded costs stay those stored until the save is committed: the list shows the saved
    // product again then, and a save that is undone adjusts the composites once more next time.
    adjustComposites(loadedCosts_, loadedPackage_, now, ReadNumber(edCantEmpaq->text()));
}

void TfmProductos::adjustComposites(const std::array<double, 3>& before, double packageBefore, const std::array<double, 3>& after,
                                    double packageAfter)
{
    const auto literal = [](double value) { return SqlLiteral(TypedValue::number(value)); };
    const auto perUnit = [](double cost, double package) { return package > 0 ? cost / package : cost; };
    const char* columns[] = {"COSTACT", "COSTPRO", "COSTANT"};
    QStringList moves;
    for (int i = 0; i < 3; ++i) {
        const QString column = QStringLiteral("SAPROD.") + QLatin1String(columns[i]);
        moves << column + QLatin1Char('=') + column + QStringLiteral("+SAPART.CANTIDAD*(CASE WHEN SAPART.ESUNID>0 THEN ") +
                     literal(perUnit(after[i], packageAfter) - perUnit(before[i], packageBefore)) + QStringLiteral(" ELSE ") +
                     literal(after[i] - before[i]) + QStringLiteral(" END)");
    }
    ExecuteCommand(QStringLiteral("UPDATE SAPROD SET ") + moves.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM SAPART WHERE SAPART.CODPROD=SAPROD.CODPROD AND SAPART.CODALTE=") +
                   quoted(Edit1->text().trimmed()));
}

bool TfmProductos::ConfirmDelete()
{
    const Query& row = FTable();
    const QString refusal = ProductDeleteRefusal(FieldNumber(row, QStringLiteral("Existen")),
                                                 FieldNumber(row, QStringLiteral("ExUnidad")), FieldText(row, QStringLiteral("EdoABP")));
    if (!refusal.isEmpty()) {
        ShowLibraryMessage(refusal);
        return false;
    }
    return TfmArchiv::ConfirmDelete();
}

QString TfmProductos::DeleteRefusal()
{
    // Stock received since the list was read counts as well.
    const std::unique_ptr<Query> stored = lockedRecord(QStringLiteral("Existen, ExUnidad, EdoABP"));
    return ProductDeleteRefusal(FieldNumber(*stored, QStringLiteral("Existen")), FieldNumber(*stored, QStringLiteral("ExUnidad")),
                                FieldText(*stored, QStringLiteral("EdoABP")));
}

void TfmProductos::DeleteRelated()
{
    const WaitCursor wait;
    const QString code = CurrentCode;
    // The composites lose what the part brought them.
    adjustComposites(loadedCosts_, loadedPackage_, {}, loadedPackage_);
    const QString condition = keyCondition(code);
    for (const char* table : {"SACODBAR", "SAPRIM", "SAIPRD", "SAEPRD"})
        ExecuteCommand(SqlDelete(QString::fromLatin1(table), condition));
    ExecuteCommand(SqlDelete(QStringLiteral("SAEQUI"), condition + QStringLiteral(" Or (") + QStringLiteral("CodAlte") +
                                                           QLatin1Char('=') + quoted(code) + QLatin1Char(')')));
    for (const char* table : {"SAPART", "SAEXIS", "SAPVPR", "SASERI", "SALOTE", "SATAXPRD"})
        ExecuteCommand(SqlDelete(QString::fromLatin1(table), condition));
}

bool TfmProductos::RejectNewCode()
{
    const QString code = quoted(Edit1->text().trimmed());
    Query query(fmDataM().SrvConnection);
    OpenQuery(query, QStringLiteral("SELECT (SELECT COUNT(CODSERV) FROM SASERV WHERE CODSERV=") + code +
                         QStringLiteral(") AS COUNTS, ") + QStringLiteral("(SELECT COUNT(CODALTE) FROM SACODBAR WHERE CODALTE=") +
                         code + QStringLiteral(") AS COUNTB"));
    QString message;
    if (FieldInteger(query, QStringLiteral("COUNTS")) > 0)
        message = QStringLiteral("Este código ya se encuentra en\rel archivo de servicios");
    if (FieldInteger(query, QStringLiteral("COUNTB")) > 0)
        message = QStringLiteral("Este código ya se encuentra registrado como código alterno");
    if (message.isEmpty())
        return false;
    ShowLibraryMessage(message);
    return true;
}

QString TfmProductos::BuildSearchCondition(const QString& text)
{
    return WidenDescriptionSearch(TfmArchiv::BuildSearchCondition(text), SearchField);
}

void TfmProductos::PrintRecord()
{
    QString code;
    PickProduct(0, code);
    if (code.isEmpty())
        return;
    Query& list = FTable();
    OpenQuery(list, QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE ") + kKey + QLatin1Char('=') + quoted(code));
    ShowRecord(list, true);
    CurrentCode.clear();
    Edit1->clear();
}

// ------------------------------------------------------------------ the instance

void TfmProductos::BtnAsocClick()
{
    QTreeWidgetItem* node = ArbolIns->currentItem();
    if (!Editing || published_ || node == nullptr || instanceOf(node) == instance_)
        return;
    const int chosen = instanceOf(node);
    if (instance_ != 0) {
        QVariant values;
        LookupValues(QStringLiteral("SAINSTA"), {QStringLiteral("CodInst")}, {TypedValue::integer(chosen)},
                     {QStringLiteral("DEsComp"), QStringLiteral("DEsSeri"), QStringLiteral("DEsLote")}, values);
        const QVariantList flags = values.toList();
        const auto set = [&](int index) { return flags.size() > index && flags.at(index).toDouble() > 0; };
        if ((composite_ && !set(0)) || (serials_ && !set(1)) || (lots_ && !set(2))) {
            ShowLibraryMessage(QStringLiteral("Instancia con propiedades distintas al producto."));
            loadInstance(instance_);
            return;
        }
    }
    const bool vence = ckVence->isChecked();
    loadInstance(chosen);
    // The new instance's own fields, to be filled for the product.
    instancePages_.show(chosen);
    additionalFields().setAllEnabled(true);
    for (int page : DetailPages)
        additionalFields().setPageEnabled(page, false);
    ckVence->setChecked(lots_ && vence);
    // The lots follow the instance: their columns and rows as it handles them.
    lots->buildColumns();
    lots->open(CurrentCode);
    showLotControls();
    showInstanceProperties();
    showPages();
    ShowRequiredMarks(Editing);
}

// ------------------------------------------------------------------ the pages of rows

QueryGrid* TfmProductos::GetDetailGrid()
{
    RowPage* page = activeRowPage();
    return page != nullptr ? page->grid() : TfmArchiv::GetDetailGrid();
}

void TfmProductos::ClearDetailFields()
{
    TfmArchiv::ClearDetailFields();
    if (RowPage* page = activeRowPage())
        page->clear();
}

void TfmProductos::ShowDetailRow()
{
    TfmArchiv::ShowDetailRow();
    RowPage* page = activeRowPage();
    if (page != nullptr && page->rows().isOpen() && !page->rows().eof())
        page->show(page->rows());
}

void TfmProductos::SetDetailEditing(bool on)
{
    TfmArchiv::SetDetailEditing(on);
    RowPage* active = activeRowPage();
    const bool editing = on && Editing;
    QWidget* first = nullptr;
    for (RowPage* page : rowPages_) {
        QWidget* focus = page->enable(editing && page == active, DetailAdding);
        if (page == active)
            first = focus;
    }
    if (editing && first != nullptr)
        first->setFocus();
    if (editing)
        ObligChange();
}

bool TfmProductos::CheckDetailRequired()
{
    const bool filled = TfmArchiv::CheckDetailRequired();
    RowPage* page = activeRowPage();
    return page != nullptr ? page->filled() : filled;
}

void TfmProductos::SaveDetailRow()
{
    if (RowPage* page = activeRowPage())
        page->save(CurrentCode, DetailAdding);
    else
        TfmArchiv::SaveDetailRow();
}

void TfmProductos::RecordTakesDetailRow()
{
    // A part written with the save changes the composite's costs that the save writes.
    if (activeRowPage() == parts)
        composeCompositeCosts(Inserting);
}

bool TfmProductos::CanDeleteDetailRow()
{
    RowPage* page = activeRowPage();
    return page == nullptr || page->mayRemove();
}

QString TfmProductos::DetailRowDeleteRefusal()
{
    RowPage* page = activeRowPage();
    return page == nullptr ? QString() : page->removeRefusal(CurrentCode);
}

void TfmProductos::DeleteDetailRow()
{
    if (RowPage* page = activeRowPage())
        page->remove(CurrentCode);
    else
        TfmArchiv::DeleteDetailRow();
}

void TfmProductos::RefreshDetail()
{
    RowPage* page = activeRowPage();
    if (page == nullptr) {
        TfmArchiv::RefreshDetail();
        return;
    }
    page->open(CurrentCode);
    if (page == taxes)
        pricing_->ShowPricesWithTaxes();
    if (page == parts)
        composeCompositeCosts(Inserting);
    DetailDataChange();
}

void TfmProductos::acceptImportCosting(const ImportCosting& costing)
{
    // The costing becomes the product's on screen: national costs, prices at the exchange rate
    // and the costing's margins. A user whose profile keeps the costs read-only records the
    // costing only: the costs stay, and the prices that go with them; so does a price the
    // profile keeps read-only.
    for (QLineEdit* cost : {edCostAct, edCostPro, edCostAnt})
        if (!fieldEditable(tagOf(cost)))
            return;
    for (QLineEdit* cost : {edCostAct, edCostPro, edCostAnt})
        cost->setText(CostText(costing.nationalCost));
    for (int i = 0; i < 3; ++i) {
        if (!fieldEditable(tagOf(edPrecio[i])))
            continue;
        edPrecio[i]->setText(FormatAmount(costing.prices[i]));
        edMargen[i]->setText(costing.margins[i]);
    }
    pricing_->ShowPricesWithTaxes();
}

void TfmProductos::composeCompositeCosts(bool fillPrices)
{
    const CompositeTotals totals = ProductPartsPage::Sum(CurrentCode);
    edCostAct->setText(CostText(totals.costs[0]));
    edCostPro->setText(CostText(totals.costs[1]));
    edCostAnt->setText(CostText(totals.costs[2]));
    if (fillPrices)
        for (int i = 0; i < 3; ++i)
            edPrecio[i]->setText(PriceText(totals.prices[i]));
}

bool TfmProductos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ArbolIns && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            RunGuarded([this] { BtnAsocClick(); });
            return true;
        }
        // F1 in a row's code box opens its lookup, as its button does.
        if (key == Qt::Key_F1)
            if (RowPage* page = rowPageOf(watched)) {
                bool picked = false;
                RunGuarded([&] { picked = page->pick(static_cast<QWidget*>(watched)); });
                if (picked)
                    return true;
            }
    }
    return TfmArchiv::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opening

void ShowProductsFile(QWidget* parent, const QString& code, bool viewOnly)
{
    if (!code.isEmpty() && viewOnly) {
        if (!RecordExists(kTable, {kKey}, {TypedValue::text(code)})) {
            ShowLibraryMessage(QStringLiteral("Código no existe"));
            return;
        }
    } else if (!TableHasRows(QStringLiteral("SAINSTA"), {QStringLiteral("CodInst")})) {
        ShowLibraryMessage(QStringLiteral("Archivo de instancias sin información"));
        return;
    }
    TfmProductos form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
