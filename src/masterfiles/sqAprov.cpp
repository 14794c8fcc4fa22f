#include "masterfiles/sqAprov.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/picturefield.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/lookuplist.h"
#include "ui/storedtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {
namespace {

constexpr int SupplierKind = 1;  // suppliers in the fiscal register
constexpr int National = 0;

// The products bought, one row per purchase; PurchasesGrid::open adds the supplier's condition.
const QString kPurchases = QStringLiteral(
    "SELECT pr.codprod, pr.descrip, pr.costact,pr. existen,  pv.fechaE,  pv.costo, pv.cantidad,  "
    "IsNull(pv.tipocom,'') As TipoCom, pv.numerod  From SAPVPR pv    inner join SAPROD pr on      "
    "pv.codprod=pr.codprod  WHERE ");

}  // namespace

PurchaseRows::PurchaseRows() : rows_(fmDataM().SrvConnection) {}

PurchasesGrid::PurchasesGrid(std::function<bool()> greyed, QWidget* parent) : PurchaseRows(), QueryGrid(rows_, parent)
{
    setItemDelegate(new GridCellDelegate(this, std::move(greyed)));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setColumns({{QStringLiteral("codprod"), QStringLiteral("Código"), 105, ColumnKind::Text},
                {QStringLiteral("descrip"), QStringLiteral("Descripción"), 213, ColumnKind::Text},
                {QStringLiteral("numerod"), QStringLiteral("Documento"), 91, ColumnKind::Text},
                {QStringLiteral("fechaE"), QStringLiteral("Fecha"), 70, ColumnKind::Date},
                {QStringLiteral("cantidad"), QStringLiteral("Cantidad"), 60, ColumnKind::Number},
                {QStringLiteral("costo"), QStringLiteral("Costo"), 110, ColumnKind::Amount}});
}

void PurchasesGrid::open(const QString& supplierCode)
{
    OpenQuery(rows_, kPurchases + SqlCondition({QStringLiteral("pv.CodProv")}, {TypedValue::text(supplierCode)}));
    refresh();
}

void PurchasesGrid::close()
{
    CloseQuery(rows_);
    refresh();
}

TfmProveedores::TfmProveedores(const QString& code, bool viewOnly, QWidget* parent)
    : TfmTerceros(SupplierKind, QStringLiteral("SAIPRV"), QStringLiteral("CodProv"), parent)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de proveedores"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE PROVEEDORES"));
    SetFormSize(790, 597, 20);
    Edit1->setMaxLength(15);
    Edit2->setMaxLength(60);
    PageD->setTabText(0, QStringLiteral("&Datos principales "));
    setTag(Edit3, 4);
    setGeographyTags(9);

    buildFirstPage();
    buildFinancialPage();
    buildPicturePage(QStringLiteral("&Imagen "));
    // Wide enough for their titles, which a narrower column cuts.
    const auto count = [](const char* field, const char* title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 82, ColumnKind::Number};
    };
    const auto amount = [](const char* field, const char* title, int width = 110) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, ColumnKind::Amount};
    };
    buildStatisticsPage(QStringLiteral("&Estadística"),
                        {count("NROCOMPS", "Nro. compras"), amount("CONTADO", "Compras contado"),
                         amount("CREDITO", "Compras crédito"), amount("TOTALCOMPRA", "Total compras"),
                         count("NRODEVOL", "Nº devoluc."), amount("MTODEVOL", "Monto devoluciones", 126),
                         count("NROPAGOS", "Nº de pagos"), amount("MTOPAGOS", "Monto pagos"),
                         count("NRONCREDITO", "Nº n.crédito"), amount("MTONCREDITO", "Notas crédito"),
                         count("NRONDEBITO", "Nº n.débito"), amount("MTONDEBITO", "Notas débito"),
                         amount("MTORETENIMP", "Retención impuestos", 126)},
                        70);
    buildProductsPage();

    FormCreate();
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
}

