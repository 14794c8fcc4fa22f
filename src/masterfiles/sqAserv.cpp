#include "masterfiles/sqAserv.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/parameterstore.h"
#include "context/taxes.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/instancetree.h"
#include "lookups/sqInfTaxs.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/requiredmark.h"
#include "masterfiles/taxrowpage.h"
#include "ui/buttonwidth.h"
#include "ui/controltag.h"
#include "ui/focusframes.h"
#include "ui/gridpainting.h"
#include "ui/guardedhandler.h"
#include "ui/pushedittext.h"
#include "ui/storedtext.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tresvia {
namespace {

// Field numbers of SASERV in the permission profile, which are the controls' tags.
constexpr int CostTag = 7;
constexpr int CostPercentTag = 8;
constexpr int ExemptTag = 11;
constexpr int FirstPriceTag = 12;  // to 14
constexpr int UsesServerTag = 15;
constexpr int CommissionPercentTag = 17;
constexpr int CommissionTag = 18;
constexpr int FirstForeignPriceTag = 19;  // to 21
constexpr int ForeignCurrencyTag = 22;
constexpr int ActiveTag = 23;
constexpr int WithholdingTag = 26;
constexpr int TaxCodeTag = 90;
constexpr int TaxAmountTag = 91;
constexpr int WithholdingCodeTag = 100;

// The tags of the pages with a list of the form's own.
constexpr int TaxesPage = 1;
constexpr int WithholdingsPage = 2;
constexpr int StatisticsPage = 3;

constexpr int CostsModule = 901;
constexpr int CostsParameter = 15;  // whether costs may be seen

const QString kTable = QStringLiteral("SASERV");
const QString kKey = QStringLiteral("CodServ");
const TaxRows kTaxRows{QStringLiteral("SATAXSRV"), QStringLiteral("CodServ"), QStringLiteral("VW_ADM_TAXSERVI")};
const QString kInstances = QStringLiteral("SELECT * FROM SAINSTA WHERE TipoIns=1 ORDER BY CodAlte");

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

bool isPriceTag(int tag)
{
    return (tag >= FirstPriceTag && tag < FirstPriceTag + 3) || (tag >= FirstForeignPriceTag && tag < FirstForeignPriceTag + 3);
}

// The column of the prices with taxes: as wide as its title.
int priceColumnWidth(const QWidget* page)
{
    return std::max(110, QFontMetrics(page->font()).horizontalAdvance(QStringLiteral("Precio con impuesto ")) + 8);
}

QLabel* columnTitle(const QString& caption, QWidget* page)
{
    auto* title = new QLabel(caption, page);
    title->setAlignment(Qt::AlignCenter);
    // Its focus frame shades the edges only, so the title reads greyed as well.
    title->setAutoFillBackground(true);
    title->resize(priceColumnWidth(page), 18);
    return title;
}

}  // namespace

TfmServicios::TfmServicios(const QString& code, bool viewOnly, QWidget* parent)
    : TfmArchiv(parent)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de servicios"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE SERVICIOS"));
    SetFormSize(772, 525, 16);

    // The page control says nothing of its pages changing until they all exist.
    const QSignalBlocker quiet(PageD);
    buildInstancePage();
    buildFirstPage();
    buildForeignPage();
    buildTaxPages();
    pageStatistics = new QWidget;
    setTag(pageStatistics, StatisticsPage);
    PageD->addTab(pageStatistics, QStringLiteral("&Estadística"));
    const auto amount = [](const char* field, const char* title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 110, ColumnKind::Amount};
    };
    ESGrid = new StatisticsGrid({{QStringLiteral("PERIODO"), QStringLiteral("Periodo"), 70, ColumnKind::Text},
                                 {QStringLiteral("CntVentas"), QStringLiteral("Nº ventas"), 56, ColumnKind::Number},
                                 amount("MtoVentas", "Monto de ventas"), amount("Costo", "Costo de ventas"),
                                 amount("UTILIDAD", "Utilidad"),
                                 {QStringLiteral("CntCompra"), QStringLiteral("Nº compras"), 56, ColumnKind::Number},
                                 amount("MtoCompra", "Monto de compras")},
                                pageStatistics);
    ESGrid->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 36);
    ESGrid->greyed = [this] { return !Editing; };

    FormCreate();
    for (QueryGrid* grid : {TXGrid, TRGrid, static_cast<QueryGrid*>(ESGrid)}) {
        QPalette colours = grid->palette();
        colours.setColor(QPalette::Base, GridColours::background);
        grid->setPalette(colours);
    }
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
}

