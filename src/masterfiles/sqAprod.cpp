#include "masterfiles/sqAprod.h"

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
#include "lookups/sqInfConsig.h"
#include "lookups/sqInfDep.h"
#include "lookups/sqInfProd.h"
#include "lookups/sqInfProv.h"
#include "lookups/sqInfServ.h"
#include "lookups/sqInfTaxs.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/productpricing.h"
#include "masterfiles/statisticsgrid.h"
#include "ui/codeedits.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/focusframes.h"
#include "ui/gridpainting.h"
#include "ui/guardedhandler.h"
#include "ui/pushedittext.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace tresvia {
namespace {

const QString kTable = QStringLiteral("SAPROD");
const QString kKey = QStringLiteral("CodProd");

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

// The stock of the product in each warehouse, then what is in consignment (ESCONSIG 1).
QString stockStatement(const QString& code)
{
    return QStringLiteral("SELECT 0 AS ESCONSIG, SE.CODUBIC, SD.DESCRIP, SE.EXISTEN, SE.EXUNIDAD, SE.PUESTOI, "
                          "'0' AS TIPOTRA, '' AS NUMEROD, '' AS CODALTE, 0 AS MONTO, 0 AS NROUNICO "
                          "FROM SAEXIS SE, SADEPO SD  WITH (NOLOCK)WHERE SE.CODUBIC=SD.CODUBIC AND SE.CODPROD=") +
           quoted(code) + QStringLiteral(" ") +
           QStringLiteral("UNION ALL(SELECT 1 AS ESCONSIG, SE.CODUBIC, SD.DESCRIP, "
                          "(CASE SE.ESUNID WHEN 0 THEN SE.CANTIDAD ELSE 0 END) AS EXISTEN, "
                          "(CASE SE.ESUNID WHEN 1 THEN SE.CANTIDAD ELSE 0 END) AS EXUNIDAD, "
                          "'' AS PUESTOI, SE.TIPOTRA, SE.NUMEROD, SE.CODALTE, SE.MONTO, "
                          "SE.NROUNICO "
                          "FROM SAEXISCON SE, DBO.SADEPO SD WITH (NOLOCK)"
                          "WHERE SE.CANTIDAD<>0 AND SE.CODUBIC=SD.CODUBIC AND "
                          "SE.CODPROD=") +
           quoted(code) + QStringLiteral(" )");
}

QString keyCondition(const QString& code)
{
    return SqlCondition({kKey}, {TypedValue::text(code)});
}

// The text of a cost as the costs page shows it; a negative cost shows as nothing to pay.
QString costText(double cost)
{
    return cost < 0 ? QStringLiteral("0.00") : QString::number(cost, 'f', 4);
}

QString dayText(ErpDateTime date)
{
    return date.isZero() ? QString() : date.date().toString(QStringLiteral("dd/MM/yyyy"));
}

void setNumber(QLineEdit* edit, double value)
{
    edit->setText(FormatQuantity(contextGlobals().company.quantityTwoDecimals, value));
}

// The amount of a tax row: a rate in general form with "%", a fixed amount as an amount. The rate
// flag travels in the grid's last, hidden, column.
class TaxAmountDelegate : public GridCellDelegate {
public:
    TaxAmountDelegate(QueryGrid* grid, std::function<bool()> greyed, int amountColumn)
        : GridCellDelegate(grid, greyed), greyed_(std::move(greyed)), amountColumn_(amountColumn)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != amountColumn_) {
            GridCellDelegate::paint(painter, option, index);
            return;
        }
        const QString amount = index.data(Qt::DisplayRole).toString();
        const int rateFlag = index.sibling(index.row(), index.model()->columnCount() - 1).data(Qt::DisplayRole).toString().toInt();
        QString text;
        if (!amount.isEmpty())
            text = rateFlag < 1 ? FormatAmount(ReadNumber(amount)) + QLatin1Char(' ') : amount + QLatin1Char('%');
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, greyed_ && greyed_());
        PaintGridCellText(*painter, option.rect, text, true);
        painter->restore();
    }

private:
    std::function<bool()> greyed_;
    int amountColumn_;
};

}  // namespace

// A page of rows that belong to the product: its rows, the grid that shows them and the boxes
// that edit the highlighted row.
struct TfmProductos::RowPage {
    int tag = 0;
    QWidget* page = nullptr;
    std::unique_ptr<Query> rows;
    QueryGrid* grid = nullptr;
    GridFiller* filler = nullptr;
    // The statement that loads the product's rows.
    std::function<QString(const QString& code)> statement;
    // The row's identifying column and its value on the highlighted row.
    QString idColumn;
    QString currentId() const
    {
        return rows->isOpen() && !rows->eof() ? rows->field(idColumn).asString().trimmed() : QString();
    }
};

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
    buildRowPages();
    buildStatisticsPage();
    pageImage = new PicturePage(this, QStringLiteral("SAIPRD"), kKey, PageD->size());
    PageD->addTab(pageImage, QStringLiteral("&Imagen "));
    buildClassPage();
    buildSundecopPage();
    BtnImportar = new QPushButton(QStringLiteral("Importar"), pnData);
    BtnImportar->setGeometry(OkBtn->x() - 94, OkBtn->y(), 88, OkBtn->height());
    BtnImportar->hide();
    connect(BtnImportar, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnImpClick(); }); });

    FormCreate();
    PageD->setTabVisible(PageD->indexOf(pageStock()), FieldPermissions.visible[ProductTag::StockPage] > 0);
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
}

TfmProductos::~TfmProductos() = default;

// ------------------------------------------------------------------ building the pages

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
    connect(ckBalanza, &QCheckBox::clicked, this, [this] { ShowRequiredMarks(Editing); });
    connect(ckExento, &QCheckBox::clicked, this, [this] { showPages(); });
    connect(ckSundecop, &QCheckBox::clicked, this, [this] {
        showPages();
        if (ckSundecop->isChecked() && cbSundecop[Rubro]->count() == 0)
            RunGuarded([this] { fillSundecopLists(Rubro, {}); });
    });
    connect(CkReten, &QCheckBox::clicked, this, [this] { showPages(); });
    connect(ckImport, &QCheckBox::clicked, this, [this] { showPages(); });
}

void TfmProductos::buildCostsPage()
{
    pageCosts = new QWidget;
    PageD->addTab(pageCosts, QStringLiteral("Costos y Precios"));
    FieldRows rows(this, pageCosts);
    lbCostAct = rows.label(QStringLiteral("Costo actual"));
    edCostAct = rows.numberEdit(ProductTag::CostAct, 15, 110);
    lbCostPro = rows.label(QStringLiteral("Costo promedio"));
    edCostPro = rows.numberEdit(ProductTag::CostPro, 15, 110);
    lbCostAnt = rows.label(QStringLiteral("Costo anterior"));
    edCostAnt = rows.numberEdit(ProductTag::CostAnt, 15, 110);
    lbConImpuesto = new QLabel(QStringLiteral("Precio con impuestos "), pageCosts);
    for (int i = 0; i < 3; ++i) {
        lbPrecio[i] = rows.label(QStringLiteral("Precio %1").arg(i + 1));
        edPrecio[i] = rows.numberEdit(ProductTag::Precio1 + i, 15, 110);
        edMargen[i] = rows.numberEdit(ProductTag::Margin + i, 6, 56);
        lbPorcentaje[i] = new QLabel(QStringLiteral("%"), pageCosts);
        edConImpuesto[i] = rows.numberEdit(ProductTag::PriceWithTaxes + i, 15, 110);
    }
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
    connect(ckEmpaque, &QCheckBox::clicked, this, [this] { ckEmpaqueClick(); });
}

void TfmProductos::buildUnitsPage()
{
    pageUnits = new QWidget;
    PageD->addTab(pageUnits, QStringLiteral("Unidades"));
    FieldRows rows(this, pageUnits);
    lbCantEmpaq = rows.label(QStringLiteral("Cant. empaque"));
    edCantEmpaq = rows.numberEdit(ProductTag::CantEmpaq, 12, 90);
    lbUndEmpaq = rows.label(QStringLiteral("Unidad detallada"));
    edUndEmpaq = rows.edit(ProductTag::UndEmpaq, 10, 80, true);
    lbConImpuestoU = new QLabel(QStringLiteral("Precio con impuestos "), pageUnits);
    for (int i = 0; i < 3; ++i) {
        lbPrecioU[i] = rows.label(QStringLiteral("Precio unitario %1").arg(i + 1));
        edPrecioU[i] = rows.numberEdit(ProductTag::PrecioU + i, 15, 110);
        edMargen[3 + i] = rows.numberEdit(ProductTag::Margin + 3 + i, 6, 56);
        lbPorcentaje[3 + i] = new QLabel(QStringLiteral("%"), pageUnits);
        edConImpuesto[3 + i] = rows.numberEdit(ProductTag::PriceWithTaxes + 3 + i, 15, 110);
    }
}

void TfmProductos::buildClassPage()
{
    pageClass = new QWidget;
    PageD->addTab(pageClass, QStringLiteral("Clasi&ficación"));
    ArbolIns = new QTreeWidget(pageClass);
    ArbolIns->setHeaderHidden(true);
    ArbolIns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ArbolIns->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 110);
    lbPropiedades = new QLabel(QStringLiteral("Propiedades de la instancia"), pageClass);
    lbPropiedades->setGeometry(6, ArbolIns->geometry().bottom() + 6, 300, 16);
    lbPropiedadesDetalle = new QLabel(pageClass);
    lbPropiedadesDetalle->setGeometry(6, lbPropiedades->geometry().bottom() + 2, PageD->width() - 20, 16);
    BtnAsoc = new QPushButton(QStringLiteral("Asigna instancia"), pageClass);
    BtnAsoc->setGeometry(6, lbPropiedadesDetalle->geometry().bottom() + 6, 130, 25);
    connect(BtnAsoc, &QPushButton::clicked, this, [this] { BtnAsocClick(); });
    connect(ArbolIns, &QTreeWidget::itemDoubleClicked, this, [this] { BtnAsocClick(); });
    ArbolIns->installEventFilter(this);
}

void TfmProductos::buildSundecopPage()
{
    pageSundecop = new QWidget;
    PageD->addTab(pageSundecop, QStringLiteral("Sundecop"));
    FieldRows rows(this, pageSundecop);
    lbCPE = rows.label(QStringLiteral("CPE"));
    edCPE = rows.edit(ProductTag::CPE, 20, 170, true);
    lbMPPS = rows.label(QStringLiteral("MPPS"));
    edMPPS = rows.edit(ProductTag::MPPS, 20, 170, true);
    const char* captions[] = {"Rubro", "Sub-Rubro", "Cantidad", "Unidad", "Marca", "Material", "Forma"};
    for (int list = 0; list < 7; ++list) {
        lbSundecop[list] = rows.label(QString::fromUtf8(captions[list]));
        cbSundecop[list] = rows.list(ProductTag::Sundecop + list, {});
        cbSundecop[list]->setFixedWidth(320);
    }
    // Another sector or sub-sector allows other choices below it.
    const auto selected = [this] {
        std::array<int, 7> codes{};
        for (int list = 0; list < 7; ++list)
            codes[list] = cbSundecop[list]->currentData().toInt();
        return codes;
    };
    connect(cbSundecop[Rubro], &QComboBox::activated, this, [this, selected] {
        RunGuarded([&] { fillSundecopLists(SubRubro, {selected()[Rubro]}); });
    });
    connect(cbSundecop[SubRubro], &QComboBox::activated, this, [this, selected] {
        RunGuarded([&] {
            const auto codes = selected();
            fillSundecopLists(Cantidad, {codes[Rubro], codes[SubRubro]});
        });
    });
}