void TfmProveedores::buildFirstPage()
{
    FieldRows rows(this, TabSheet1);
    lbTipoPrv = rows.label(QStringLiteral("Tipo proveedor"));
    ComboBox1 = rows.list(3, {QStringLiteral("Nacional"), QStringLiteral("Extranjero")});
    ComboBox1->setFixedWidth(130);
    ComboBox1->move(ComboBox1->x(), 4);
    ckActivo = rows.check(19, QStringLiteral("Activo"));
    ckActivo->move(270, 0);
    lbClase = rows.label(QStringLiteral("Clase"));
    Edit4 = rows.edit(5, 10, 100, true);
    lbRepresent = rows.label(QStringLiteral("Representate"));
    Edit5 = rows.edit(6, 40, 280);
    lbDirec1 = rows.label(QStringLiteral("Dirección 1"));
    Edit6 = rows.edit(7, 60, 290);
    lbDirec2 = rows.label(QStringLiteral("Dirección 2"));
    Edit7 = rows.edit(8, 60, 290);
    lbZipCode = rows.label(QStringLiteral("Zona postal"));
    Edit11 = rows.edit(13, 15, 110);
    lbTelef = rows.label(QStringLiteral("Teléfonos"));
    Edit8 = rows.edit(14, 30, 200);
    lbMovil = rows.label(QStringLiteral("Móvil celular"));
    Edit14 = rows.edit(15, 13, 110);
    Edit14->setText(QStringLiteral("(   )   -    "));
    lbFax = rows.label(QStringLiteral("Fax"));
    Edit9 = rows.edit(16, 30, 200);
    lbEmail = rows.label(QStringLiteral("e-mail"));
    Edit10 = rows.edit(17, 40, 250);
    edEmail = Edit10;
    lbFechaE = rows.label(QStringLiteral("Fecha inicio"));
    DateEdit1 = rows.date(18);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
}

void TfmProveedores::buildFinancialPage()
{
    pageFinancial = new QWidget;
    PageD->addTab(pageFinancial, QStringLiteral("Datos &financieros"));
    FieldRows rows(this, pageFinancial);
    lbEsReten = rows.label(QStringLiteral("Tipo retención"));
    ComboBox2 = rows.list(19, {QStringLiteral("Exento de retención"), QStringLiteral("Contribuyente"),
                               QStringLiteral("Autoretenedor")});
    ComboBox2->setFixedWidth(170);
    // The longest caption of the page: the box goes after it rather than under it.
    lbISLR = rows.label(QStringLiteral("Tiene retención ISLR"));
    lbISLR->adjustSize();
    ckISLR = rows.check(20, QString());
    ckISLR->move(lbISLR->geometry().right() + 8, 0);
    lbDiasC = rows.label(QStringLiteral("Días de crédito"));
    Edit12 = rows.integerEdit(21, 4, 60);
    lbObserva = rows.label(QStringLiteral("Observaciones"));
    Edit13 = rows.edit(22, 40, 290);
    lbMoneda = rows.label(QStringLiteral("Moneda referencial"));
    ckMoneda = rows.check(23, QString());
    lbSaldoCap = rows.label(QStringLiteral("Saldo pendiente"));
    lbSaldo = rows.valueLabel(24, 110);
    lbPagosACap = rows.label(QStringLiteral("Adelantos"));
    lbPagosA = rows.valueLabel(26, 110);
    lbUltCompra = rows.label(QStringLiteral("Ultima compra"));
    lbnumfac = rows.valueLabel(29, 80);
    lbmtovta = rows.valueLabel(30, 96);
    lbfecvta = rows.valueLabel(31, 106);
    lbUltPago = rows.label(QStringLiteral("Ultimo pago"));
    lbnumpag = rows.valueLabel(32, 80);
    lbmtopag = rows.valueLabel(33, 96);
    lbfecpag = rows.valueLabel(34, 106);
    lbMaxcredCap = rows.label(QStringLiteral("Máximo crédito"));
    lbMaxcred = rows.valueLabel(25, 110);
    lbDiasPCap = rows.label(QStringLiteral("Dias prom. pago"));
    lbDiasP = rows.valueLabel(27, 110);
    lbRetencCap = rows.label(QStringLiteral("Retenciones"));
    lbRetenc = rows.valueLabel(28, 110);
}