// The tax pages go before the pages they sit on, which tell of their going.
TfmServicios::~TfmServicios()
{
    PageD->blockSignals(true);
    taxes_.reset();
    retentions_.reset();
}

void TfmServicios::buildInstancePage()
{
    pageInstance = new QWidget;
    PageD->insertTab(0, pageInstance, QStringLiteral("&Instancia"));
    const int width = PageD->width() - 10;
    const int height = PageD->height() - 30;
    ArbolIns = new QTreeWidget(pageInstance);
    ArbolIns->setHeaderHidden(true);
    ArbolIns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ArbolIns->setGeometry(4, 4, width - 8, height - 40);
    ArbolIns->installEventFilter(this);
    BtnAsoc = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("Asigna instancia"), pageInstance);
    BtnAsoc->setToolTip(QStringLiteral("Categorizar registro"));
    BtnAsoc->setStatusTip(QStringLiteral("Categorizar registro"));
    BtnAsoc->setAutoDefault(false);
    FitButtonWidth(this, BtnAsoc);
    BtnAsoc->setGeometry(4, height - 32, BtnAsoc->width(), 26);
    AstCat = new RequiredMark(pageInstance);
    AstCat->setToolTip(QStringLiteral("Campo obligatorio"));
    AstCat->move(BtnAsoc->geometry().right() + 4, BtnAsoc->y());
    connect(BtnAsoc, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnAsocClick(); }); });
    connect(ArbolIns, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { BtnAsocClick(); }); });
}

void TfmServicios::buildFirstPage()
{
    FieldRows rows(this, TabSheet1);
    lbDescrip2 = rows.label(QStringLiteral("Descripción 2"));
    Edit3 = rows.edit(3, 40, 280);
    lbDescrip3 = rows.label(QStringLiteral("Descripción 3"));
    Edit4 = rows.edit(4, 40, 280);
    lbClase = rows.label(QStringLiteral("Clase"));
    Edit5 = rows.edit(5, 10, 100, true);
    ckActivo = rows.check(ActiveTag, QStringLiteral("Activo"));
    lbUnidad = rows.label(QStringLiteral("Unidad"));
    Edit6 = rows.edit(6, 6, 70);
    lbCosto = rows.label(QStringLiteral("Costo"));
    edCosto = rows.numberEdit(CostTag, 15, 110);
    ckCostoPorct = rows.check(CostPercentTag, QStringLiteral("Costo en %"));
    lbPriceTitle = columnTitle(QStringLiteral("Precio con impuesto "), TabSheet1);
    for (int k = 0; k < 3; ++k) {
        lbPrecio[k] = rows.label(QStringLiteral("Precio ") + QString::number(k + 1));
        prices[k] = rows.numberEdit(FirstPriceTag + k, 15, 110);
        lbP[k] = rows.valueLabel(0, priceColumnWidth(TabSheet1));
    }
    ckExento = rows.check(ExemptTag, QStringLiteral("Es exento"));
    ckUsaMec = rows.check(UsesServerTag, QStringLiteral("Usa servidor"));
    ckComiPorct = rows.check(CommissionPercentTag, QStringLiteral("Comisión en %"));
    lbComision = rows.label(QStringLiteral("Monto comisión"));
    Edit12 = rows.numberEdit(CommissionTag, 15, 110);
    ckMon = rows.check(ForeignCurrencyTag, QStringLiteral("Usa moneda extranj."));
    CkReten = rows.check(WithholdingTag, QStringLiteral("Tiene retención"));
    for (QCheckBox* box : {ckActivo, ckCostoPorct, ckExento, ckUsaMec, ckComiPorct, ckMon, CkReten})
        box->resize(QFontMetrics(box->font()).horizontalAdvance(box->text()) + 28, box->height());

    connect(ckExento, &QCheckBox::clicked, this, [this] { RunGuarded([this] { edckClick(ckExento); }); });
    connect(ckUsaMec, &QCheckBox::clicked, this, [this] { RunGuarded([this] { edckClick(ckUsaMec); }); });
    connect(ckCostoPorct, &QCheckBox::clicked, this, [this] { RunGuarded([this] { RBClick(ckCostoPorct); }); });
    connect(ckComiPorct, &QCheckBox::clicked, this, [this] { RunGuarded([this] { RBClick(ckComiPorct); }); });
    connect(ckMon, &QCheckBox::clicked, this, [this] { RunGuarded([this] { ckMonClick(); }); });
    connect(CkReten, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CkRetenClick(); }); });
}