void TfmProductos::fillSundecopLists(int first, const std::array<int, 7>& codes)
{
    // The codes are integers read from the lists themselves, so they go into the statements as numbers.
    const QString rubro = QString::number(codes[Rubro]);
    const QString subRubro = QString::number(codes[SubRubro]);
    const auto joined = [&](const char* table, const char* link, const char* column) {
        return QStringLiteral("SELECT M.* FROM %1 M JOIN %2 MR ON (M.RUBRO=MR.RUBRO AND M.CODIGO=MR.%3) WHERE MR.RUBRO=")
                   .arg(QString::fromLatin1(table), QString::fromLatin1(link), QString::fromLatin1(column)) +
               rubro + QStringLiteral(" AND MR.SUBRUBRO=") + subRubro;
    };
    for (int list = first; list < 7; ++list) {
        QComboBox* box = cbSundecop[list];
        const QSignalBlocker quiet(box);
        box->clear();
        QString statement;
        switch (list) {
        case Rubro:
            box->addItem(QString(), 0);
            statement = QStringLiteral("SELECT * FROM SURUBRO");
            break;
        case SubRubro:
            statement = QStringLiteral("SELECT * FROM SUSUBRUBRO WHERE RUBRO=") + rubro + QStringLiteral(" ORDER BY DESCRIPCION");
            break;
        case Cantidad:
            statement = QStringLiteral("SELECT * FROM SURUBROCANTIDAD WHERE RUBRO=") + rubro + QStringLiteral(" AND SUBRUBRO=") + subRubro;
            break;
        case Unidad:
            statement = QStringLiteral("SELECT U.* FROM SUUNIDAD U JOIN SURUBROUNIDAD UR ON (U.RUBRO=UR.RUBRO AND U.CODIGO=UR.UNIDAD) "
                                       "WHERE UR.RUBRO=") +
                        rubro + QStringLiteral(" AND UR.SUBRUBRO=") + subRubro;
            break;
        case Marca: statement = joined("SUMARCA", "SURUBROMARCA", "MARCA"); break;
        case Material: statement = joined("SUMATERIAL", "SURUBROMATERIAL", "MATERIAL"); break;
        default: statement = joined("SUFORMA", "SURUBROFORMA", "FORMA"); break;
        }
        // Nothing below a sector or sub-sector that is not chosen.
        if ((list > Rubro && codes[Rubro] == 0) || (list > SubRubro && codes[SubRubro] == 0))
            continue;
        Query rows(fmDataM().SrvConnection);
        OpenQuery(rows, statement);
        for (; !rows.eof(); rows.next()) {
            const int code = FieldInteger(rows, QStringLiteral("CODIGO"));
            QString text;
            if (list == Cantidad)
                text = FieldText(rows, QStringLiteral("CANTIDAD"));
            else if (list == SubRubro)
                text = FieldText(rows, QStringLiteral("DESCRIPCION")) + QStringLiteral("-(") + QString::number(code) + QLatin1Char(')');
            else
                text = QString::number(code) + QLatin1Char('-') + FieldText(rows, QStringLiteral("DESCRIPCION"));
            box->addItem(text, code);
        }
        box->setCurrentIndex(codes[list] == 0 ? (list == Rubro ? 0 : -1) : box->findData(codes[list]));
    }
}

