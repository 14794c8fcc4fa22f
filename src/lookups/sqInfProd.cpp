/*
 * Builds the product lookup: the base list over VW_ADM_PRODUCTOS gains a stock column that also
 * paints state icons, a legend of those icons under the grid, and a tabbed side panel describing
 * the current row. Every change of row (RowChanged) clears the panel, reads the prices with taxes,
 * then fills the extra page (serials, lots or parts), the two consignment pages and the main
 * page's labels, in that order, because the consignment check and the taxed prices both read the
 * prices query. Field permissions decide which list columns and which main-page rows appear. A
 * failing page query hides only its own tab and puts the error on the status bar.
 */
#include "lookups/sqInfProd.h"

#include "context/contextglobals.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "lookups/consignmentpage.h"
#include "platform/error.h"
#include "lookups/masterfileopener.h"
#include "lookups/productstateicons.h"
#include "lookups/stockstatements.h"
#include "ui/gridpainting.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tresvia {
namespace {

// Field numbers checked against the loaded permissions; NoField marks a main-page row that is
// always shown.
constexpr int ReferenceField = 106;
constexpr int StockField = 118;
constexpr int NoField = 0;
// ProductColumns aliases Existen to this name, and the delegate recognises the stock column by it.
const QString StockColumn = QStringLiteral("Existen1");

const QString ProductColumns = QStringLiteral(
    " CodProd, Descrip, Descrip2, Descrip3, ESEXENTO, ESENSER, ACTIVO, DESCRIPALL, Refere, Marca, 0 as ExistenCon, "
    "0 as ExUnidadCon, DEsSeri, DEsLote, DEsComp, DEsVence, Pedido, Compro, Minimo, Maximo, Unidad, CantEmpaq, "
    "UndEmpaq, Precio1, Precio2, Precio3, PrecioU, PrecioU2, PrecioU3, Existen as Existen1 ");

// Each flag is true only when its column holds a positive integer, so zero or negative values
// count as not set.
ProductStates statesOf(const Query& row)
{
    return {FieldInteger(row, QStringLiteral("DEsComp")) > 0, FieldInteger(row, QStringLiteral("DEsSeri")) > 0,
            FieldInteger(row, QStringLiteral("DEsLote")) > 0, FieldInteger(row, QStringLiteral("EsExento")) > 0};
}

// The stock column also carries the product's state icons.
class ProductCellDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;
    // Paints the cell normally, then, only for the stock column, reads the painted row's states by
    // moving the page's cursor to that row and back again, so the current row the rest of the
    // dialog reads stays where it was.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        GridCellDelegate::paint(painter, option, index);
        const auto* model = static_cast<const QueryTableModel*>(index.model());
        if (model->columns().at(index.column()).field != StockColumn)
            return;
        Query& rows = model->rows();
        const int current = rows.recordNumber();
        rows.moveTo(index.row());
        const ProductStates states = statesOf(rows);
        rows.moveTo(current);
        paintProductStates(*painter, option.rect, states);
    }
};

// Formats a quantity as the company's quantityTwoDecimals setting says.
QString quantity(double value)
{
    return FormatQuantity(contextGlobals().company.quantityTwoDecimals, value);
}

}  // namespace

// One row of the main page: its caption, its permission field number, the caption label and up to
// two value labels, with unused slots left null.
struct TfmInfoProductos::InfoRow {
    QString caption;
    int fieldNumber;
    QLabel* label;
    std::array<QLabel*, 2> values;
};

TfmInfoProductos::TfmInfoProductos(int order, const QString& code, QWidget* parent)
    : TfmMasterInfo(order, code, parent), prices_(fmDataM().SrvConnection), detail_(fmDataM().SrvConnection)
{
    // The panel has to exist before FormCreate runs ConfigureLookup, which hides rows of infoRows_
    // by permission.
    buildPanel();
    DBGrid->setItemDelegate(new ProductCellDelegate(DBGrid));

    auto* legend = new QHBoxLayout;
    legend->setSpacing(4);
    for (const ProductState state :
         {ProductState::Composite, ProductState::Lots, ProductState::Serials, ProductState::Exempt}) {
        auto* icon = new QLabel(this);
        icon->setPixmap(productStateIcon(state));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(productStateCaption(state), this));
        legend->addSpacing(6);
    }
    legend->addStretch(1);
    // The legend goes directly under the grid, inside the list column.
    listArea()->insertLayout(listArea()->indexOf(DBGrid) + 1, legend);
}

TfmInfoProductos::~TfmInfoProductos() = default;