void TfmServicios::buildForeignPage()
{
    pageForeign = new QWidget;
    PageD->addTab(pageForeign, QStringLiteral("&Moneda extranjera"));
    FieldRows rows(this, pageForeign);
    lbForeignTitle = columnTitle(QStringLiteral("Precio con impuesto "), pageForeign);
    lbForeignTitle->move(240, 8);
    for (int k = 0; k < 3; ++k) {
        const int top = 32 + k * 25;
        lbPrecioI[k] = rows.label(QStringLiteral("Precio mon. extr. ") + QString::number(k + 1));
        lbPrecioI[k]->setGeometry(FieldRows::CaptionLeft, top + 3, 120, 17);
        foreignPrices[k] = rows.numberEdit(FirstForeignPriceTag + k, 15, 110);
        foreignPrices[k]->move(124, top);
        lbpm[k] = rows.valueLabel(0, priceColumnWidth(pageForeign));
        lbpm[k]->move(240, top + 1);
    }
}

void TfmServicios::buildTaxPages()
{
    TaxRowPage::Setup setup;
    setup.pageTag = TaxesPage;
    setup.caption = QStringLiteral("Im&puestos");
    setup.codeTag = TaxCodeTag;
    setup.amountTag = TaxAmountTag;
    setup.columns = {{QStringLiteral("CodTaxs"), QStringLiteral("Impuesto"), 60, ColumnKind::Text},
                     {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 210, ColumnKind::Text},
                     {QStringLiteral("Monto"), QStringLiteral("Monto"), 110, ColumnKind::Amount}};
    setup.gridRows = 7;
    setup.codeWidth = 60;
    taxes_ = std::make_unique<TaxRowPage>(*this, kTaxRows, setup);
    setup.pageTag = WithholdingsPage;
    setup.caption = QStringLiteral("Retenciones");
    setup.withholdings = true;
    setup.codeTag = WithholdingCodeTag;
    setup.columns = {{QStringLiteral("CodTaxs"), QStringLiteral("Impuesto"), 60, ColumnKind::Text},
                     {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 315, ColumnKind::Text}};
    retentions_ = std::make_unique<TaxRowPage>(*this, kTaxRows, setup);
    for (TaxRowPage* page : {taxes_.get(), retentions_.get()}) {
        page->grid()->currentRowChanged = [this] { RunGuarded([this] { DetailDataChange(); }); };
        connect(page->grid(), &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DetailGridDblClick(); }); });
    }
    pageTaxes = taxes_->page();
    TXGrid = taxes_->grid();
    edTxCodigo = taxes_->edCode;
    btninftax = taxes_->btnLookup;
    lbInfoTax = taxes_->lbDescription;
    astTax = taxes_->astCode;
    edtxMonto = taxes_->edAmount;
    pageRetentions = retentions_->page();
    TRGrid = retentions_->grid();
    edTrCodigo = retentions_->edCode;
    BtnInfRet = retentions_->btnLookup;
    lbInfoRet = retentions_->lbDescription;
    AstRet = retentions_->astCode;
}