void TfmProductos::buildRowPages()
{
    const int gridHeight = QueryGrid::RowHeight * 12 + 4;
    const auto addPage = [&](int tag, const QString& caption, std::vector<GridColumn> columns, QString idColumn,
                             std::function<QString(const QString&)> statement) -> RowPage& {
        auto page = std::make_unique<RowPage>();
        page->tag = tag;
        page->page = new QWidget;
        setTag(page->page, tag);
        PageD->addTab(page->page, caption);
        page->rows = std::make_unique<Query>(fmDataM().SrvConnection);
        page->grid = new QueryGrid(*page->rows, page->page);
        page->grid->setItemDelegate(new GridCellDelegate(page->grid, [this] { return ViewOnly || !Editing; }));
        page->grid->setColumns(std::move(columns));
        page->grid->setGeometry(4, 4, PageD->width() - 16, gridHeight);
        page->filler = new GridFiller(page->grid);
        page->grid->currentRowChanged = [this] { DetailDataChange(); };
        page->idColumn = std::move(idColumn);
        page->statement = std::move(statement);
        rowPages_.push_back(std::move(page));
        return *rowPages_.back();
    };
    // The boxes of a row sit under its grid.
    const int boxesTop = 4 + gridHeight + 8;
    const auto codeBox = [&](RowPage& page, int tag, int maxLength, const QString& caption) {
        FieldRows rows(this, page.page);
        QLabel* label = rows.label(caption);
        label->move(label->x(), boxesTop + 3);
        QLineEdit* edit = rows.edit(tag, maxLength, 120, true);
        edit->move(edit->x(), boxesTop);
        connect(edit, &QLineEdit::textChanged, this, [this] { ObligChange(); });
        return edit;
    };
    const auto description = [&](RowPage& page, QLineEdit* edit) {
        auto* label = FieldRows(this, page.page).valueLabel(0, 220);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->move(edit->geometry().right() + 32, edit->y() + 1);
        return label;
    };
    const auto lookup = [&](RowPage& page, QLineEdit* edit, int tag) {
        QToolButton* button = FieldRows(this, page.page).lookupButton(tag);
        button->move(edit->geometry().right() + 4, edit->y());
        connect(button, &QToolButton::clicked, this, [this, tag] { pickRowCode(tag); });
        return button;
    };
    const auto byProduct = [](const char* select) {
        return [select](const QString& code) { return QString::fromLatin1(select) + quoted(code); };
    };

    RowPage& stock = addPage(ProductPage::Stock, QStringLiteral("E&xistencias "),
                             {{QStringLiteral("CodUbic"), QStringLiteral("Depósito"), 59, ColumnKind::Text},
                              {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 161, ColumnKind::Text},
                              {QStringLiteral("Existen"), QStringLiteral("Existencia"), 62, ColumnKind::Number},
                              {QStringLiteral("ExUnidad"), QStringLiteral("Unidades"), 62, ColumnKind::Number},
                              {QStringLiteral("PuestoI"), QStringLiteral("Puesto"), 66, ColumnKind::Text}},
                             QStringLiteral("CodUbic"), stockStatement);
    lbTotalExistencia = new QLabel(stock.page);
    lbTotalExistencia->setGeometry(6, boxesTop + 3, 300, 17);
    lbConsignacion = new QLabel(QStringLiteral("Inventario en consignación"), stock.page);
    lbConsignacion->setGeometry(6, boxesTop + 25, 300, 17);
    lbConsignacion->hide();
    BtnDetalle = new QPushButton(QStringLiteral("Detalle"), stock.page);
    BtnDetalle->setGeometry(320, boxesTop, 90, 25);
    BtnDetalle->hide();
    connect(BtnDetalle, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtnDetalleClick(); }); });
    stock.grid->currentRowChanged = [this] {
        DetailDataChange();
        showStockDetailButton();
    };
    connect(PageD, &QTabWidget::currentChanged, this, [this] { showStockDetailButton(); });

    RowPage& taxes = addPage(ProductPage::Taxes, QStringLiteral("Imp&uestos"),
                             {{QStringLiteral("CodTaxs"), QStringLiteral("Impuesto"), 54, ColumnKind::Text},
                              {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 238, ColumnKind::Text},
                              {QStringLiteral("Monto"), QStringLiteral("Monto"), 120, ColumnKind::Number},
                              {QStringLiteral("EsPorct"), QString(), 0, ColumnKind::Number}},
                             QStringLiteral("CodTaxs"), [](const QString& code) {
                                 return QStringLiteral("SELECT * FROM VW_ADM_TAXINVENT WITH (NOLOCK) WHERE CODPROD=") +
                                        quoted(code) + QStringLiteral(" AND ESRETEN=0");
                             });
    taxes.grid->setColumnHidden(3, true);
    taxes.grid->setItemDelegate(new TaxAmountDelegate(taxes.grid, [this] { return ViewOnly || !Editing; }, 2));
    edTaxCode = codeBox(taxes, ProductTag::TaxCode, 5, QStringLiteral("Código"));
    edTaxCode->setFixedWidth(70);
    BtnTax = lookup(taxes, edTaxCode, ProductTag::TaxCode);
    lbTaxDescr = description(taxes, edTaxCode);
    {
        FieldRows rows(this, taxes.page);
        QLabel* caption = rows.label(QStringLiteral("Monto"));
        caption->move(caption->x(), boxesTop + 31);
        edTaxAmount = rows.numberEdit(ProductTag::TaxAmount, 12, 90);
        edTaxAmount->move(edTaxAmount->x(), boxesTop + 28);
    }

    RowPage& barCodes = addPage(ProductPage::BarCodes, QStringLiteral("Codigos de barra"),
                                {{QStringLiteral("CodAlte"), QStringLiteral("Códigos de barra"), 414, ColumnKind::Text}},
                                QStringLiteral("CodAlte"), [](const QString& code) {
                                    return QStringLiteral("SELECT * FROM SACODBAR WITH (NOLOCK) WHERE CODPROD=") + quoted(code) +
                                           QStringLiteral(" AND CODPROD<>CODALTE");
                                });
    edBarCode = codeBox(barCodes, ProductTag::BarCode, 15, QStringLiteral("Código"));

    RowPage& suppliers = addPage(ProductPage::Suppliers, QStringLiteral("Pro&veedores"),
                                 {{QStringLiteral("CodProv"), QStringLiteral("Código"), 100, ColumnKind::Text},
                                  {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 238, ColumnKind::Text},
                                  {QStringLiteral("Refere"), QStringLiteral("Referencia"), 111, ColumnKind::Text}},
                                 QStringLiteral("NroUnico"), [](const QString& code) {
                                     return QStringLiteral("SELECT * FROM VW_ADM_PROVINVENT WITH (NOLOCK) WHERE CODPROD=") +
                                            quoted(code) + QStringLiteral(" ORDER BY FECHAE DESC");
                                 });
    edSupplierCode = codeBox(suppliers, ProductTag::SupplierCode, 15, QStringLiteral("Código"));
    BtnSupplier = lookup(suppliers, edSupplierCode, ProductTag::SupplierCode);
    lbSupplierDescr = description(suppliers, edSupplierCode);
    {
        FieldRows rows(this, suppliers.page);
        QLabel* caption = rows.label(QStringLiteral("Referencia"));
        caption->move(caption->x(), boxesTop + 31);
        edSupplierRef = rows.edit(ProductTag::SupplierReference, 15, 120, true);
        edSupplierRef->move(edSupplierRef->x(), boxesTop + 28);
    }

    RowPage& equivalents = addPage(ProductPage::Equivalents, QStringLiteral("E&quivalentes "),
                                   {{QStringLiteral("CodAlte"), QStringLiteral("Código"), 92, ColumnKind::Text},
                                    {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 322, ColumnKind::Text}},
                                   QStringLiteral("CodAlte"),
                                   byProduct("SELECT * FROM VW_ADM_EQUIVALENTES WITH (NOLOCK) WHERE CODPROD="));
    edEquivalentCode = codeBox(equivalents, ProductTag::EquivalentCode, 15, QStringLiteral("Equivalente"));
    BtnEquivalent = lookup(equivalents, edEquivalentCode, ProductTag::EquivalentCode);
    lbEquivalentDescr = description(equivalents, edEquivalentCode);

    // A further line of boxes under the code.
    const auto secondLine = [&](RowPage& page, const QString& caption, QWidget* box, int line = 1) {
        QLabel* label = FieldRows(this, page.page).label(caption);
        label->move(label->x(), boxesTop + 28 * line + 3);
        box->move(box->x(), boxesTop + 28 * line);
        return label;
    };

    RowPage& parts = addPage(ProductPage::Parts, QStringLiteral("Par&tes "),
                             {{QStringLiteral("CodAlte"), QStringLiteral("Código"), 109, ColumnKind::Text},
                              {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 218, ColumnKind::Text},
                              {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 62, ColumnKind::Number},
                              {QStringLiteral("EsUnid"), QStringLiteral("Uni"), 30, ColumnKind::Number}},
                             QStringLiteral("NroUnico"), [this](const QString& code) {
                                 // Only a composite product is made of parts.
                                 return composite_ ? QStringLiteral("SELECT * FROM VW_ADM_PARTES WITH (NOLOCK) WHERE CODPROD=") + quoted(code)
                                                   : QString();
                             });
    edPartCode = codeBox(parts, ProductTag::PartCode, 15, QStringLiteral("Código"));
    BtnPart = lookup(parts, edPartCode, ProductTag::PartCode);
    lbPartDescr = description(parts, edPartCode);
    {
        FieldRows rows(this, parts.page);
        cbPartKind = rows.list(ProductTag::PartKind, {QStringLiteral("Producto"), QStringLiteral("Servicio")});
        cbPartKind->setFixedWidth(120);
        secondLine(parts, QStringLiteral("Tipo"), cbPartKind);
        edPartQuantity = rows.numberEdit(ProductTag::PartQuantity, 12, 90);
        secondLine(parts, QStringLiteral("Cantidad"), edPartQuantity, 2);
        ckPartUnits = rows.check(ProductTag::PartUnits, QStringLiteral("Unidades"));
        ckPartUnits->move(edPartQuantity->geometry().right() + 16, edPartQuantity->y());
        // Another kind of part is looked up in another file.
        connect(cbPartKind, &QComboBox::activated, this, [this] {
            edPartCode->clear();
            lbPartDescr->clear();
            ckPartUnits->setChecked(false);
            ckPartUnits->setEnabled(false);
        });
    }

    RowPage& lots = addPage(ProductPage::Lots, QStringLiteral("&Lotes"), {}, QStringLiteral("NroUnico"), [this](const QString& code) {
        return lots_ ? QStringLiteral("SELECT * FROM SALOTE WITH (NOLOCK) WHERE CODPROD=") + quoted(code) + QStringLiteral(" ORDER BY FECHAE")
                     : QString();
    });
    edLotNumber = codeBox(lots, ProductTag::LotNumber, 20, QStringLiteral("Nº de lote"));
    {
        FieldRows rows(this, lots.page);
        edLotCost = rows.numberEdit(ProductTag::LotCost, 15, 110);
        secondLine(lots, QStringLiteral("Costo"), edLotCost);
        edLotPrice = rows.numberEdit(ProductTag::LotPrice, 15, 110);
        secondLine(lots, QStringLiteral("Precio"), edLotPrice, 2);
        edLotDetailedPrice = rows.numberEdit(ProductTag::LotDetailedPrice, 15, 110);
        lbLotDetailedPrice = secondLine(lots, QStringLiteral("Precio detallado"), edLotDetailedPrice, 3);
        edLotExpiry = rows.date(ProductTag::LotExpiry);
        lbLotExpiry = secondLine(lots, QStringLiteral("Vencimiento"), edLotExpiry, 4);
        for (QLineEdit* amount : {edLotCost, edLotPrice, edLotDetailedPrice})
            connect(amount, &QLineEdit::textChanged, this, [this] { ObligChange(); });
    }

    RowPage& retentions = addPage(ProductPage::Retentions, QStringLiteral("Retencio&nes"),
                                  {{QStringLiteral("CodTaxs"), QStringLiteral("Retención"), 73, ColumnKind::Text},
                                   {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 340, ColumnKind::Text}},
                                  QStringLiteral("CodTaxs"), [](const QString& code) {
                                      return QStringLiteral("SELECT * FROM VW_ADM_TAXINVENT WITH (NOLOCK) WHERE CODPROD=") + quoted(code) +
                                             QStringLiteral(" AND ESRETEN=1");
                                  });
    edRetentionCode = codeBox(retentions, ProductTag::RetentionCode, 5, QStringLiteral("Código"));
    edRetentionCode->setFixedWidth(70);
    BtnRetention = lookup(retentions, edRetentionCode, ProductTag::RetentionCode);
    lbRetentionDescr = description(retentions, edRetentionCode);

    // A costing's many amounts leave room for a short grid only.
    RowPage& import = addPage(ProductPage::Import, QStringLiteral("I&mportación"),
                              {{QStringLiteral("CodProv"), QStringLiteral("Proveedor"), 79, ColumnKind::Text},
                               {QStringLiteral("FechaE"), QStringLiteral("F. compra"), 70, ColumnKind::Date},
                               {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 54, ColumnKind::Number},
                               {QStringLiteral("CostAct"), QStringLiteral("Costo M/Extranjera"), 116, ColumnKind::Amount},
                               {QStringLiteral("CostNac"), QStringLiteral("Costo M/Nacional"), 116, ColumnKind::Amount}},
                              QStringLiteral("NroUnico"), [](const QString& code) {
                                  return QStringLiteral("SELECT *, CostAct*Factor AS CostNac FROM SAPRIM WITH (NOLOCK) WHERE CODPROD=") +
                                         quoted(code) + QStringLiteral(" ORDER BY FECHAE DESC");
                              });
    import.grid->setGeometry(4, 4, PageD->width() - 16, QueryGrid::RowHeight * 6 + 4);
    {
        FieldRows rows(this, import.page);
        const int top = import.grid->geometry().bottom() + 8;
        const auto place = [&](const QString& caption, QWidget* box, int column, int line) {
            QLabel* label = rows.label(caption);
            const int left = 6 + column * 232;
            label->setGeometry(left, top + line * 25 + 3, 100, 17);
            box->move(left + 102, top + line * 25);
            return label;
        };
        edImportSupplier = rows.edit(ProductTag::ImportSupplier, 15, 100, true);
        place(QStringLiteral("Proveedor"), edImportSupplier, 0, 0);
        BtnImportSupplier = rows.lookupButton(ProductTag::ImportSupplier);
        BtnImportSupplier->move(edImportSupplier->geometry().right() + 4, edImportSupplier->y());
        connect(BtnImportSupplier, &QToolButton::clicked, this, [this] { pickRowCode(ProductTag::ImportSupplier); });
        lbImportSupplier = rows.valueLabel(0, 250);
        lbImportSupplier->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lbImportSupplier->move(BtnImportSupplier->geometry().right() + 6, edImportSupplier->y() + 1);
        edImportFactor = rows.numberEdit(ProductTag::ImportFactor, 12, 100);
        place(QStringLiteral("Factor cambio"), edImportFactor, 0, 1);
        const char* costs[] = {"Valor F.O.B.", "Fletes",      "Seguro",    "Costo C & F",   "Aranceles",
                               "Nacionalización", "Aduana", "Comisiones", "Gasto aduanal", "Otros gastos"};
        // The supplier on a line of its own; below it the costs in the order they add up, then
        // the national cost, the prices and the document.
        for (int i = 0; i < 10; ++i) {
            edImportCost[i] = rows.numberEdit(ProductTag::ImportCost + i, 15, 100);
            place(QString::fromUtf8(costs[i]), edImportCost[i], i < 4 ? 0 : 1, i < 4 ? i + 2 : i - 3);
        }
        edImportFinal = rows.numberEdit(ProductTag::ImportFinal, 15, 100);
        place(QStringLiteral("Costo final"), edImportFinal, 1, 7);
        edImportNational = rows.numberEdit(ProductTag::ImportNational, 15, 100);
        place(QStringLiteral("Costo nacional"), edImportNational, 2, 1);
        for (int i = 0; i < 3; ++i) {
            edImportPrice[i] = rows.numberEdit(ProductTag::ImportPrice + i, 15, 100);
            place(QStringLiteral("Precio %1").arg(i + 1), edImportPrice[i], 2, 2 + i);
            edImportMargin[i] = rows.numberEdit(ProductTag::ImportMargin + i, 6, 52);
            edImportMargin[i]->move(edImportPrice[i]->geometry().right() + 4, edImportPrice[i]->y());
        }
        edImportDocument = rows.edit(ProductTag::ImportDocument, 20, 100, true);
        place(QStringLiteral("Documento"), edImportDocument, 2, 5);
        edImportDate = rows.date(ProductTag::ImportDate);
        place(QStringLiteral("Fecha"), edImportDate, 2, 6);
        for (QLineEdit* box : {edImportFactor, edImportDocument})
            connect(box, &QLineEdit::textChanged, this, [this] { ObligChange(); });
    }
}

void TfmProductos::ComputeImportCosts()
{
    const auto amount = [](QLineEdit* box) { return ReadNumber(box->text()); };
    const auto four = [](double value) { return QString::number(value, 'f', 4); };
    const double costAndFreight = amount(edImportCost[0]) + amount(edImportCost[1]) + amount(edImportCost[2]);
    edImportCost[3]->setText(four(costAndFreight));
    double final = costAndFreight;
    for (int i = 4; i < 10; ++i)
        final += amount(edImportCost[i]);
    edImportFinal->setText(four(final));
    edImportNational->setText(FormatAmount(final * amount(edImportFactor)));
    ObligChange();
}