void TfmInfoProductos::buildPanel()
{
    PageInfo = new QTabWidget(this);
    PageInfo->setFixedWidth(330);

    auto* main = new QWidget(PageInfo);
    infoLayout_ = new QGridLayout(main);
    infoLayout_->setVerticalSpacing(2);
    infoLayout_->setColumnStretch(1, 1);
    infoLayout_->setColumnStretch(2, 1);
    // Rows are added in the order fillLabels fills them: the first eleven take one value each, the
    // six price rows after the heading take a plain and a with-tax value.
    addInfoRow(QStringLiteral("Código"), NoField, 1);
    addInfoRow(QStringLiteral("Descripcion"), NoField, 1);
    addInfoRow(QStringLiteral("Descripcion 2"), NoField, 1);
    addInfoRow(QStringLiteral("Descripcion 3"), NoField, 1);
    addInfoRow(QStringLiteral("Referencia"), ReferenceField, 1);
    addInfoRow(QStringLiteral("Marca"), NoField, 1);
    addInfoRow(QStringLiteral("Pedidos"), NoField, 1);
    addInfoRow(QStringLiteral("Comprometido"), NoField, 1);
    addInfoRow(QStringLiteral("Unidad venta"), NoField, 1);
    addInfoRow(QStringLiteral("Empaque"), NoField, 1);
    addInfoRow(QStringLiteral("U. empaque"), NoField, 1);
    auto* heading = new QLabel(QStringLiteral("Precios con impuesto"), main);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading spans all three columns and is not an InfoRow, so it shifts no index that
    // fillLabels relies on.
    infoLayout_->addWidget(heading, infoLayout_->rowCount(), 0, 1, 3);
    for (int i = 1; i <= 3; ++i)
        addInfoRow(QStringLiteral("Precio %1").arg(i), NoField, 2);
    for (int i = 1; i <= 3; ++i)
        addInfoRow(QStringLiteral("Precio unitario %1").arg(i), NoField, 2);
    // The stretch after the last row keeps the rows packed at the top.
    infoLayout_->setRowStretch(infoLayout_->rowCount(), 1);
    PageInfo->addTab(main, QStringLiteral("&Datos principales"));

    DetailGrid = new QueryGrid(detail_, PageInfo);
    PageInfo->addTab(DetailGrid, QStringLiteral("&Otra información"));
    ConsignedPage = new ConsignmentPage(ConsignmentSide::ToClients, PageInfo);
    PageInfo->addTab(ConsignedPage, QStringLiteral("Consignadas"));
    ConsignmentReceivedPage = new ConsignmentPage(ConsignmentSide::FromSuppliers, PageInfo);
    PageInfo->addTab(ConsignmentReceivedPage, QStringLiteral("Consignacion"));
    for (int page : {ExtraPage, ConsignedToClientsPage, ReceivedFromSuppliersPage})
        PageInfo->setTabVisible(page, false);
    sideArea()->addWidget(PageInfo);
}