// ------------------------------------------------------------------ set-up and showing

void TfmServicios::SetupGrid()
{
    ClassField = QStringLiteral("Clase");
    KeyField = kKey;
    ClassCaption = QStringLiteral("Clase");
    ClassTabCaption = QStringLiteral("Clas&e");
    instancePages_.forget();
    TableName = kTable;
    DeleteParameter = 26;
    TfmArchiv::SetupGrid();
}

void TfmServicios::BeforeShow()
{
    ShowFileTitle();
    for (QLabel* label : {lbPriceTitle, lbForeignTitle, lbInfoTax, lbInfoRet})
        AddFocusFrame(this, label);
    taxes_->setTaxesExist(RecordExists(QStringLiteral("SATAXES"), {QStringLiteral("EsReten")}, {TypedValue::integer(0)}));
    retentionsExist_ = RecordExists(QStringLiteral("SATAXES"), {QStringLiteral("EsReten")}, {TypedValue::integer(1)});
    retentions_->setTaxesExist(retentionsExist_);
    fillInstanceTree();
    GridPages = {TaxesPage, WithholdingsPage};
    layOutFirstPage();
}

void TfmServicios::layOutFirstPage()
{
    // Costs are shown only to those the ERP lets see them.
    const bool costsShown = ReadParameterFlags(contextGlobals().currentUserCode, CostsModule, CostsParameter).active;
    int top = 4;
    PlaceFieldRow(lbDescrip2, Edit3, top);
    PlaceFieldRow(lbDescrip3, Edit4, top);
    PlaceFieldRow(lbClase, Edit5, top);
    ckActivo->move(270, Edit5->y() + 1);
    ckActivo->setVisible(Edit5->isVisibleTo(TabSheet1) && FieldPermissions.visible[ActiveTag] > 0);
    PlaceFieldRow(lbUnidad, Edit6, top);
    if (costsShown) {
        PlaceFieldRow(lbCosto, edCosto, top);
        ckCostoPorct->move(edCosto->geometry().right() + 10, edCosto->y() + 1);
        ckCostoPorct->setVisible(edCosto->isVisibleTo(TabSheet1) && FieldPermissions.visible[CostPercentTag] > 0);
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{lbCosto, edCosto, ckCostoPorct})
            control->hide();
    }
    top += 4;
    lbPriceTitle->move(FieldRows::FieldLeft + 120, top);
    top += lbPriceTitle->height() + 2;
    for (int k = 0; k < 3; ++k) {
        PlaceFieldRow(lbPrecio[k], prices[k], top);
        lbP[k]->move(FieldRows::FieldLeft + 120, prices[k]->y() + 1);
        lbP[k]->setVisible(prices[k]->isVisibleTo(TabSheet1));
    }
    top += 4;
    // The switches go two to a line.
    const auto switches = [&](QCheckBox* left, QCheckBox* right) {
        int shown = 0;
        for (QCheckBox* box : {left, right}) {
            if (box == nullptr)
                continue;
            box->setVisible(FieldPermissions.visible[tagOf(box)] > 0);
            if (box->isHidden())
                continue;
            box->move(shown == 0 ? FieldRows::CaptionLeft : FieldRows::FieldLeft + 120, top);
            ++shown;
        }
        if (shown > 0)
            top += 22;
    };
    switches(ckExento, nullptr);
    switches(ckUsaMec, ckComiPorct);
    PlaceFieldRow(lbComision, Edit12, top);
    switches(ckMon, CkReten);
    // A withholding needs withholding taxes to choose from.
    if (!retentionsExist_)
        CkReten->hide();
}

void TfmServicios::fillInstanceTree()
{
    Query rows(fmDataM().SrvConnection);
    OpenQuery(rows, kInstances);
    FillInstanceTree(ArbolIns, rows);
    ArbolIns->expandAll();
    markAssignedNode();
}

void TfmServicios::markAssignedNode()
{
    for (QTreeWidgetItemIterator it(ArbolIns); *it != nullptr; ++it) {
        QFont font = ArbolIns->font();
        font.setBold(instanceOf(*it) == AssignedInstance && AssignedInstance != 0);
        (*it)->setFont(0, font);
    }
}