void TfmProveedores::buildProductsPage()
{
    pageProducts = new QWidget;
    PageD->addTab(pageProducts, QStringLiteral("&Productos"));
    GrdP = new PurchasesGrid([this] { return !Editing; }, pageProducts);
    GrdP->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 36);
}

void TfmProveedores::SetupGrid()
{
    ClassField = QStringLiteral("Clase");
    KeyField = QStringLiteral("CodProv");
    CodeCaption = QStringLiteral("ID Fiscal");
    CodeTabCaption = QStringLiteral("ID Fisca&l");
    ClassCaption = QStringLiteral("Clase");
    ClassTabCaption = QStringLiteral("Clas&e");
    TableName = QStringLiteral("SAPROV");
    DeleteParameter = 25;
    listFiscalId();
    TfmArchiv::SetupGrid();
}

void TfmProveedores::BeforeShow()
{
    ShowFileTitle();
    astId3->hide();
    lbSaldo->setText(QStringLiteral("0.0"));
    lbPagosA->setText(QStringLiteral("0.0"));
    applyGeographyCaptions();
    layOutPages();
}

void TfmProveedores::layOutPages()
{
    int top = ComboBox1->y();
    const int firstRow = top;
    PlaceFieldRow(lbTipoPrv, ComboBox1, top);
    ckActivo->move(ckActivo->x(), firstRow + 1);
    ckActivo->setVisible(FieldPermissions.visible[19] > 0);
    PlaceFieldRow(lbId3, Edit3, top);
    astId3->move(Edit3->geometry().right() + 3, Edit3->y());
    PlaceFieldRow(lbClase, Edit4, top);
    PlaceFieldRow(lbRepresent, Edit5, top);
    PlaceFieldRow(lbDirec1, Edit6, top);
    PlaceFieldRow(lbDirec2, Edit7, top);
    for (int level = 0; level < 4; ++level)
        PlaceFieldRow(lbGeography[level], geography[level], top);
    PlaceFieldRow(lbZipCode, Edit11, top);
    PlaceFieldRow(lbTelef, Edit8, top);
    PlaceFieldRow(lbMovil, Edit14, top);
    PlaceFieldRow(lbFax, Edit9, top);
    PlaceFieldRow(lbEmail, Edit10, top);
    BtnMail->setParent(TabSheet1);
    BtnMail->move(Edit10->geometry().right() + 4, Edit10->y());
    BtnMail->setVisible(Edit10->isVisibleTo(TabSheet1));
    PlaceFieldRow(lbFechaE, DateEdit1, top);

    top = 4;
    PlaceFieldRow(lbEsReten, ComboBox2, top);
    PlaceFieldRow(lbISLR, ckISLR, top);
    PlaceFieldRow(lbDiasC, Edit12, top);
    PlaceFieldRow(lbObserva, Edit13, top);
    lbMoneda->hide();
    ckMoneda->hide();
    if (contextGlobals().company.referenceCurrency)
        PlaceFieldRow(lbMoneda, ckMoneda, top);
    placeBalanceRow(pageFinancial, lbSaldoCap, lbSaldo, lbPagosACap, lbPagosA, top);
    placeMovementRow(pageFinancial, lbUltCompra, lbnumfac, lbmtovta, lbfecvta, top);
    placeMovementRow(pageFinancial, lbUltPago, lbnumpag, lbmtopag, lbfecpag, top);
    PlaceFieldRow(lbMaxcredCap, lbMaxcred, top);
    PlaceFieldRow(lbDiasPCap, lbDiasP, top);
    PlaceFieldRow(lbRetencCap, lbRetenc, top);
    PageD->setTabVisible(PageD->indexOf(pageFinancial), top != 4);
}