void TfmProductos::buildLotColumns()
{
    const bool packaged = ckEmpaque->isChecked();
    std::vector<GridColumn> columns{{QStringLiteral("NroLote"), QStringLiteral("Número"), 140, ColumnKind::Text},
                                    // Wide enough for their titles.
                                    {QStringLiteral("CodUbic"), QStringLiteral("Depósito"), 62, ColumnKind::Text},
                                    {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 62, ColumnKind::Number},
                                    {QStringLiteral("Costo"), QStringLiteral("Costo"), 100, ColumnKind::Amount},
                                    {QStringLiteral("Precio"), QStringLiteral("Precio"), 100, ColumnKind::Amount}};
    if (packaged) {
        columns.push_back({QStringLiteral("CantidadU"), QStringLiteral("Unidades"), 62, ColumnKind::Number});
        columns.push_back({QStringLiteral("PrecioU"), QStringLiteral("Precio") + QStringLiteral(" detallado"), 100, ColumnKind::Amount});
    }
    columns.push_back({QStringLiteral("FechaE"), QStringLiteral("Emisión"), 70, ColumnKind::Date});
    if (ckVence->isChecked())
        columns.push_back({QStringLiteral("FechaV"), QStringLiteral("Vencimiento"), 70, ColumnKind::Date});
    rowPage(ProductPage::Lots).grid->setColumns(std::move(columns));
    lbLotDetailedPrice->setVisible(packaged);
    edLotDetailedPrice->setVisible(packaged);
    lbLotExpiry->setVisible(ckVence->isChecked());
    edLotExpiry->setVisible(ckVence->isChecked());
}

void TfmProductos::buildStatisticsPage()
{
    pageStatistics = new QWidget;
    PageD->addTab(pageStatistics, QStringLiteral("&Estadística"));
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
    ESGrid->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 36);
    ESGrid->greyed = [this] { return !Editing; };
}

TfmProductos::RowPage& TfmProductos::rowPage(int tag)
{
    for (auto& page : rowPages_)
        if (page->tag == tag)
            return *page;
    throw std::logic_error("no such row page");
}

QWidget* TfmProductos::pageTaxes() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Taxes).page; }
QWidget* TfmProductos::pageStock() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Stock).page; }
QWidget* TfmProductos::pageBarCodes() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::BarCodes).page; }
QWidget* TfmProductos::pageSuppliers() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Suppliers).page; }
QWidget* TfmProductos::pageParts() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Parts).page; }
QWidget* TfmProductos::pageLots() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Lots).page; }
QWidget* TfmProductos::pageImport() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Import).page; }
QWidget* TfmProductos::pageRetentions() const { return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Retentions).page; }
QWidget* TfmProductos::pageEquivalents() const
{
    return const_cast<TfmProductos*>(this)->rowPage(ProductPage::Equivalents).page;
}

TfmProductos::RowPage* TfmProductos::activeRowPage()
{
    QWidget* current = PageD->currentWidget();
    for (auto& page : rowPages_)
        if (page->page == current)
            return page.get();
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
    suppliersExist_ = TableHasRows(QStringLiteral("SAPROV"), {QStringLiteral("CodProv")});
    warehousesExist_ = TableHasRows(QStringLiteral("SADEPO"), {QStringLiteral("CodUbic")});
    retentionTaxesExist_ = RecordExists(QStringLiteral("SATAXES"), {QStringLiteral("EsReten")}, {TypedValue::integer(1)});
    BtnSupplier->setVisible(suppliersExist_);
    // Whether import costings are kept (parameter 15 of module 901), for the user signed in.
    importAllowed_ = ReadParameterFlags(contextGlobals().currentUserCode, 901, 15).enabled;
    layOutPages();
}

void TfmProductos::layOutPages()
{
    int top = 4;
    PlaceFieldRow(lbDescrip2, edDescrip2, top);
    PlaceFieldRow(lbDescrip3, edDescrip3, top);
    PlaceFieldRow(lbRefere, edRefere, top);
    PlaceFieldRow(lbMarca, edMarca, top);
    // Two numbers to a line where both are shown.
    const auto pair = [&](QLabel* firstLabel, QLineEdit* first, QLabel* secondLabel, QLineEdit* second, int secondLeft) {
        const int lineTop = top;
        PlaceFieldRow(firstLabel, first, top);
        if (first->isHidden()) {
            PlaceFieldRow(secondLabel, second, top);
            return;
        }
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
        const bool shown = FieldPermissions.visible[tagOf(box)] > 0 && (box != CkReten || retentionTaxesExist_);
        box->setVisible(shown);
        if (!shown)
            continue;
        box->move(column == 0 ? FieldRows::CaptionLeft : 180, flagTop);
        box->adjustSize();
        if (column == 1)
            flagTop += 22;
        column = 1 - column;
    }
    lbTara->setVisible(ckBalanza->isVisible());
    edTara->setVisible(ckBalanza->isVisible());
    lbTara->move(ckBalanza->x() + 120, ckBalanza->y() + 2);
    lbTara->adjustSize();
    edTara->move(lbTara->geometry().right() + 6, ckBalanza->y() - 1);

    // Costs and prices: each price with its margin, "%" and price with taxes on its line.
    top = 4;
    PlaceFieldRow(lbCostAct, edCostAct, top);
    PlaceFieldRow(lbCostPro, edCostPro, top);
    PlaceFieldRow(lbCostAnt, edCostAnt, top);
    const auto prices = [&](QLabel* heading, std::array<QLabel*, 3>& labels, std::array<QLineEdit*, 3>& edits, int first) {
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
        heading->move(edConImpuesto[first]->x(), headingTop);
        if (!any)
            top = headingTop;
    };
    prices(lbConImpuesto, lbPrecio, edPrecio, 0);
    PlaceFieldRow(lbUnidad, edUnidad, top);
    ckEmpaque->setVisible(FieldPermissions.visible[ProductTag::EsEmpaque] > 0);
    ckEmpaque->move(edUnidad->geometry().right() + 16, edUnidad->y());
    PlaceFieldRow(lbPeso, edPeso, top);
    PlaceFieldRow(lbVolumen, edVolumen, top);
    PlaceFieldRow(lbUndVol, edUndVol, top);
    PlaceFieldRow(lbFechaUV, edFechaUV, top);
    PlaceFieldRow(lbFechaUC, edFechaUC, top);

    top = 4;
    PlaceFieldRow(lbCantEmpaq, edCantEmpaq, top);
    PlaceFieldRow(lbUndEmpaq, edUndEmpaq, top);
    top += 4;
    prices(lbConImpuestoU, lbPrecioU, edPrecioU, 3);

    top = 4;
    PlaceFieldRow(lbCPE, edCPE, top);
    PlaceFieldRow(lbMPPS, edMPPS, top);
    for (int list = 0; list < 7; ++list)
        PlaceFieldRow(lbSundecop[list], cbSundecop[list], top);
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
        setNumber(edPrecio[i], 0);
        setNumber(edPrecioU[i], 0);
    }
    for (int i = 0; i < 6; ++i) {
        edMargen[i]->setText(FormatAmount(0));
        edConImpuesto[i]->setText(priceEdit(i)->text());
    }
    edFechaUV->clear();
    edFechaUC->clear();
    for (QComboBox* list : cbSundecop)
        list->clear();
    lbPropiedades->hide();
    lbPropiedadesDetalle->hide();
    instance_ = 0;
    composite_ = serials_ = commission_ = lots_ = published_ = false;
    instanceDiscount_ = 0;
    loadedCosts_ = {};
    if (ArbolIns->currentItem() != nullptr)
        ArbolIns->setCurrentItem(nullptr);
    closeRowPages();
    ESGrid->close();
    pageImage->clear();
    buildLotColumns();
    totalStock_ = totalDetailedStock_ = 0;
    consignedStock_ = 0;
    consignmentRows_ = 0;
    showStockTotals();
    BtnDetalle->hide();
}

void TfmProductos::ShowRecord(Query& data, bool keepCode)
{
    // The pages of the record's instance, before the base loads the record's values into them.
    instancePages_.show(data.isOpen() && !data.eof() ? FieldInteger(data, QStringLiteral("CodInst")) : 0);
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof()) {
        showPages();
        return;
    }
    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return FieldNumber(data, QString::fromLatin1(column)); };
    const auto flag = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)) > 0; };

    loadInstance(FieldInteger(data, QStringLiteral("CodInst")));
    published_ = text("EdoABP").contains(QLatin1Char('B'));
    consignedStock_ = number("ExistenCon");
    openRowPages();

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
    edCostAct->setText(costText(loadedCosts_[0]));
    edCostPro->setText(costText(loadedCosts_[1]));
    edCostAnt->setText(costText(loadedCosts_[2]));
    // A negative price is no price: the product sells at its cost.
    const auto price = [&](const QString& column) {
        const double value = FieldNumber(data, column);
        return value < 0 ? loadedCosts_[0] : value;
    };
    for (int i = 0; i < 3; ++i) {
        setNumber(edPrecio[i], price(QStringLiteral("Precio%1").arg(i + 1)));
        setNumber(edPrecioU[i], price(i == 0 ? QStringLiteral("PrecioU") : QStringLiteral("PrecioU%1").arg(i + 1)));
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
    edCPE->setText(text("CPE"));
    edMPPS->setText(text("MPPS"));
    if (ckSundecop->isChecked())
        fillSundecopLists(Rubro, {FieldInteger(data, QStringLiteral("Rubro")), FieldInteger(data, QStringLiteral("SubRubro")),
                                  FieldInteger(data, QStringLiteral("SCantidad")), FieldInteger(data, QStringLiteral("SUnidad")),
                                  FieldInteger(data, QStringLiteral("SMarca")), FieldInteger(data, QStringLiteral("SMaterial")),
                                  FieldInteger(data, QStringLiteral("SForma"))});
    if (composite_)
        composeCompositeCosts(false);
    if (lots_)
        buildLotColumns();
    pageImage->load();
    ESGrid->open(QStringLiteral("SAEPRD"), kKey, CurrentCode, StatisticsFirstPeriod(),
                 {QStringLiteral("CntInicial"), QStringLiteral("ExInicial"), QStringLiteral("CntCompra"), QStringLiteral("MtoCompra"),
                  QStringLiteral("CntVentas"), QStringLiteral("MtoVentas"), QStringLiteral("Costo"),
                  QStringLiteral("(MtoVentas-Costo) As Utilidad"), QStringLiteral("CntCargos"), QStringLiteral("MtoCargos"),
                  QStringLiteral("CntDescarg"), QStringLiteral("MtoDescarg"), QStringLiteral("ExFinal"), QStringLiteral("CostoFinal")});
    if (!ckEmpaque->isChecked())
        clearDetailedPrices();
    showPages();
    MarginsFromPrices();
    showInstanceProperties();
    showStockDetailButton();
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
    QStringList properties;
    if (instanceDiscount_ > 0)
        properties << FormatRounded2(instanceDiscount_) + QStringLiteral("% Descuento");
    if (composite_)
        properties << QStringLiteral("Producto compuesto");
    if (lots_)
        properties << QStringLiteral("Maneja lotes");
    if (serials_)
        properties << QStringLiteral("Maneja seriales");
    lbPropiedades->setVisible(!properties.isEmpty());
    lbPropiedadesDetalle->setVisible(!properties.isEmpty());
    lbPropiedadesDetalle->setText(properties.join(QStringLiteral("   ")));
}

void TfmProductos::showPages()
{
    const auto show = [&](QWidget* page, bool visible) { PageD->setTabVisible(PageD->indexOf(page), visible); };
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
}