void TfmServicios::selectAssignedNode()
{
    markAssignedNode();
    for (QTreeWidgetItemIterator it(ArbolIns); *it != nullptr; ++it)
        if (instanceOf(*it) == AssignedInstance) {
            ArbolIns->setCurrentItem(*it);
            return;
        }
    ArbolIns->setCurrentItem(nullptr);
}

void TfmServicios::BtnAsocClick()
{
    if (!Editing)
        return;
    const int chosen = instanceOf(ArbolIns->currentItem());
    if (chosen == 0 || chosen == AssignedInstance)
        return;
    AssignedInstance = chosen;
    // The fields the users added to the instance are those of the record's instance, not of
    // the one the list was on: a new service gets them here.
    instancePages_.show(AssignedInstance);
    additionalFields().setAllEnabled(true);
    for (int page : DetailPages)
        additionalFields().setPageEnabled(page, false);
    ShowRequiredMarks(Editing);
    UpdateOkButton();
    selectAssignedNode();
}

// ------------------------------------------------------------------ the record

QString TfmServicios::serviceCondition() const
{
    return SqlCondition({kKey}, {TypedValue::text(CurrentCode)});
}

void TfmServicios::ShowRecord(Query& data, bool keepCode)
{
    // The pages of the record's instance, before the base loads the record's values into them
    // (also when an instance chosen while editing was abandoned).
    instancePages_.show(data.isOpen() && !data.eof() ? FieldInteger(data, QStringLiteral("CodInst")) : 0);
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof())
        return;
    AssignedInstance = FieldInteger(data, QStringLiteral("CodInst"));
    taxes_->open(CurrentCode);
    retentions_->open(CurrentCode);
    ESGrid->open(QStringLiteral("SAESRV"), kKey, CurrentCode, StatisticsFirstPeriod(),
                 {QStringLiteral("CntVentas"), QStringLiteral("MtoVentas"), QStringLiteral("Costo"),
                  QStringLiteral("(MtoVentas-Costo) AS UTILIDAD"), QStringLiteral("CntCompra"), QStringLiteral("MtoCompra")});
    selectAssignedNode();

    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return FieldNumber(data, QString::fromLatin1(column)); };
    const auto isOne = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)) == 1; };
    for (const auto& [edit, column] :
         {std::pair{Edit3, "Descrip2"}, std::pair{Edit4, "Descrip3"}, std::pair{Edit5, "Clase"}, std::pair{Edit6, "Unidad"}})
        ShowStoredText(edit, text(column));
    edCosto->setText(FormatAmount(number("Costo")));
    const bool twoDecimals = contextGlobals().company.quantityTwoDecimals;
    const char* priceColumns[] = {"Precio1", "Precio2", "Precio3"};
    const char* foreignColumns[] = {"PrecioI1", "PrecioI2", "PrecioI3"};
    for (int k = 0; k < 3; ++k) {
        prices[k]->setText(FormatQuantity(twoDecimals, number(priceColumns[k])));
        foreignPrices[k]->setText(FormatAmount(number(foreignColumns[k])));
    }
    Edit12->setText(FormatAmount(number("Comision")));
    ckExento->setChecked(isOne("EsExento"));
    CkReten->setChecked(isOne("EsReten"));
    ckCostoPorct->setChecked(isOne("EsPorCost"));
    ckUsaMec->setChecked(isOne("UsaServ"));
    ckComiPorct->setChecked(isOne("EsPorComi"));
    ckMon->setChecked(isOne("EsImport"));
    ckActivo->setChecked(FieldInteger(data, QStringLiteral("Activo")) > 0);
    applyPageVisibility();
    ShowPricesWithTaxes();
}