bool TfmProveedores::isNational() const
{
    return ComboBox1->currentIndex() == National;
}

void TfmProveedores::ComboBox1Change()
{
    astId3->setVisible(Editing && isNational());
}

void TfmProveedores::ClearExtra()
{
    ckISLR->setChecked(false);
    ckActivo->setChecked(true);
    ComboBox1->setCurrentIndex(National);
    ComboBox2->setCurrentIndex(1);  // "Contribuyente"
    for (QLabel* label : {lbnumfac, lbmtovta, lbfecvta, lbnumpag, lbmtopag, lbfecpag, lbMaxcred, lbDiasP, lbRetenc})
        label->clear();
    lbSaldo->setText(QStringLiteral("0.0 "));
    lbPagosA->setText(QStringLiteral("0.0 "));
    Edit14->setText(QStringLiteral("(   )   -    "));
    clearParty();
    // A new or cleared record has bought nothing yet.
    GrdP->close();
}

void TfmProveedores::ShowRecord(Query& data, bool keepCode)
{
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof())
        return;
    openStatistics(QStringLiteral("SAEPRV"), QStringLiteral("CodProv"),
                   {QStringLiteral("NroComps"), QStringLiteral("Credito"), QStringLiteral("Contado"),
                    QStringLiteral("(Credito+Contado) AS TOTALCOMPRA"), QStringLiteral("NroDevol"), QStringLiteral("MtoDevol"),
                    QStringLiteral("NroPagos"), QStringLiteral("MtoPagos"), QStringLiteral("MtoNDebito"), QStringLiteral("NroNDebito"),
                    QStringLiteral("MtoNCredito"), QStringLiteral("NroNCredito"), QStringLiteral("MtoRetenImp")});
    GrdP->open(CurrentCode);

    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return FieldNumber(data, QString::fromLatin1(column)); };
    const auto integer = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)); };
    const auto amount = [&](const char* column) { return FormatAmount(number(column)) + QLatin1Char(' '); };
    const auto dateAndAge = [&](const char* column) {
        return MovementDateAndAge(FieldDate(data, QString::fromLatin1(column)), QStringLiteral("yyyy/MM/dd"));
    };
    ComboBox1->setCurrentIndex(std::clamp(integer("TipoPrv"), 0, ComboBox1->count() - 1));
    for (const auto& [edit, column] : {std::pair{Edit4, "Clase"}, std::pair{Edit5, "Represent"}, std::pair{Edit6, "Direc1"},
                                       std::pair{Edit7, "Direc2"}, std::pair{Edit11, "ZipCode"}, std::pair{Edit8, "Telef"},
                                       std::pair{Edit14, "Movil"}, std::pair{Edit9, "Fax"}, std::pair{Edit10, "Email"},
                                       std::pair{Edit13, "Observa"}})
        ShowStoredText(edit, text(column));
    DateEdit1->setDate(FieldDate(data, QStringLiteral("FechaE")));
    ckActivo->setChecked(integer("Activo") > 0);
    ComboBox2->setCurrentIndex(std::clamp(integer("EsReten"), 0, ComboBox2->count() - 1));
    ckISLR->setChecked(integer("RetenISLR") > 0);
    Edit12->setText(QString::number(integer("DiasCred")));
    ckMoneda->setChecked(integer("EsMoneda") > 0);
    lbSaldo->setText(amount("Saldo"));
    lbPagosA->setText(amount("PagosA"));
    lbMaxcred->setText(amount("MontoMax"));
    lbDiasP->setText(QString::number(integer("PromPago")) + QLatin1Char(' '));
    lbRetenc->setText(amount("RetenIVA"));
    lbnumfac->setText(text("NumeroUC"));
    lbmtovta->setText(amount("MontoUC"));
    lbfecvta->setText(dateAndAge("FechaUC"));
    lbnumpag->setText(text("NumeroUP"));
    lbmtopag->setText(amount("MontoUP"));
    lbfecpag->setText(dateAndAge("FechaUP"));
    showParty(data);
}