void TfmProductos::openRowPages()
{
    for (auto& page : rowPages_) {
        const QString statement = page->statement(CurrentCode);
        if (statement.isEmpty())
            CloseQuery(*page->rows);
        else
            OpenQuery(*page->rows, statement);
        page->grid->refresh();
        page->filler->place();
    }
    // Sums over every row, consignments included.
    Query& stock = *rowPage(ProductPage::Stock).rows;
    totalStock_ = totalDetailedStock_ = 0;
    consignmentRows_ = 0;
    for (stock.first(); !stock.eof(); stock.next()) {
        totalStock_ += FieldNumber(stock, QStringLiteral("Existen"));
        totalDetailedStock_ += FieldNumber(stock, QStringLiteral("ExUnidad"));
        consignmentRows_ += FieldInteger(stock, QStringLiteral("EsConsig")) == 1 ? 1 : 0;
    }
    stock.first();
    showStockTotals();
}

void TfmProductos::closeRowPages()
{
    for (auto& page : rowPages_) {
        CloseQuery(*page->rows);
        page->grid->refresh();
    }
}

void TfmProductos::showStockDetailButton()
{
    const Query& stock = *rowPage(ProductPage::Stock).rows;
    const bool rows = stock.isOpen() && !stock.eof();
    BtnDetalle->setVisible(rows && (serials_ || lots_) &&
                           FieldNumber(stock, QStringLiteral("Existen")) + consignedStock_ != 0);
}

void TfmProductos::BtnDetalleClick()
{
    const Query& stock = *rowPage(ProductPage::Stock).rows;
    if (!stock.isOpen() || stock.eof())
        return;
    ShowStockDetail(CurrentCode, FieldText(stock, QStringLiteral("CodUbic")), FieldInteger(stock, QStringLiteral("NroUnico")),
                    ckVence->isChecked(), lots_, FieldInteger(stock, QStringLiteral("EsConsig")) == 1, serials_);
}

void TfmProductos::showStockTotals()
{
    lbConsignacion->setVisible(contextGlobals().company.consignment && consignmentRows_ > 0);
    lbTotalExistencia->setText(QStringLiteral("Total existencia: ") + FormatCompact(totalStock_) + QStringLiteral("   ") +
                               FormatCompact(totalDetailedStock_));
    QPalette colours = lbTotalExistencia->palette();
    colours.setColor(QPalette::WindowText, totalStock_ < 0 || totalDetailedStock_ < 0 ? Qt::red : QColor(0, 0, 128));
    lbTotalExistencia->setPalette(colours);
}

// ------------------------------------------------------------------ editing rules

void TfmProductos::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    const auto editable = [&](QWidget* control) {
        const int tag = tagOf(control);
        return show && (tag > RegFieldDta::kFieldSlots || FieldPermissions.editable[tag] > 0);
    };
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
    for (int i = 0; i < 6; ++i) {
        QLineEdit* price = priceEdit(i);
        const bool on = editable(price) && !lots_ && (i < 3 || packaged);
        price->setEnabled(on);
        edMargen[i]->setEnabled(on);
        edConImpuesto[i]->setEnabled(on);
    }
    ckEmpaque->setEnabled(show);
    BtnImportar->setVisible(show && Inserting);
    pageImage->showEditing(show, !published_);
    PageD->setTabEnabled(PageD->indexOf(pageImage), !show || !published_);
    PageD->setTabEnabled(PageD->indexOf(pageClass), true);
    BtnAsoc->setEnabled(show && !published_);
    ArbolIns->setEnabled(true);
    // Outside editing a page of rows with no rows has nothing to show.
    for (auto& page : rowPages_) {
        const bool hasRows = page->rows->isOpen() && !page->rows->isEmpty();
        if (page->tag == ProductPage::Taxes || page->tag == ProductPage::Equivalents || page->tag == ProductPage::Retentions)
            continue;
        PageD->setTabEnabled(PageD->indexOf(page->page), show || hasRows);
    }
    // The boxes of a row are edited only with the row.
    for (QWidget* box : {static_cast<QWidget*>(edTaxCode), static_cast<QWidget*>(edTaxAmount), static_cast<QWidget*>(edBarCode),
                         static_cast<QWidget*>(edSupplierCode), static_cast<QWidget*>(edSupplierRef),
                         static_cast<QWidget*>(edEquivalentCode), static_cast<QWidget*>(edPartCode),
                         static_cast<QWidget*>(edRetentionCode), static_cast<QWidget*>(edImportSupplier),
                         static_cast<QWidget*>(edImportFactor), static_cast<QWidget*>(edImportDocument),
                         static_cast<QWidget*>(edImportDate), static_cast<QWidget*>(edImportFinal),
                         static_cast<QWidget*>(edImportNational),
                         static_cast<QWidget*>(cbPartKind), static_cast<QWidget*>(edPartQuantity),
                         static_cast<QWidget*>(ckPartUnits), static_cast<QWidget*>(edLotNumber), static_cast<QWidget*>(edLotCost),
                         static_cast<QWidget*>(edLotPrice), static_cast<QWidget*>(edLotDetailedPrice),
                         static_cast<QWidget*>(edLotExpiry)})
        box->setEnabled(false);
    for (QToolButton* button : {BtnTax, BtnSupplier, BtnEquivalent, BtnPart, BtnRetention, BtnImportSupplier})
        button->setEnabled(false);
    for (int i = 0; i < 10; ++i)
        edImportCost[i]->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        edImportPrice[i]->setEnabled(false);
        edImportMargin[i]->setEnabled(false);
    }
}

QLineEdit* TfmProductos::priceEdit(int index) const
{
    return index < 3 ? edPrecio[index] : edPrecioU[index - 3];
}

void TfmProductos::ckEmpaqueClick()
{
    const bool packaged = ckEmpaque->isChecked();
    PageD->setTabVisible(PageD->indexOf(pageUnits), packaged);
    if (!packaged)
        clearDetailedPrices();
    // A lot's detailed price only for a product sold by the unit as well.
    if (lots_) {
        lbLotDetailedPrice->setVisible(packaged);
        edLotDetailedPrice->setVisible(packaged);
    }
    if (Editing)
        ShowRequiredMarks(true);
}

void TfmProductos::clearDetailedPrices()
{
    edUndEmpaq->clear();
    edCantEmpaq->setText(QStringLiteral("0"));
    for (int i = 3; i < 6; ++i) {
        priceEdit(i)->setText(FormatRounded2(0));
        edMargen[i]->setText(FormatRounded2(0));
        edConImpuesto[i]->setText(FormatRounded2(0));
    }
}

// ------------------------------------------------------------------ pricing

double TfmProductos::pricingCost(bool detailed) const
{
    const double cost = ReadNumber(edCostPro->text());
    return detailed ? DetailedCost(cost, ReadNumber(edCantEmpaq->text())) : cost;
}

void TfmProductos::PricesFromMargins()
{
    for (int i = 0; i < 6; ++i)
        setNumber(priceEdit(i), PriceFromMargin(pricingCost(i >= 3), ReadNumber(edMargen[i]->text())));
    ShowPricesWithTaxes();
}

void TfmProductos::MarginsFromPrices()
{
    for (int i = 0; i < 6; ++i)
        edMargen[i]->setText(FormatAmount(MarginFromPrice(pricingCost(i >= 3), ReadNumber(priceEdit(i)->text()))));
    ShowPricesWithTaxes();
}

void TfmProductos::ShowPricesWithTaxes()
{
    const QString condition = SqlCondition({kKey, QStringLiteral("EsReten")}, {TypedValue::text(Edit1->text()), TypedValue::integer(0)});
    for (int kind = 0; kind < 2; ++kind) {
        std::array<double, 3> prices{};
        for (int i = 0; i < 3; ++i)
            prices[i] = ReadNumber(priceEdit(kind * 3 + i)->text());
        if (!Edit1->text().isEmpty())
            AddTaxes(QStringLiteral("VW_ADM_TAXINVENT"), condition, prices, ReadNumber(edCantEmpaq->text()), kind == 1);
        for (int i = 0; i < 3; ++i)
            edConImpuesto[kind * 3 + i]->setText(FormatAmount(prices[i]));
    }
}

void TfmProductos::priceExit(int index, bool fromMargin)
{
    const double cost = pricingCost(index >= 3);
    if (fromMargin)
        setNumber(priceEdit(index), PriceFromMargin(cost, ReadNumber(edMargen[index]->text())));
    else
        setNumber(priceEdit(index), ReadNumber(priceEdit(index)->text()));
    edMargen[index]->setText(FormatAmount(MarginFromPrice(cost, ReadNumber(priceEdit(index)->text()))));
    ShowPricesWithTaxes();
}

void TfmProductos::priceWithTaxesExit(int index)
{
    QLineEdit* box = edConImpuesto[index];
    const double typed = ReadNumber(box->text());
    if (typed < 0 || typed == EnterNumber) {
        box->setText(FormatAmount(EnterNumber));
        return;
    }
    double base = typed;
    try {
        Query query(fmDataM().SrvConnection);
        if (OpenQuery(query, QStringLiteral("SELECT DBO.FN_ADM_PRICEBASE(") + quoted(Edit1->text()) + QLatin1Char(',') +
                                 SqlLiteral(TypedValue::number(typed)) + QStringLiteral(",0,") +
                                 QString::number(index >= 3 ? 1 : 0) + QStringLiteral(") AS PRECIOB")))
            base = FieldNumber(query, QStringLiteral("PRECIOB"));
    } catch (const std::exception&) {
        // The typed value stands as the price: the person sees it and may correct it.
    }
    setNumber(priceEdit(index), base);
    edMargen[index]->setText(FormatAmount(MarginFromPrice(pricingCost(index >= 3), base)));
    box->setText(FormatAmount(typed));
}

void TfmProductos::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    const int tag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr)
        return;
    // A row's code box comes back to what it held when a typed code is not found.
    if (tag >= ProductTag::TaxCode && tag <= ProductTag::RetentionCode)
        EnterText = edit->text().trimmed();
    if (tag >= ProductTag::Precio1 && tag <= ProductTag::Precio1 + 2) {
        EnterNumber = ReadNumber(edit->text());
        if (EnterNumber < ReadNumber(edCostPro->text()))
            edit->setText(edCostPro->text());
        if (EnterNumber == 0)
            edit->setText(edPrecio[0]->text());
    } else if ((tag == ProductTag::CostPro || tag == ProductTag::CostAnt) && ReadNumber(edit->text()) == 0) {
        EnterNumber = 0;
        edit->setText(edCostAct->text());
    } else if (tag >= ProductTag::ImportPrice && tag < ProductTag::ImportPrice + 3 && ReadNumber(edit->text()) == 0) {
        edit->setText(edImportFinal->text());
    } else if ((tag >= ProductTag::Margin && tag < ProductTag::PriceWithTaxes + 6) ||
               (tag >= ProductTag::PrecioU && tag <= ProductTag::PrecioU + 2)) {
        EnterNumber = ReadNumber(edit->text());
    }
}