void TfmServicios::ShowPricesWithTaxes()
{
    std::array<double, 6> values{};
    for (int k = 0; k < 3; ++k) {
        values[k] = ReadNumber(prices[k]->text());
        values[k + 3] = ReadNumber(foreignPrices[k]->text());
    }
    const bool exempt = ckExento->isChecked();
    if (!exempt)
        AddTaxes(kTaxRows.view, SqlCondition({kKey, QStringLiteral("EsReten")}, {TypedValue::text(CurrentCode), TypedValue::integer(0)}),
                 values, 0, false);
    for (int k = 0; k < 3; ++k) {
        lbP[k]->setText(FormatAmount(values[k]));
        lbpm[k]->setText(FormatAmount(values[k + 3]));
    }
    // An exempt service has no price with taxes: its column is greyed.
    for (QLabel* label : {lbPriceTitle, lbP[0], lbP[1], lbP[2], lbForeignTitle, lbpm[0], lbpm[1], lbpm[2]})
        label->setEnabled(!exempt);
}

void TfmServicios::applyPageVisibility()
{
    PageD->setTabVisible(PageD->indexOf(pageForeign), ckMon->isChecked());
    PageD->setTabVisible(PageD->indexOf(pageTaxes), !ckExento->isChecked());
    PageD->setTabVisible(PageD->indexOf(pageRetentions), CkReten->isChecked());
}

void TfmServicios::ClearExtra()
{
    ckActivo->setChecked(true);
    AssignedInstance = 0;
    markAssignedNode();
    for (QCheckBox* box : {ckUsaMec, ckExento, ckComiPorct, ckCostoPorct, ckMon, CkReten})
        box->setChecked(false);
    for (int k = 0; k < 3; ++k) {
        lbP[k]->setText(QStringLiteral("0.00"));
        lbpm[k]->setText(QStringLiteral("0.00"));
    }
    lbInfoTax->clear();
    lbInfoRet->clear();
    BtnAsoc->setEnabled(Editing);
    AstCat->setVisible(Editing);
    taxes_->close();
    retentions_->close();
    ESGrid->close();
    applyPageVisibility();
}

bool TfmServicios::ValidateRecord()
{
    return AssignedInstance > 0;
}

QWidget* TfmServicios::RequiredFieldMissing()
{
    return AssignedInstance > 0 ? nullptr : ArbolIns;
}

bool TfmServicios::RejectNewCode()
{
    const QString code = quoted(Edit1->text().trimmed());
    Query counts(fmDataM().SrvConnection);
    OpenQuery(counts, QStringLiteral("SELECT (SELECT COUNT(CODPROD) FROM SAPROD WHERE CODPROD=") + code + QStringLiteral(") AS COUNTS, ")
                          + QStringLiteral("(SELECT COUNT(CODALTE) FROM SACODBAR WHERE CODALTE=") + code + QStringLiteral(") AS COUNTB"));
    const int products = FieldInteger(counts, QStringLiteral("COUNTS"));
    const int alternates = FieldInteger(counts, QStringLiteral("COUNTB"));
    if (products + alternates <= 0)
        return false;
    ShowLibraryMessage(alternates > 0 ? QStringLiteral("Este código ya se encuentra registrado como código alterno")
                                      : QStringLiteral("Este código ya se encuentra en\rel archivo de productos"));
    return true;
}

void TfmServicios::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    AstCat->setVisible(show);
    BtnAsoc->setEnabled(show);
    ArbolIns->setEnabled(show);
    applyCommission();
    enableTaxRows();
}

void TfmServicios::applyCommission()
{
    EnableField(ckComiPorct, ckUsaMec->isChecked());
    EnableField(Edit12, ckUsaMec->isChecked());
}

void TfmServicios::edckClick(QCheckBox* box)
{
    if (box == ckExento) {
        ShowPricesWithTaxes();
        applyPageVisibility();
    } else if (box == ckUsaMec) {
        applyCommission();
        if (!ckUsaMec->isChecked())
            Edit12->setText(QStringLiteral("0.00"));
    }
}

void TfmServicios::RBClick(QCheckBox* box)
{
    if (!box->isChecked())
        return;
    QLineEdit* amount = box == ckCostoPorct ? edCosto : Edit12;
    double value = ReadNumber(amount->text());
    if (value < 0 || value > 100)
        value = 0;
    amount->setText(FormatRounded2(value));
}