// With one value the label spans columns 1 and 2; with two values each takes one column,
// right-aligned, e.g. Precio 1 puts its plain value in column 1 and its taxed value in column 2.
void TfmInfoProductos::addInfoRow(const QString& caption, int fieldNumber, int values)
{
    // rowCount is the next free row, since rows are only ever appended.
    const int row = infoLayout_->rowCount();
    auto* label = new QLabel(caption, infoLayout_->parentWidget());
    infoLayout_->addWidget(label, row, 0);
    std::array<QLabel*, 2> shown{};
    for (int i = 0; i < values; ++i) {
        shown[i] = new QLabel(infoLayout_->parentWidget());
        shown[i]->setFrameShape(QFrame::StyledPanel);
        if (values > 1)
            shown[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        infoLayout_->addWidget(shown[i], row, 1 + i, 1, values > 1 ? 1 : 2);
    }
    // The caption also serves as the key for shownValue and isCaptionShown.
    infoRows_.push_back({caption, fieldNumber, label, shown});
}

void TfmInfoProductos::ConfigureLookup()
{
    setTitle(QStringLiteral("INFORMACION DE PRODUCTOS"));
    KeyField = QStringLiteral("CodProd");
    ClassField = QStringLiteral("Refere");
    ClassCaption = QStringLiteral("Referencia");
    ClassTabCaption = QStringLiteral("&Referencia");
    DescriptionSearchField = QStringLiteral("DESCRIPALL");
    TableName = QStringLiteral("VW_ADM_PRODUCTOS SP WITH (NOLOCK) ");
    ColumnPrefix = QStringLiteral("SP.");
    PermissionTable = QStringLiteral("SAPROD");
    SelectList = ProductColumns;
    // The base builds its default columns here; the list below clears and rebuilds them, so
    // reference and stock appear only when permitted.
    TfmMasterInfo::ConfigureLookup();
    ActiveFilter = QStringLiteral("(SP.Activo=1) ");

    // On a large screen every width grows, e.g. the code column from 90 to 105 and the description
    // from 198 to 268.
    const int large = contextGlobals().largeScreen ? 1 : 0;
    std::vector<GridColumn>& list = columns();
    list.clear();
    list.push_back({KeyField, QStringLiteral("Código"), 90 + 15 * large, ColumnKind::Text});
    list.push_back({DescriptionField, QStringLiteral("Descripción"), 198 + 70 * large, ColumnKind::Text});
    if (isFieldVisible(ReferenceField))
        list.push_back({ClassField, ClassCaption, 90 + 15 * large, ColumnKind::Text});
    if (isFieldVisible(StockField))
        list.push_back({StockColumn, QStringLiteral("Existencia"), 40 + 20 * large, ColumnKind::Number});
    // The main page leaves out what the person may not see.
    for (const InfoRow& row : infoRows_) {
        // Rows with NoField skip the permission check; the others follow isFieldVisible, which
        // also shows field numbers that have no entry.
        const bool shown = row.fieldNumber == NoField || isFieldVisible(row.fieldNumber);
        row.label->setVisible(shown);
        for (QLabel* value : row.values)
            if (value != nullptr)
                value->setVisible(shown);
    }
}

void TfmInfoProductos::ShowDetails()
{
    OpenMasterFile(MasterFile::Products, currentCode());
}

// Shows the tab only when load returns true; a thrown Error leaves it hidden and goes to the
// status bar, so one failing page does not stop the pages after it.
void TfmInfoProductos::guardedPage(int page, const std::function<bool()>& load)
{
    bool shown = false;
    try {
        shown = load();
    } catch (const Error& error) {
        showFailure(error);
    }
    PageInfo->setTabVisible(page, shown);
}

void TfmInfoProductos::showFailure(const Error& error)
{
    StatusBar1->showMessage(QLatin1Char(' ') + error.message());
}

void TfmInfoProductos::RowChanged()
{
    clearPanel();
    // An empty list or a blank key leaves the panel cleared.
    if (InfQry().isEmpty() || currentCode().isEmpty())
        return;
    // Without its prices the main page still shows the rest.
    try {
        OpenQuery(prices_, PricesWithTaxesStatement(currentCode()));
    } catch (const Error& error) {
        showFailure(error);
    }
    // These run after the prices query because showConsignments and fillLabels test prices_ for
    // being open and not at its end before reading it.
    showDetail();
    showConsignments();
    fillLabels();
}

// Closing both queries before refreshing the grid keeps the previous product's rows from showing
// while the new ones load.
void TfmInfoProductos::clearPanel()
{
    for (Query* query : {&prices_, &detail_})
        CloseQuery(*query);
    DetailGrid->refresh();
    ConsignedPage->clear();
    ConsignmentReceivedPage->clear();
    for (int page : {ExtraPage, ConsignedToClientsPage, ReceivedFromSuppliersPage})
        PageInfo->setTabVisible(page, false);
    for (const InfoRow& row : infoRows_)
        for (QLabel* value : row.values)
            if (value != nullptr)
                value->clear();
}

// Serials win over lots and lots over parts, so a product flagged for both serials and lots shows
// only its serials; a product with none of the three returns early, leaving the tab hidden.
void TfmInfoProductos::showDetail()
{
    const Query& product = InfQry();
    const QString code = currentCode();
    QString caption;
    QString statement;
    std::vector<GridColumn> grid;
    if (FieldInteger(product, QStringLiteral("DEsSeri")) > 0) {
        caption = QStringLiteral("Seriales en inventario");
        statement = SerialsStatement(code);
        grid = {{QStringLiteral("NroSerial"), QStringLiteral("Serial"), 170, ColumnKind::Text},
                {QStringLiteral("CodUbic"), QStringLiteral("Depósito"), 80, ColumnKind::Text}};
    } else if (FieldInteger(product, QStringLiteral("DEsLote")) > 0) {
        caption = QStringLiteral("Lotes");
        statement = LotsStatement(code);
        grid = {{QStringLiteral("NroLote"), QStringLiteral("Lote"), 70, ColumnKind::Text},
                {QStringLiteral("CodUbic"), QStringLiteral("Depósito"), 50, ColumnKind::Text},
                {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 55, ColumnKind::Number},
                {QStringLiteral("Precio"), QStringLiteral("Precio"), 65, ColumnKind::Amount},
                {QStringLiteral("PrecioU"), QStringLiteral("Precio") + QLatin1String(" Det."), 65, ColumnKind::Amount}};
        // The expiry column is added only for lots that carry an expiry date.
        if (FieldInteger(product, QStringLiteral("DEsVence")) > 0)
            grid.push_back({QStringLiteral("FechaV"), QStringLiteral("Vencimiento"), 70, ColumnKind::Date});
    } else if (FieldInteger(product, QStringLiteral("DEsComp")) > 0) {
        caption = QStringLiteral("Partes del producto");
        statement = PartsStatement(code);
        grid = {{QStringLiteral("CODALTE"), QStringLiteral("Código"), 70, ColumnKind::Text},
                {QStringLiteral("DESCRIP"), QStringLiteral("Descripción"), 170, ColumnKind::Text},
                {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 55, ColumnKind::Number}};
    } else {
        return;
    }
    // The caption and columns are set before the query so the tab is ready when guardedPage shows
    // it.
    PageInfo->setTabText(ExtraPage, caption);
    DetailGrid->setColumns(std::move(grid));
    guardedPage(ExtraPage, [&] {
        const bool found = OpenQuery(detail_, statement);
        DetailGrid->refresh();
        return found;
    });
}

void TfmInfoProductos::showConsignments()
{
    const Query& product = InfQry();
    // A product counts as consigned when the taxed-prices row reports EXISTCON above zero or
    // either consigned column of the list row is positive.
    const bool consigned = (prices_.isOpen() && !prices_.eof() && FieldNumber(prices_, QStringLiteral("EXISTCON")) > 0)
                           || FieldNumber(product, QStringLiteral("ExistenCon")) > 0
                           || FieldNumber(product, QStringLiteral("ExUnidadCon")) > 0;
    if (!consigned)
        return;
    const QString code = currentCode();
    const bool serials = FieldInteger(product, QStringLiteral("DEsSeri")) > 0;
    // Each side is guarded on its own, so the received page still loads when the clients' page
    // fails.
    guardedPage(ConsignedToClientsPage, [&] {
        return ConsignedPage->load(ConsignmentStatement(ConsignmentSide::ToClients, code), serials);
    });
    guardedPage(ReceivedFromSuppliersPage, [&] {
        return ConsignmentReceivedPage->load(ConsignmentStatement(ConsignmentSide::FromSuppliers, code), serials);
    });
}

// Rows below plain.size() take plain texts in order; the rest index the price arrays by i minus
// 11, e.g. row 14, "Precio unitario 1", shows PrecioU and PTXU1.
void TfmInfoProductos::fillLabels()
{
    const Query& product = InfQry();
    const auto text = [&](const char* field) { return FieldText(product, QLatin1String(field)); };
    const auto number = [&](const char* field) { return FieldNumber(product, QLatin1String(field)); };
    const bool priced = prices_.isOpen() && !prices_.eof();
    // Without an open prices row the taxed column stays empty rather than showing zero.
    const auto withTaxes = [&](const QString& field) { return priced ? FormatAmount(FieldNumber(prices_, field)) : QString(); };

    const QStringList plain = {text("CodProd"),
                               text("Descrip"),
                               text("Descrip2"),
                               text("Descrip3"),
                               text("Refere"),
                               text("Marca"),
                               quantity(number("Pedido")),
                               quantity(number("Compro")),
                               text("Unidad"),
                               quantity(number("CantEmpaq")),
                               text("UndEmpaq")};
    const char* const prices[] = {"Precio1", "Precio2", "Precio3", "PrecioU", "PrecioU2", "PrecioU3"};
    const char* const taxed[] = {"PTX1", "PTX2", "PTX3", "PTXU1", "PTXU2", "PTXU3"};
    for (std::size_t i = 0; i < infoRows_.size(); ++i) {
        const InfoRow& row = infoRows_[i];
        if (i < static_cast<std::size_t>(plain.size())) {
            // The leading space keeps the text off the label's frame, as for every value here.
            row.values[0]->setText(QLatin1Char(' ') + plain.at(static_cast<qsizetype>(i)));
            continue;
        }
        const std::size_t price = i - plain.size();
        row.values[0]->setText(QLatin1Char(' ') + FormatAmount(number(prices[price])));
        row.values[1]->setText(QLatin1Char(' ') + withTaxes(QLatin1String(taxed[price])));
    }
}

// Gives the text of the first row with this caption and a value in slot `which`, or an empty
// string when there is none.
QString TfmInfoProductos::shownValue(const QString& caption, int which) const
{
    for (const InfoRow& row : infoRows_)
        if (row.caption == caption && row.values[which] != nullptr)
            return row.values[which]->text();
    return {};
}

// isHidden reflects the hiding done in ConfigureLookup even before the dialog is shown; an unknown
// caption counts as not shown.
bool TfmInfoProductos::isCaptionShown(const QString& caption) const
{
    for (const InfoRow& row : infoRows_)
        if (row.caption == caption)
            return !row.label->isHidden();
    return false;
}

// Unlike the operations lookup, an empty product view opens no warning and just gives an empty
// code.
void PickProduct(int order, QString& code)
{
    RunLookup(QStringLiteral("VW_ADM_PRODUCTOS"), QStringLiteral("CodProd"), false,
              [&] { return std::make_unique<TfmInfoProductos>(order, code); }, code);
}

}  // namespace tresvia