void TfmProductos::ControlExit(QWidget* control)
{
    const int tag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit != nullptr) {
        if (tag >= ProductTag::Precio1 && tag <= ProductTag::Precio1 + 2)
            priceExit(tag - ProductTag::Precio1, false);
        else if (tag >= ProductTag::PrecioU && tag <= ProductTag::PrecioU + 2)
            priceExit(3 + tag - ProductTag::PrecioU, false);
        else if (tag >= ProductTag::Margin && tag < ProductTag::Margin + 6)
            priceExit(tag - ProductTag::Margin, true);
        else if (tag >= ProductTag::PriceWithTaxes && tag < ProductTag::PriceWithTaxes + 6)
            priceWithTaxesExit(tag - ProductTag::PriceWithTaxes);
        else if (tag == ProductTag::CostAct || tag == ProductTag::CostPro || tag == ProductTag::CostAnt) {
            edit->setText(costText(ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)))));
            if (tag == ProductTag::CostPro)
                MarginsFromPrices();
        }
        else if (tag == ProductTag::TaxCode)
            taxCodeExit(edTaxCode, lbTaxDescr, false);
        else if (tag == ProductTag::RetentionCode)
            taxCodeExit(edRetentionCode, lbRetentionDescr, true);
        else if (tag == ProductTag::PartCode)
            partCodeExit();
        else if (tag == ProductTag::ImportSupplier)
            ValidateCodeEdit(QStringLiteral("SAPROV"), edit, lbImportSupplier, 0, 0, EnterText, QStringLiteral("CodProv"));
        else if (tag == ProductTag::ImportFactor || (tag >= ProductTag::ImportCost && tag < ProductTag::ImportCost + 10)) {
            const double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
            edit->setText(tag == ProductTag::ImportFactor ? FormatCompact(value) : QString::number(value, 'f', 4));
            ComputeImportCosts();
            for (int i = 0; i < 3; ++i)
                edImportMargin[i]->setText(
                    FormatAmount(MarginFromPrice(ReadNumber(edImportFinal->text()), ReadNumber(edImportPrice[i]->text()))));
        } else if (tag >= ProductTag::ImportPrice && tag < ProductTag::ImportPrice + 3) {
            const int i = tag - ProductTag::ImportPrice;
            edit->setText(QString::number(ReadNumber(edit->text()), 'f', 4));
            edImportMargin[i]->setText(FormatAmount(MarginFromPrice(ReadNumber(edImportFinal->text()), ReadNumber(edit->text()))));
        } else if (tag >= ProductTag::ImportMargin && tag < ProductTag::ImportMargin + 3) {
            const int i = tag - ProductTag::ImportMargin;
            edImportPrice[i]->setText(
                QString::number(PriceFromMargin(ReadNumber(edImportFinal->text()), ReadNumber(edit->text())), 'f', 4));
            edit->setText(FormatAmount(ReadNumber(edit->text())));
        }
        else if (tag >= ProductTag::LotCost && tag <= ProductTag::LotDetailedPrice)
            edit->setText(FormatAmount(ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)))));
        else if (tag == ProductTag::SupplierCode)
            ValidateCodeEdit(QStringLiteral("SAPROV"), edit, lbSupplierDescr, 0, 0, EnterText, QStringLiteral("CodProv"));
        else if (tag == ProductTag::EquivalentCode) {
            // A product is no equivalent of itself.
            if (edit->text().trimmed() == CurrentCode)
                edit->setText(EnterText);
            ValidateCodeEdit(kTable, edit, lbEquivalentDescr, 0, 0, EnterText, kKey);
        } else if (tag == ProductTag::CantEmpaq) {
            edit->setText(FormatCompact(ReadNumber(edit->text())));
            MarginsFromPrices();
        } else if (TypedLength(edit) != edit->maxLength())
            edit->setText(FormatCompact(ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)))));
    }
    if (tag >= ProductTag::TaxCode && tag <= ProductTag::RetentionCode)
        ObligChange();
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
                TypedValue::text(edUndEmpaq->text()), TypedValue::text(edCPE->text()), TypedValue::text(edMPPS->text())});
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
    QStringList sundecopColumns{QStringLiteral("Rubro"),   QStringLiteral("SubRubro"),  QStringLiteral("SCantidad"),
                                QStringLiteral("SUnidad"), QStringLiteral("SMarca"),    QStringLiteral("SMaterial"),
                                QStringLiteral("SForma")};
    TypedValues sundecop;
    for (QComboBox* list : cbSundecop)
        sundecop.push_back(TypedValue::integer(list->currentData().toInt()));
    AddColumns(sundecopColumns, sundecop);
    AddColumns({QStringLiteral("CodInst"), QStringLiteral("DEsComp"), QStringLiteral("DEsSeri"), QStringLiteral("DEsComi"),
                QStringLiteral("DEsLote")},
               {TypedValue::integer(instance_), TypedValue::boolean(composite_), TypedValue::boolean(serials_),
                TypedValue::boolean(commission_), TypedValue::boolean(lots_)});
}

void TfmProductos::AfterSave()
{
    const WaitCursor wait;
    const QString code = Edit1->text().trimmed();
    const QString condition = keyCondition(code);
    pageImage->save();
    if (ckExento->isChecked()) {
        ExecuteCommand(QStringLiteral("DELETE SATAXPRD WHERE ") + condition + QStringLiteral(" AND ") +
                       QStringLiteral("not exists(select codtaxs from sataxes where codtaxs=") + QStringLiteral("SATAXPRD") +
                       QStringLiteral(".codtaxs and esreten=1)"));
    } else if (!RecordExists(QStringLiteral("SATAXPRD"), {kKey}, {TypedValue::text(code)})) {
        const RegIdEmpresa& company = contextGlobals().company;
        ExecuteCommand(SqlInsertIfMissing(QStringLiteral("SATAXPRD"), {kKey, QStringLiteral("CodTaxs")},
                                          {TypedValue::text(code), TypedValue::text(company.defaultTaxCode)}) +
                       QLatin1Char('\n') +
                       SqlUpdate(QStringLiteral("SATAXPRD"),
                                 QStringLiteral("Monto=") + SqlLiteral(TypedValue::number(company.defaultTaxAmount)) +
                                     QStringLiteral(", EsPorct=1"),
                                 SqlCondition({kKey, QStringLiteral("CodTaxs")},
                                              {TypedValue::text(code), TypedValue::text(company.defaultTaxCode)})));
    }
    if (!RecordExists(QStringLiteral("SACODBAR"), {kKey}, {TypedValue::text(code)}))
        ExecuteCommand(SqlInsertIfMissing(QStringLiteral("SACODBAR"), {kKey, QStringLiteral("CodAlte")},
                                          {TypedValue::text(code), TypedValue::text(code)}));
    const std::array<double, 3> now{ReadNumber(edCostAct->text()), ReadNumber(edCostPro->text()), ReadNumber(edCostAnt->text())};
    adjustComposites(loadedCosts_, now);
    loadedCosts_ = now;
}