void TfmServicios::ckMonClick()
{
    applyPageVisibility();
}

void TfmServicios::CkRetenClick()
{
    applyPageVisibility();
}

// ------------------------------------------------------------------ entering and leaving fields

void TfmServicios::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr)
        return;
    const int tag = tagOf(control);
    if (TaxRowPage* page = taxPageOf(control)) {
        page->enter(control);
    } else if (tag == CostTag || tag == CommissionTag || isPriceTag(tag)) {
        EnterNumber = ReadNumber(edit->text());
        // The second and third prices start from the first.
        if (EnterNumber == 0 && (tag == FirstPriceTag + 1 || tag == FirstPriceTag + 2))
            edit->setText(prices[0]->text());
        else if (EnterNumber == 0 && (tag == FirstForeignPriceTag + 1 || tag == FirstForeignPriceTag + 2))
            edit->setText(foreignPrices[0]->text());
    }
}

void TfmServicios::ControlExit(QWidget* control)
{
    const int tag = tagOf(control);
    TaxRowPage* page = taxPageOf(control);
    if (page != nullptr)
        page->leave(control);
    else if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && (tag == CostTag || tag == CommissionTag || isPriceTag(tag)))
        leaveNumber(tag, edit);
    TfmArchiv::ControlExit(control);
    if (page != nullptr)
        ObligChange();
}

void TfmServicios::leaveNumber(int tag, QLineEdit* edit)
{
    const bool percentage = (tag == CostTag && ckCostoPorct->isChecked()) || (tag == CommissionTag && ckComiPorct->isChecked());
    double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
    if (value != EnterNumber && (value < 0 || (percentage && value > 100)))
        value = 0;
    if ((tag == CostTag || tag == CommissionTag) && percentage)
        edit->setText(FormatRounded2(value));
    else if (tag >= FirstPriceTag && tag < FirstPriceTag + 3)
        edit->setText(FormatQuantity(contextGlobals().company.quantityTwoDecimals, value));
    else
        edit->setText(FormatAmount(value));
    if (isPriceTag(tag))
        ShowPricesWithTaxes();
}

void TfmServicios::btninftaxClick(int tag)
{
    TaxRowPage& page = tag == WithholdingCodeTag ? *retentions_ : *taxes_;
    page.pick(page.edCode);
}

bool TfmServicios::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // F1 in a tax code opens its lookup, as its button does.
        if (key == Qt::Key_F1 && (watched == edTxCodigo || watched == edTrCodigo)) {
            RunGuarded([&] { btninftaxClick(tagOf(watched)); });
            return true;
        }
        if (watched == ArbolIns && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            RunGuarded([this] { BtnAsocClick(); });
            return true;
        }
    }
    return TfmArchiv::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the taxes and withholdings

TaxRowPage* TfmServicios::activeTaxPage() const
{
    for (TaxRowPage* page : {taxes_.get(), retentions_.get()})
        if (PageD->currentWidget() == page->page())
            return page;
    return nullptr;
}

TaxRowPage* TfmServicios::taxPageOf(const QObject* control) const
{
    for (TaxRowPage* page : {taxes_.get(), retentions_.get()})
        if (page->owns(control))
            return page;
    return nullptr;
}

QueryGrid* TfmServicios::GetDetailGrid()
{
    TaxRowPage* page = activeTaxPage();
    return page != nullptr ? page->grid() : TfmArchiv::GetDetailGrid();
}

bool TfmServicios::CheckDetailRequired()
{
    TaxRowPage* page = activeTaxPage();
    if (page == nullptr)
        return TfmArchiv::CheckDetailRequired();
    UpdateOkButton();
    return page->filled();
}

void TfmServicios::ClearDetailFields()
{
    TfmArchiv::ClearDetailFields();
    taxes_->clear();
    retentions_->clear();
}

void TfmServicios::ShowDetailRow()
{
    TfmArchiv::ShowDetailRow();
    TaxRowPage* page = activeTaxPage();
    if (page != nullptr && page->rows().isOpen() && !page->rows().eof())
        page->show(page->rows());
}