bool TfmProveedores::ValidateRecord()
{
    // A foreign supplier shows no mark but still needs its identifier.
    return partyValid();
}

void TfmProveedores::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    showPartyMarks(show);
    astId3->setVisible(show && isNational());
}

void TfmProveedores::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    if (enterParty(control))
        return;
    const int tag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit != nullptr && ((tag >= 5 && tag <= 8) || (tag >= 13 && tag <= 17) || tag == 22))
        EnterText = edit->text().trimmed();
}

void TfmProveedores::ControlExit(QWidget* control)
{
    exitParty(control);
    TfmArchiv::ControlExit(control);
}

void TfmProveedores::BuildSaveStatement()
{
    composeName();
    TfmArchiv::BuildSaveStatement();
    TypedValues texts;
    for (QLineEdit* edit : {Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit14, Edit9, Edit10, Edit11})
        texts.push_back(TypedValue::text(edit->text()));
    AddColumns({QStringLiteral("ID3"), QStringLiteral("Clase"), QStringLiteral("Represent"), QStringLiteral("Direc1"),
                QStringLiteral("Direc2"), QStringLiteral("Telef"), QStringLiteral("Movil"), QStringLiteral("Fax"), QStringLiteral("Email"),
                QStringLiteral("ZipCode")},
               texts);
    AddColumns({QStringLiteral("TipoPrv"), QStringLiteral("EsReten"), QStringLiteral("RetenISLR"), QStringLiteral("DiasCred"),
                QStringLiteral("FechaE"), QStringLiteral("Observa"), QStringLiteral("Pais"), QStringLiteral("Estado"),
                QStringLiteral("Ciudad"), QStringLiteral("Municipio"), QStringLiteral("EsMoneda"), QStringLiteral("Activo")},
               {TypedValue::integer(ComboBox1->currentIndex()), TypedValue::integer(ComboBox2->currentIndex()),
                TypedValue::boolean(ckISLR->isChecked()), TypedValue::integer(ReadInteger(Edit12->text())),
                TypedValue::dateTime(DateEdit1->date()), TypedValue::text(Edit13->text()),
                TypedValue::integer(geography[0]->key()), TypedValue::integer(geography[1]->key()),
                TypedValue::integer(geography[2]->key()), TypedValue::integer(geography[3]->key()),
                TypedValue::boolean(ckMoneda->isChecked()), TypedValue::boolean(ckActivo->isChecked())});
    addPartyColumns();
    chkImg->setEnabled(!DBImage->picture().isNull());
}

void TfmProveedores::AfterSave()
{
    saveParty();
}

bool TfmProveedores::ConfirmDelete()
{
    // The list row holds the stored balances, whatever the page shows.
    const Query& row = FTable();
    return confirmDeleteUnlessOwing(QStringLiteral("Proveedor"), FormatAmount(FieldNumber(row, QStringLiteral("Saldo"))),
                                    FormatAmount(FieldNumber(row, QStringLiteral("PagosA"))));
}

QString TfmProveedores::DeleteRefusal()
{
    return owingRefusalNow(QStringLiteral("Proveedor"), [](double amount) { return FormatAmount(amount); });
}

void TfmProveedores::DeleteRelated()
{
    ExecuteCommand(codeDeleteStatement(QStringLiteral("SAEPRV")));
    ExecuteCommand(codeDeleteStatement(QStringLiteral("SAIPRV")));
    ExecuteCommand(fiscalIdDeleteStatement());
}

void ShowSuppliersFile(QWidget* parent, const QString& code, bool viewOnly)
{
    TfmProveedores form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