void TfmProductos::adjustComposites(const std::array<double, 3>& before, const std::array<double, 3>& after)
{
    const auto literal = [](double value) { return SqlLiteral(TypedValue::number(value)); };
    ExecuteCommand(QStringLiteral("UPDATE SAPROD SET SAPROD.COSTACT= SAPROD.COSTACT-(") + literal(before[0]) + QStringLiteral(")+") +
                   literal(after[0]) + QStringLiteral(", ") + QStringLiteral("SAPROD.COSTANT= SAPROD.COSTANT-(") +
                   literal(before[2]) + QStringLiteral(")+") + literal(after[2]) + QStringLiteral(", ") +
                   QStringLiteral("SAPROD.COSTPRO= SAPROD.COSTPRO-(") + literal(before[1]) + QStringLiteral(")+") +
                   literal(after[1]) + QStringLiteral(" ") + QStringLiteral("FROM SAPART ") +
                   QStringLiteral("WHERE SAPART.CODPROD=SAPROD.CODPROD AND ") + QStringLiteral("SAPART.CODALTE=") +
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

void TfmProductos::DeleteRelated()
{
    const WaitCursor wait;
    const QString code = CurrentCode;
    const auto literal = [](double value) { return SqlLiteral(TypedValue::number(value)); };
    ExecuteCommand(QStringLiteral("UPDATE SAPROD SET SAPROD.COSTACT=SAPROD.COSTACT-(") + literal(loadedCosts_[0]) +
                   QStringLiteral("), ") + QStringLiteral("SAPROD.COSTANT=SAPROD.COSTANT-(") + literal(loadedCosts_[2]) +
                   QStringLiteral("), ") + QStringLiteral("SAPROD.COSTPRO=SAPROD.COSTPRO-(") + literal(loadedCosts_[1]) +
                   QStringLiteral(") ") + QStringLiteral("FROM SAPART ") +
                   QStringLiteral("WHERE SAPART.CODPROD=SAPROD.CODPROD AND SAPART.CODALTE=") + quoted(code));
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
    showInstanceProperties();
    showPages();
    ShowRequiredMarks(Editing);
}

// ------------------------------------------------------------------ the pages of rows

QueryGrid* TfmProductos::GetDetailGrid()
{
    RowPage* page = activeRowPage();
    return page != nullptr ? page->grid : TfmArchiv::GetDetailGrid();
}

void TfmProductos::ClearDetailFields()
{
    TfmArchiv::ClearDetailFields();
    if (activeRowPage() == nullptr)
        return;
    for (QLineEdit* edit : {edTaxCode, edBarCode, edSupplierCode, edSupplierRef, edEquivalentCode, edPartCode, edLotNumber,
                            edRetentionCode})
        edit->clear();
    for (QLineEdit* edit : {edTaxAmount, edPartQuantity, edLotCost, edLotPrice, edLotDetailedPrice})
        edit->setText(QStringLiteral("0"));
    for (QLabel* label : {lbTaxDescr, lbSupplierDescr, lbEquivalentDescr, lbPartDescr, lbRetentionDescr})
        label->clear();
    cbPartKind->setCurrentIndex(0);
    ckPartUnits->setChecked(false);
    edImportSupplier->clear();
    lbImportSupplier->clear();
    edImportDocument->clear();
    edImportDate->setDate(contextGlobals().workingDate);
    for (QLineEdit* amount : edImportCost)
        amount->setText(QStringLiteral("0.0000"));
    for (int i = 0; i < 3; ++i) {
        edImportPrice[i]->setText(QStringLiteral("0.0000"));
        edImportMargin[i]->setText(FormatAmount(0));
    }
    edImportFactor->setText(QStringLiteral("0"));
    edImportFinal->setText(QStringLiteral("0.0000"));
    edImportNational->setText(FormatAmount(0));
    edLotExpiry->setDate(contextGlobals().workingDate);
    taxPercentage_ = 0;
}

void TfmProductos::ShowDetailRow()
{
    TfmArchiv::ShowDetailRow();
    RowPage* page = activeRowPage();
    if (page == nullptr || !page->rows->isOpen() || page->rows->eof())
        return;
    const Query& row = *page->rows;
    switch (page->tag) {
    case ProductPage::Taxes:
        edTaxCode->setText(FieldText(row, QStringLiteral("CodTaxs")));
        lbTaxDescr->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
        edTaxAmount->setText(FormatCompact(FieldNumber(row, QStringLiteral("Monto"))));
        taxPercentage_ = FieldInteger(row, QStringLiteral("EsPorct"));
        break;
    case ProductPage::BarCodes: edBarCode->setText(FieldText(row, QStringLiteral("CodAlte"))); break;
    case ProductPage::Import: {
        const auto four = [&](const QString& column) { return QString::number(FieldNumber(row, column), 'f', 4); };
        edImportSupplier->setText(FieldText(row, QStringLiteral("CodProv")));
        ShowCodeDescription(QStringLiteral("SAPROV"), edImportSupplier->text(), QStringLiteral("CodProv"), lbImportSupplier);
        edImportFactor->setText(FormatCompact(FieldNumber(row, QStringLiteral("Factor"))));
        for (int i = 0; i < 10; ++i)
            edImportCost[i]->setText(four(QStringLiteral("Costo%1").arg(i + 1)));
        for (int i = 0; i < 3; ++i)
            edImportPrice[i]->setText(four(QStringLiteral("Precio%1").arg(i + 1)));
        edImportDocument->setText(FieldText(row, QStringLiteral("NumeroD")));
        edImportDate->setDate(FieldDate(row, QStringLiteral("FechaE")));
        ComputeImportCosts();
        for (int i = 0; i < 3; ++i)
            edImportMargin[i]->setText(
                FormatAmount(MarginFromPrice(ReadNumber(edImportFinal->text()), ReadNumber(edImportPrice[i]->text()))));
        break;
    }
    case ProductPage::Retentions:
        edRetentionCode->setText(FieldText(row, QStringLiteral("CodTaxs")));
        lbRetentionDescr->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
        taxPercentage_ = FieldInteger(row, QStringLiteral("EsPorct"));
        break;
    case ProductPage::Suppliers:
        edSupplierCode->setText(FieldText(row, QStringLiteral("CodProv")));
        lbSupplierDescr->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
        edSupplierRef->setText(FieldText(row, QStringLiteral("Refere")));
        break;
    case ProductPage::Equivalents:
        edEquivalentCode->setText(FieldText(row, QStringLiteral("CodAlte")));
        lbEquivalentDescr->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
        break;
    case ProductPage::Parts:
        edPartCode->setText(FieldText(row, QStringLiteral("CodAlte")));
        lbPartDescr->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
        cbPartKind->setCurrentIndex(FieldInteger(row, QStringLiteral("EsServ")) != 0 ? 1 : 0);
        edPartQuantity->setText(FormatCompact(FieldNumber(row, QStringLiteral("Cantidad"))));
        ckPartUnits->setChecked(FieldInteger(row, QStringLiteral("EsUnid")) > 0);
        break;
    case ProductPage::Lots:
        edLotNumber->setText(FieldText(row, QStringLiteral("NroLote")));
        edLotCost->setText(FormatAmount(FieldNumber(row, QStringLiteral("Costo"))));
        edLotPrice->setText(FormatAmount(FieldNumber(row, QStringLiteral("Precio"))));
        edLotDetailedPrice->setText(FormatAmount(FieldNumber(row, QStringLiteral("PrecioU"))));
        edLotExpiry->setDate(FieldDate(row, QStringLiteral("FechaV")));
        break;
    default: break;
    }
}

void TfmProductos::partCodeExit()
{
    const bool service = cbPartKind->currentIndex() == 1;
    // A composite is not a part of itself.
    if (!service && edPartCode->text().trimmed() == CurrentCode)
        edPartCode->setText(EnterText);
    ValidateCodeEdit(service ? QStringLiteral("SASERV") : kTable, edPartCode, lbPartDescr, 0, 0, EnterText,
                     service ? QStringLiteral("CodServ") : kKey);
    // Detailed units only for a product sold in packages.
    QVariant packaged;
    if (!service && !edPartCode->text().trimmed().isEmpty())
        LookupValues(kTable, {kKey}, {TypedValue::text(edPartCode->text().trimmed())}, {QStringLiteral("EsEmpaque")}, packaged);
    const bool units = packaged.toInt() != 0;
    ckPartUnits->setEnabled(DetailEditing && units);
    if (!units)
        ckPartUnits->setChecked(false);
}

void TfmProductos::DetailButtonsPlaced()
{
    // Stock rows come from the stock movements: the page only lists them, and lets a row go
    // once the product has no stock anywhere.
    RowPage* page = activeRowPage();
    if (page != nullptr && page->tag == ProductPage::Stock) {
        grdBtnAdd->hide();
        grdBtnMod->hide();
    }
}

void TfmProductos::SetDetailEditing(bool on)
{
    TfmArchiv::SetDetailEditing(on);
    RowPage* page = activeRowPage();
    if (page == nullptr)
        return;
    const bool editing = on && Editing;
    QLineEdit* first = nullptr;
    switch (page->tag) {
    case ProductPage::Taxes:
        edTaxCode->setEnabled(editing && DetailAdding);
        BtnTax->setEnabled(editing && DetailAdding);
        edTaxAmount->setEnabled(editing);
        first = DetailAdding ? edTaxCode : edTaxAmount;
        break;
    case ProductPage::BarCodes:
        edBarCode->setEnabled(editing);
        first = edBarCode;
        break;
    case ProductPage::Retentions:
        edRetentionCode->setEnabled(editing);
        BtnRetention->setEnabled(editing);
        first = edRetentionCode;
        break;
    case ProductPage::Import:
        for (QWidget* box : {static_cast<QWidget*>(edImportSupplier), static_cast<QWidget*>(BtnImportSupplier),
                             static_cast<QWidget*>(edImportFactor), static_cast<QWidget*>(edImportDocument),
                             static_cast<QWidget*>(edImportDate)})
            box->setEnabled(editing);
        // The C & F cost is computed, as are the final and national costs.
        for (int i = 0; i < 10; ++i)
            edImportCost[i]->setEnabled(editing && i != 3);
        for (int i = 0; i < 3; ++i) {
            edImportPrice[i]->setEnabled(editing);
            edImportMargin[i]->setEnabled(editing);
        }
        first = edImportSupplier;
        break;
    case ProductPage::Suppliers:
        edSupplierCode->setEnabled(editing);
        BtnSupplier->setEnabled(editing);
        edSupplierRef->setEnabled(editing);
        first = edSupplierCode;
        break;
    case ProductPage::Equivalents:
        edEquivalentCode->setEnabled(editing && DetailAdding);
        BtnEquivalent->setEnabled(editing && DetailAdding);
        first = edEquivalentCode;
        break;
    case ProductPage::Parts: {
        for (QWidget* box : {static_cast<QWidget*>(edPartCode), static_cast<QWidget*>(BtnPart), static_cast<QWidget*>(cbPartKind),
                             static_cast<QWidget*>(edPartQuantity)})
            box->setEnabled(editing);
        QVariant packaged;
        if (editing && cbPartKind->currentIndex() == 0 && !edPartCode->text().trimmed().isEmpty())
            LookupValues(kTable, {kKey}, {TypedValue::text(edPartCode->text().trimmed())}, {QStringLiteral("EsEmpaque")}, packaged);
        ckPartUnits->setEnabled(packaged.toInt() != 0);
        first = edPartCode;
        break;
    }
    case ProductPage::Lots:
        for (QWidget* box : {static_cast<QWidget*>(edLotNumber), static_cast<QWidget*>(edLotCost), static_cast<QWidget*>(edLotPrice),
                             static_cast<QWidget*>(edLotDetailedPrice), static_cast<QWidget*>(edLotExpiry)})
            box->setEnabled(editing);
        first = edLotNumber;
        break;
    default: break;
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
    if (page == nullptr)
        return filled;
    switch (page->tag) {
    case ProductPage::Taxes: return !edTaxCode->text().trimmed().isEmpty();
    case ProductPage::BarCodes: return !edBarCode->text().trimmed().isEmpty();
    case ProductPage::Retentions: return !edRetentionCode->text().trimmed().isEmpty();
    case ProductPage::Import:
        return ReadNumber(edImportFactor->text()) > 0 && ReadNumber(edImportFinal->text()) > 0 &&
               !edImportDocument->text().trimmed().isEmpty();
    case ProductPage::Suppliers: return !edSupplierCode->text().trimmed().isEmpty();
    case ProductPage::Equivalents: return !edEquivalentCode->text().trimmed().isEmpty();
    case ProductPage::Parts: return !edPartCode->text().trimmed().isEmpty();
    case ProductPage::Lots: {
        const double cost = ReadNumber(edLotCost->text());
        return !edLotNumber->text().trimmed().isEmpty() && cost >= 0 && ReadNumber(edLotPrice->text()) >= cost &&
               (!ckEmpaque->isChecked() || ReadNumber(edLotDetailedPrice->text()) > 0);
    }
    default: return false;
    }
}

void TfmProductos::SaveDetailRow()
{
    RowPage* page = activeRowPage();
    if (page == nullptr) {
        TfmArchiv::SaveDetailRow();
        return;
    }
    const TypedValue product = TypedValue::text(CurrentCode);
    const QString current = page->currentId();
    // A modified row is the highlighted one; an added row is new.
    const auto begin = [&](const char* table, const QString& idColumn, const TypedValue& id) {
        BeginStatement(QString::fromLatin1(table), DetailAdding ? QString() : SqlCondition({kKey, idColumn}, {product, id}));
    };
    switch (page->tag) {
    case ProductPage::Taxes:
        begin("SATAXPRD", QStringLiteral("CodTaxs"), TypedValue::text(current));
        AddColumns({kKey, QStringLiteral("CodTaxs"), QStringLiteral("Monto"), QStringLiteral("EsPorct")},
                   {product, TypedValue::text(edTaxCode->text().trimmed()), TypedValue::number(ReadNumber(edTaxAmount->text())),
                    TypedValue::integer(taxPercentage_)});
        break;
    case ProductPage::Import: {
        begin("SAPRIM", QStringLiteral("NroUnico"), TypedValue::integer(current.toInt()));
        QStringList columns{kKey, QStringLiteral("CodProv"), QStringLiteral("Factor"), QStringLiteral("CostAct"),
                            QStringLiteral("NumeroD"), QStringLiteral("FechaE")};
        TypedValues values{product, TypedValue::text(edImportSupplier->text().trimmed()),
                           TypedValue::number(ReadNumber(edImportFactor->text())), TypedValue::number(ReadNumber(edImportFinal->text())),
                           TypedValue::text(edImportDocument->text().trimmed()), TypedValue::dateTime(edImportDate->date())};
        for (int i = 0; i < 10; ++i) {
            columns << QStringLiteral("Costo%1").arg(i + 1);
            values.push_back(TypedValue::number(ReadNumber(edImportCost[i]->text())));
        }
        for (int i = 0; i < 3; ++i) {
            columns << QStringLiteral("Precio%1").arg(i + 1);
            values.push_back(TypedValue::number(ReadNumber(edImportPrice[i]->text())));
        }
        AddColumns(columns, values);
        ExecuteCommand(EndStatement());
        BeginStatement(QString(), QString());
        // The costing becomes the product's: national costs, prices at the exchange rate, the
        // costing's margins, and the composites that hold the product follow.
        const double factor = ReadNumber(edImportFactor->text());
        const double national = ReadNumber(edImportFinal->text()) * factor;
        for (QLineEdit* cost : {edCostAct, edCostPro, edCostAnt})
            cost->setText(costText(national));
        for (int i = 0; i < 3; ++i) {
            edPrecio[i]->setText(FormatAmount(ReadNumber(edImportPrice[i]->text()) * factor));
            edMargen[i]->setText(edImportMargin[i]->text());
        }
        ShowPricesWithTaxes();
        adjustComposites(loadedCosts_, {national, national, national});
        loadedCosts_ = {national, national, national};
        break;
    }
    case ProductPage::Retentions:
        begin("SATAXPRD", QStringLiteral("CodTaxs"), TypedValue::text(current));
        AddColumns({kKey, QStringLiteral("CodTaxs"), QStringLiteral("EsPorct")},
                   {product, TypedValue::text(edRetentionCode->text().trimmed()), TypedValue::integer(taxPercentage_)});
        break;
    case ProductPage::BarCodes: {
        const QString code = edBarCode->text().trimmed();
        if (code.isEmpty())
            break;  // a blank code is no bar code
        begin("SACODBAR", QStringLiteral("CodAlte"), TypedValue::text(current));
        AddColumns({kKey, QStringLiteral("CodAlte")}, {product, TypedValue::text(code)});
        break;
    }
    case ProductPage::Suppliers:
        begin("SAPVPR", QStringLiteral("NroUnico"), TypedValue::integer(current.toInt()));
        AddColumns({kKey, QStringLiteral("CodProv"), QStringLiteral("Refere")},
                   {product, TypedValue::text(edSupplierCode->text().trimmed()), TypedValue::text(edSupplierRef->text())});
        break;
    case ProductPage::Equivalents: {
        // Equivalence goes both ways: the other product gets this one too.
        const TypedValue other = TypedValue::text(edEquivalentCode->text().trimmed());
        if (DetailAdding)
            ExecuteCommand(SqlInsertIfMissing(QStringLiteral("SAEQUI"), {kKey, QStringLiteral("CodAlte")}, {product, other}) +
                           QLatin1Char('\n') +
                           SqlInsertIfMissing(QStringLiteral("SAEQUI"), {kKey, QStringLiteral("CodAlte")}, {other, product}));
        BeginStatement(QString(), QString());
        break;
    }
    case ProductPage::Parts:
        begin("SAPART", QStringLiteral("NroUnico"), TypedValue::integer(current.toInt()));
        AddColumns({kKey, QStringLiteral("CodAlte"), QStringLiteral("EsServ"), QStringLiteral("Cantidad"), QStringLiteral("EsUnid")},
                   {product, TypedValue::text(edPartCode->text().trimmed()), TypedValue::integer(cbPartKind->currentIndex()),
                    TypedValue::number(ReadNumber(edPartQuantity->text())), TypedValue::boolean(ckPartUnits->isChecked())});
        break;
    case ProductPage::Lots:
        begin("SALOTE", QStringLiteral("NroUnico"), TypedValue::integer(current.toInt()));
        AddColumns({kKey, QStringLiteral("NroLote"), QStringLiteral("Costo"), QStringLiteral("Precio"), QStringLiteral("PrecioU")},
                   {product, TypedValue::text(edLotNumber->text().trimmed()), TypedValue::number(ReadNumber(edLotCost->text())),
                    TypedValue::number(ReadNumber(edLotPrice->text())), TypedValue::number(ReadNumber(edLotDetailedPrice->text()))});
        if (ckVence->isChecked())
            AddColumns({QStringLiteral("FechaV")}, {TypedValue::dateTime(edLotExpiry->date())});
        break;
    default: BeginStatement(QString(), QString()); break;
    }
}

bool TfmProductos::CanDeleteDetailRow()
{
    RowPage* page = activeRowPage();
    if (page == nullptr || page->tag != ProductPage::Stock)
        return true;
    if (totalStock_ != 0 || totalDetailedStock_ != 0) {
        ShowLibraryMessage(QStringLiteral("Registro posee existencia !\r\r") + QStringLiteral("No se puede eliminar."));
        return false;
    }
    return true;
}

void TfmProductos::DeleteDetailRow()
{
    RowPage* page = activeRowPage();
    if (page == nullptr) {
        TfmArchiv::DeleteDetailRow();
        return;
    }
    const QString current = page->currentId();
    if (current.isEmpty())
        return;
    const TypedValue product = TypedValue::text(CurrentCode);
    switch (page->tag) {
    case ProductPage::Stock:
        ExecuteCommand(SqlDelete(QStringLiteral("SAEXIS"), SqlCondition({kKey, QStringLiteral("CodUbic")}, {product, TypedValue::text(current)})));
        break;
    case ProductPage::Taxes:
    case ProductPage::Retentions:
        ExecuteCommand(SqlDelete(QStringLiteral("SATAXPRD"), SqlCondition({kKey, QStringLiteral("CodTaxs")}, {product, TypedValue::text(current)})));
        break;
    case ProductPage::BarCodes:
        ExecuteCommand(SqlDelete(QStringLiteral("SACODBAR"), SqlCondition({kKey, QStringLiteral("CodAlte")}, {product, TypedValue::text(current)})));
        break;
    case ProductPage::Parts:
    case ProductPage::Lots:
    case ProductPage::Import:
        ExecuteCommand(SqlDelete(QString::fromLatin1(page->tag == ProductPage::Parts  ? "SAPART"
                                                     : page->tag == ProductPage::Lots ? "SALOTE"
                                                                                       : "SAPRIM"),
                                 SqlCondition({kKey, QStringLiteral("NroUnico")}, {product, TypedValue::integer(current.toInt())})));
        break;
    case ProductPage::Suppliers:
        ExecuteCommand(SqlDelete(QStringLiteral("SAPVPR"),
                                 SqlCondition({kKey, QStringLiteral("NroUnico")}, {product, TypedValue::integer(current.toInt())})));
        break;
    case ProductPage::Equivalents:
        ExecuteCommand(SqlDelete(QStringLiteral("SAEQUI"), SqlCondition({kKey, QStringLiteral("CodAlte")}, {product, TypedValue::text(current)})) +
                       QLatin1Char('\r') +
                       SqlDelete(QStringLiteral("SAEQUI"), SqlCondition({kKey, QStringLiteral("CodAlte")}, {TypedValue::text(current), product})));
        break;
    default: break;
    }
}

void TfmProductos::RefreshDetail()
{
    RowPage* page = activeRowPage();
    if (page == nullptr) {
        TfmArchiv::RefreshDetail();
        return;
    }
    OpenQuery(*page->rows, page->statement(CurrentCode));
    page->grid->refresh();
    page->filler->place();
    if (page->tag == ProductPage::Taxes)
        ShowPricesWithTaxes();
    if (page->tag == ProductPage::Parts)
        composeCompositeCosts(Inserting);
    DetailDataChange();
}

void TfmProductos::taxCodeExit(QLineEdit* edit, QLabel* description, bool withholding)
{
    const QString code = edit->text().trimmed();
    if (code == EnterText)
        return;
    QVariant values;
    if (!code.isEmpty())
        LookupValues(QStringLiteral("SATAXES"), {QStringLiteral("CodTaxs"), QStringLiteral("EsReten")},
                     {TypedValue::text(code), TypedValue::integer(withholding ? 1 : 0)},
                     {QStringLiteral("Descrip"), QStringLiteral("EsPorct"), QStringLiteral("MtoTax")}, values);
    const QVariantList found = values.toList();
    if (found.size() < 3) {
        edit->setText(code.isEmpty() ? QString() : EnterText);
        if (code.isEmpty())
            description->clear();
        return;
    }
    description->setText(QLatin1Char(' ') + found.at(0).toString().trimmed());
    taxPercentage_ = found.at(1).toInt();
    if (!withholding)
        edTaxAmount->setText(FormatCompact(found.at(2).toDouble()));
}

void TfmProductos::pickRowCode(int tag)
{
    QString code;
    QLineEdit* edit = nullptr;
    switch (tag) {
    case ProductTag::TaxCode:
        PickTax(0, code, false);
        edit = edTaxCode;
        break;
    case ProductTag::RetentionCode:
        PickTax(0, code, true);
        edit = edRetentionCode;
        break;
    case ProductTag::ImportSupplier:
        PickSupplier(0, code);
        edit = edImportSupplier;
        break;
    case ProductTag::SupplierCode:
        PickSupplier(0, code);
        edit = edSupplierCode;
        break;
    case ProductTag::EquivalentCode:
        PickProduct(1, code);
        edit = edEquivalentCode;
        break;
    case ProductTag::PartCode:
        if (cbPartKind->currentIndex() == 1)
            PickService(1, code);
        else
            PickProduct(1, code);
        edit = edPartCode;
        break;
    default: return;
    }
    if (edit->isEnabled() && !code.isEmpty())
        PushEditText(edit, code);
}

void TfmProductos::composeCompositeCosts(bool fillPrices)
{
    Query parts(fmDataM().SrvConnection);
    OpenQuery(parts, QStringLiteral("SELECT * FROM VW_ADM_PARTES WITH (NOLOCK) WHERE CODPROD=") + quoted(CurrentCode));
    std::vector<ProductPart> rows;
    for (; !parts.eof(); parts.next()) {
        const auto number = [&](const char* column) { return FieldNumber(parts, QString::fromLatin1(column)); };
        ProductPart part;
        part.isService = FieldInteger(parts, QStringLiteral("EsServ")) != 0;
        part.costIsPercentage = FieldInteger(parts, QStringLiteral("EsPorCost")) != 0;
        part.quantity = number("Cantidad");
        part.inDetailedUnits = FieldInteger(parts, QStringLiteral("EsUnid")) > 0;
        part.unitsPerPackage = number("CantEmpaq");
        part.costs = {number("CostAct"), number("CostPro"), number("CostAnt")};
        part.prices = {number("Precio1"), number("Precio2"), number("Precio3")};
        part.detailedPrices = {number("PrecioU"), number("PrecioU2"), number("PrecioU3")};
        rows.push_back(part);
    }
    const CompositeTotals totals = SumParts(rows);
    edCostAct->setText(QString::number(totals.costs[0], 'f', 4));
    edCostPro->setText(QString::number(totals.costs[1], 'f', 4));
    edCostAnt->setText(QString::number(totals.costs[2], 'f', 4));
    if (fillPrices)
        for (int i = 0; i < 3; ++i)
            setNumber(edPrecio[i], totals.prices[i]);
}

bool TfmProductos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ArbolIns && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            BtnAsocClick();
            return true;
        }
        // F1 in a row's code box opens its lookup, as its button does.
        const int tag = tagOf(watched);
        if (key == Qt::Key_F1 && (tag == ProductTag::TaxCode || tag == ProductTag::SupplierCode || tag == ProductTag::EquivalentCode ||
                                  tag == ProductTag::PartCode || tag == ProductTag::RetentionCode)) {
            pickRowCode(tag);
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