void TfmServicios::SetDetailEditing(bool on)
{
    TfmArchiv::SetDetailEditing(on);
    enableTaxRows();
    if (TaxRowPage* page = activeTaxPage(); page != nullptr && on && Editing)
        page->edCode->setFocus();
}

void TfmServicios::enableTaxRows()
{
    for (TaxRowPage* page : {taxes_.get(), retentions_.get()})
        page->enable(DetailEditing && Editing && page == activeTaxPage(), DetailAdding);
}

void TfmServicios::SaveDetailRow()
{
    if (TaxRowPage* page = activeTaxPage())
        page->save(CurrentCode, DetailAdding);
    else
        TfmArchiv::SaveDetailRow();
}

void TfmServicios::DeleteDetailRow()
{
    if (TaxRowPage* page = activeTaxPage())
        page->remove(CurrentCode);
    else
        TfmArchiv::DeleteDetailRow();
}

void TfmServicios::RefreshDetail()
{
    TaxRowPage* page = activeTaxPage();
    if (page == nullptr) {
        TfmArchiv::RefreshDetail();
        return;
    }
    page->open(CurrentCode);
    DetailDataChange();
    // The prices with taxes follow the taxes.
    ShowPricesWithTaxes();
}

// ------------------------------------------------------------------ saving and deleting

void TfmServicios::BuildSaveStatement()
{
    TfmArchiv::BuildSaveStatement();
    AddColumns({QStringLiteral("CodInst")}, {TypedValue::integer(AssignedInstance)});
    AddColumns({QStringLiteral("Descrip2"), QStringLiteral("Descrip3"), QStringLiteral("Clase"), QStringLiteral("Unidad")},
               {TypedValue::text(Edit3->text()), TypedValue::text(Edit4->text()), TypedValue::text(Edit5->text()),
                TypedValue::text(Edit6->text())});
    const auto number = [](const QLineEdit* edit) { return TypedValue::number(ReadNumber(edit->text())); };
    AddColumns({QStringLiteral("Costo"), QStringLiteral("Precio1"), QStringLiteral("Precio2"), QStringLiteral("Precio3"),
                QStringLiteral("PrecioI1"), QStringLiteral("PrecioI2"), QStringLiteral("PrecioI3"), QStringLiteral("Comision")},
               {number(edCosto), number(prices[0]), number(prices[1]), number(prices[2]), number(foreignPrices[0]),
                number(foreignPrices[1]), number(foreignPrices[2]), number(Edit12)});
    AddColumns({QStringLiteral("EsExento"), QStringLiteral("EsReten"), QStringLiteral("EsPorCost"), QStringLiteral("UsaServ"),
                QStringLiteral("EsPorComi"), QStringLiteral("EsImport"), QStringLiteral("Activo")},
               {TypedValue::boolean(ckExento->isChecked()), TypedValue::boolean(CkReten->isChecked()),
                TypedValue::boolean(ckCostoPorct->isChecked()), TypedValue::boolean(ckUsaMec->isChecked()),
                TypedValue::boolean(ckComiPorct->isChecked()), TypedValue::boolean(ckMon->isChecked()),
                TypedValue::boolean(ckActivo->isChecked())});
}

void TfmServicios::AfterSave()
{
    const WaitCursor wait;
    SaveRecordTaxes(kTaxRows, CurrentCode, ckExento->isChecked());
}

void TfmServicios::DeleteRelated()
{
    ExecuteCommand(SqlDelete(QStringLiteral("SAESRV"), serviceCondition()) + QLatin1Char('\r') + SqlDelete(kTaxRows.table, serviceCondition()));
}

void ShowServicesFile(QWidget* parent, const QString& code, bool viewOnly)
{
    if (!code.isEmpty() && !RecordExists(kTable, {kKey}, {TypedValue::text(code)})) {
        ShowLibraryMessage(QStringLiteral("Código no existe"));
        return;
    }
    TfmServicios form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
