#include "masterfiles/sqAClie.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "lookups/sqInfClie.h"
#include "lookups/sqInfConv.h"
#include "lookups/sqInfVend.h"
#include "lookups/sqInfZona.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/picturefield.h"
#include "ui/codeedits.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/focusframes.h"
#include "ui/lookuplist.h"
#include "ui/pushedittext.h"
#include "ui/storedtext.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {
namespace {

constexpr int ClientKind = 2;  // clients in the fiscal register
constexpr int ZoneTag = 18;
constexpr int VendorTag = 19;
constexpr int AgreementTag = 20;
constexpr int BillingClientTag = 21;
constexpr int LimitTag = 27;
constexpr int DiscountTag = 32;

// The table, key column and lookup of the code fields of the second page, by tag.
struct CodeField {
    const char* table;
    const char* keyColumn;
    void (*pick)(int, QString&);
};
const CodeField& codeField(int tag)
{
    static const CodeField fields[] = {{"SAZONA", "CodZona", PickZone},
                                       {"SAVEND", "CodVend", PickSalesperson},
                                       {"SACONV", "CodConv", PickAgreement},
                                       {"SACLIE", "CodClie", PickClient}};
    return fields[tag - ZoneTag];
}

// A last sale or payment: its date and the days since, unless the date is the ERP's zero.
QString dateAndAge(ErpDateTime date)
{
    return MovementDateAndAge(date, QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TfmClientes::TfmClientes(const QString& code, bool viewOnly, QWidget* parent)
    : TfmTerceros(ClientKind, QStringLiteral("SAICLI"), QStringLiteral("CodClie"), parent)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de clientes"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE CLIENTES"));
    SetFormSize(789, 570, 17);
    Edit1->setMaxLength(15);
    Edit2->setMaxLength(60);
    PageD->setTabText(0, QStringLiteral("&Datos principales "));
    setTag(Edit3, 3);
    setGeographyTags(8);

    buildFirstPage();
    buildOtherDataPage();
    buildFinancialPage();
    buildPicturePage(QStringLiteral("&Imagen "));
    const auto count = [](const char* field, const char* title) { return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 50, ColumnKind::Number}; };
    const auto amount = [](const char* field, const char* title) { return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 110, ColumnKind::Amount}; };
    buildStatisticsPage(QStringLiteral("&Estadisticas"),
                        {count("NROFACTS", "Nro. factu"), amount("CONTADO", "Contado"), amount("CREDITO", "Crédito"),
                         amount("DESCTO", "Descuentos"), amount("TOTALVENTA", "Total venta"), amount("COSTO", "Costo de venta"),
                         amount("UTILIDAD", "Utilidad"), count("NRODEVOL", "Nro. devol"), amount("MTODEVOL", "Monto devoluciones"),
                         count("NRONDEBITO", "Nro. N/Débit"), amount("MTONDEBITO", "Monto N/Débito"),
                         count("NRONCREDITO", "Nro. N/Crédito"), amount("MTONCREDITO", "Monto N/Crédito"),
                         count("NROPAGOS", "Nro. Pagos"), amount("MTOPAGOS", "Monto de pagos"),
                         amount("MTORETENIMP", "Monto Retenciones")});

    FormCreate();
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
}

void TfmClientes::buildFirstPage()
{
    FieldRows rows(this, TabSheet1);
    ckActivo = rows.check(29, QStringLiteral("Activo"));
    ckActivo->move(270, 6);
    lbClase = rows.label(QStringLiteral("Clase"));
    Edit4 = rows.edit(4, 10, 100, true);
    lbRepresent = rows.label(QStringLiteral("Representante"));
    Edit5 = rows.edit(5, 40, 280);
    lbDirec1 = rows.label(QStringLiteral("Dirección 1"));
    Edit6 = rows.edit(6, 60, 290);
    lbDirec2 = rows.label(QStringLiteral("Dirección 2"));
    Edit7 = rows.edit(7, 60, 290);
    lbZipCode = rows.label(QStringLiteral("Zona postal"));
    Edit11 = rows.edit(12, 15, 110);
    lbTelef = rows.label(QStringLiteral("Teléfonos"));
    Edit8 = rows.edit(13, 30, 200);
    lbMovil = rows.label(QStringLiteral("Móvil celular"));
    Edit17 = rows.edit(14, 13, 110);
    Edit17->setText(QStringLiteral("(   )   -    "));
    lbFax = rows.label(QStringLiteral("Fax"));
    Edit9 = rows.edit(15, 30, 200);
    lbEmail = rows.label(QStringLiteral("e-mail"));
    Edit10 = rows.edit(16, 40, 250);
    edEmail = Edit10;
    lbFechaE = rows.label(QStringLiteral("Fecha inicio"));
    DateEdit1 = rows.date(17);
}

void TfmClientes::buildOtherDataPage()
{
    TabSheet2 = new QWidget;
    PageD->addTab(TabSheet2, QStringLiteral("O&tros datos "));
    FieldRows rows(this, TabSheet2);
    const struct {
        const char* caption;
        int tag;
        QLabel** captionLabel;
        QLineEdit** edit;
        QLabel** description;
        QToolButton** button;
        int maxLength;
    } codes[] = {{"Zona", ZoneTag, &lbZonaCap, &Edit12, &lbZona, &BtnInfoZona, 10},
                 {"Vendedor", VendorTag, &lbVendCap, &Edit13, &lbVend, &BtnInfoVend, 10},
                 {"Convenio", AgreementTag, &lbConvCap, &Edit14, &lbConv, &BtnInfoConv, 10},
                 {"Cliente CxC", BillingClientTag, &lbClienteCap, &Edit18, &lbCliente, &BtnInfoCliente, 15}};
    for (const auto& code : codes) {
        *code.captionLabel = rows.label(QString::fromUtf8(code.caption));
        *code.edit = rows.edit(code.tag, code.maxLength, 90, true);
        *code.button = rows.lookupButton(code.tag);
        (*code.button)->move(204, 0);
        *code.description = rows.valueLabel(0, 180);
        (*code.description)->move(232, 0);
        const int tag = code.tag;
        connect(*code.button, &QToolButton::clicked, this, [this, tag] { BtnInfoZonaClick(tag); });
    }
    lbTipoCli = rows.label(QStringLiteral("Tipo de cliente"));
    ComboBox1 = rows.list(22, {QStringLiteral("Contribuyente"),
                               QStringLiteral("No ") + QStringLiteral("Contribuyente") + QStringLiteral("/") + QStringLiteral("Consumidor final"),
                               QStringLiteral("Exportación"), QStringLiteral("Interno no gravable"),
                               QStringLiteral("Contribuyente") + QStringLiteral(" ") + QStringLiteral("Especial")});
    ComboBox1->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("No Contribuyente / Consumidor final")) + 2 + 24);
    lbTipoPVP = rows.label(QStringLiteral("Tipo de precio"));
    QStringList prices;
    for (int index = 0; index <= 3; ++index)
        prices << QStringLiteral("Precio ") + QString::number(index);
    ComboBox2 = rows.list(23, prices);
    ComboBox2->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Precio Precio")) + 10 + 24);
    lbObserva = rows.label(QStringLiteral("Observaciones"));
    Edit16 = rows.edit(24, 40, 290);
    lbMoneda = rows.label(QStringLiteral("Moneda referencial"));
    ckMoneda = rows.check(25, QString());
}

void TfmClientes::buildFinancialPage()
{
    TabSheet3 = new QWidget;
    PageD->addTab(TabSheet3, QStringLiteral("Datos &financieros"));
    FieldRows rows(this, TabSheet3);
    lbCredito = rows.label(QStringLiteral("Tiene crédito"));
    ckCredito = rows.check(26, QString());
    lbLimiteC = rows.label(QStringLiteral("Límite crédito"));
    lbLimiteC->move(150, 0);
    edLimiteC = rows.numberEdit(LimitTag, 15, 130);
    edLimiteC->move(250, 0);
    lbDiasC = rows.label(QStringLiteral("Días de crédito"));
    edDiasC = rows.integerEdit(28, 4, 60);
    lbTole = rows.label(QStringLiteral("Tiene tolerancia"));
    ckTole = rows.check(29, QString());
    lbDiasT = rows.label(QStringLiteral("Días tolerancia"));
    lbDiasT->move(150, 0);
    edDiasT = rows.integerEdit(30, 4, 60);
    edDiasT->move(250, 0);
    lbIntMora = rows.label(QStringLiteral("Interés de mora"));
    ckIntMora = rows.check(31, QString());
    lbDescto = rows.label(QStringLiteral("% Descuento"));
    Edit15 = rows.numberEdit(DiscountTag, 6, 70);
    lbSaldoCap = rows.label(QStringLiteral("Saldo pendiente"));
    lbsaldo = rows.valueLabel(33, 110);
    lbPagosACap = rows.label(QStringLiteral("Adelantos"));
    lbpagosa = rows.valueLabel(34, 110);
    lbUltVenta = rows.label(QStringLiteral("Ultima venta"));
    lbnumfac = rows.valueLabel(35, 80);
    lbmtovta = rows.valueLabel(36, 100);
    lbfecvta = rows.valueLabel(37, 100);
    lbUltPago = rows.label(QStringLiteral("Ultimo pago"));
    lbnumpag = rows.valueLabel(38, 80);
    lbmtopag = rows.valueLabel(39, 100);
    lbfecpag = rows.valueLabel(40, 100);
    lbMaxfactCap = rows.label(QStringLiteral("Máximo factura"));
    lbMaxfact = rows.valueLabel(41, 110);
    lbMaxcredCap = rows.label(QStringLiteral("Máximo crédito"));
    lbMaxcred = rows.valueLabel(42, 110);
    lbDiasPCap = rows.label(QStringLiteral("Dias prom. pago"));
    lbDiasP = rows.valueLabel(43, 110);
    lbRetencCap = rows.label(QStringLiteral("Retenciones"));
    lbRetenc = rows.valueLabel(44, 110);
    lbPuntosCap = rows.label(QStringLiteral("Puntos acumulados"));
    lbPuntos = rows.valueLabel(45, 110);
    connect(ckCredito, &QCheckBox::toggled, this, [this] { CkClick(); });
    connect(ckTole, &QCheckBox::toggled, this, [this] { ckToleClick(); });
}

void TfmClientes::SetupGrid()
{
    ClassField = QStringLiteral("Clase");
    KeyField = QStringLiteral("CodClie");
    CodeCaption = QStringLiteral("ID Fiscal");
    CodeTabCaption = QStringLiteral("ID Fisca&l");
    ClassCaption = QStringLiteral("Clase");
    ClassTabCaption = QStringLiteral("Clas&e");
    TableName = QStringLiteral("SACLIE");
    DeleteParameter = 20;
    listFiscalId();
    TfmArchiv::SetupGrid();
}

void TfmClientes::BeforeShow()
{
    ShowFileTitle();
    BtnInfoZona->setEnabled(false);
    BtnInfoVend->setEnabled(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    applyGeographyCaptions();
    astId3->setVisible(Editing);
    layOutPages();
}

void TfmClientes::layOutPages()
{
    const bool currency = contextGlobals().company.referenceCurrency;
    int top = Edit3->y() + Edit3->height() + 2;
    PlaceFieldRow(lbClase, Edit4, top);
    PlaceFieldRow(lbRepresent, Edit5, top);
    PlaceFieldRow(lbDirec1, Edit6, top);
    PlaceFieldRow(lbDirec2, Edit7, top);
    for (int level = 0; level < 4; ++level)
        PlaceFieldRow(lbGeography[level], geography[level], top);
    PlaceFieldRow(lbZipCode, Edit11, top);
    PlaceFieldRow(lbTelef, Edit8, top);
    PlaceFieldRow(lbMovil, Edit17, top);
    PlaceFieldRow(lbFax, Edit9, top);
    PlaceFieldRow(lbEmail, Edit10, top);
    BtnMail->setParent(TabSheet1);
    BtnMail->move(Edit10->geometry().right() + 4, Edit10->y());
    BtnMail->setVisible(Edit10->isVisibleTo(TabSheet1));
    PlaceFieldRow(lbFechaE, DateEdit1, top);
    ckActivo->setVisible(FieldPermissions.visible[29] > 0);

    top = 4;
    const int secondStart = top;
    for (const auto& [caption, edit, button, description] :
         {std::tuple{lbZonaCap, Edit12, BtnInfoZona, lbZona}, std::tuple{lbVendCap, Edit13, BtnInfoVend, lbVend},
          std::tuple{lbConvCap, Edit14, BtnInfoConv, lbConv}, std::tuple{lbClienteCap, Edit18, BtnInfoCliente, lbCliente}}) {
        const int rowTop = top;
        PlaceFieldRow(caption, edit, top);
        const bool shown = edit->isVisibleTo(TabSheet2);
        button->move(button->x(), rowTop);
        description->move(description->x(), rowTop);
        button->setVisible(shown);
        description->setVisible(shown);
        if (shown)
            AddFocusFrame(this, description);
    }
    PlaceFieldRow(lbTipoCli, ComboBox1, top);
    PlaceFieldRow(lbTipoPVP, ComboBox2, top);
    PlaceFieldRow(lbObserva, Edit16, top);
    lbMoneda->hide();
    ckMoneda->hide();
    if (currency)
        PlaceFieldRow(lbMoneda, ckMoneda, top);
    PageD->setTabVisible(PageD->indexOf(TabSheet2), top != secondStart);

    top = 4;
    int rowTop = top;
    PlaceFieldRow(lbCredito, ckCredito, top);
    placeOnSameLine(lbLimiteC, edLimiteC, rowTop, true);
    PlaceFieldRow(lbDiasC, edDiasC, top);
    rowTop = top;
    PlaceFieldRow(lbTole, ckTole, top);
    placeOnSameLine(lbDiasT, edDiasT, rowTop, true);
    PlaceFieldRow(lbIntMora, ckIntMora, top);
    PlaceFieldRow(lbDescto, Edit15, top);
    placeBalanceRow(TabSheet3, lbSaldoCap, lbsaldo, lbPagosACap, lbpagosa, top);
    placeMovementRow(TabSheet3, lbUltVenta, lbnumfac, lbmtovta, lbfecvta, top);
    placeMovementRow(TabSheet3, lbUltPago, lbnumpag, lbmtopag, lbfecpag, top);
    PlaceFieldRow(lbMaxfactCap, lbMaxfact, top);
    PlaceFieldRow(lbMaxcredCap, lbMaxcred, top);
    PlaceFieldRow(lbDiasPCap, lbDiasP, top);
    PlaceFieldRow(lbRetencCap, lbRetenc, top);
    PlaceFieldRow(lbPuntosCap, lbPuntos, top);
    PageD->setTabVisible(PageD->indexOf(TabSheet3), top != 4);
}

QLineEdit* TfmClientes::codeEditOf(int tag) const
{
    switch (tag) {
    case ZoneTag: return Edit12;
    case VendorTag: return Edit13;
    case AgreementTag: return Edit14;
    default: return Edit18;
    }
}

QLabel* TfmClientes::descriptionOf(int tag) const
{
    switch (tag) {
    case ZoneTag: return lbZona;
    case VendorTag: return lbVend;
    case AgreementTag: return lbConv;
    default: return lbCliente;
    }
}

void TfmClientes::ClearExtra()
{
    for (QCheckBox* box : {ckCredito, ckTole, ckIntMora})
        box->setChecked(false);
    for (QLabel* label : {lbZona, lbVend, lbConv, lbCliente, lbnumfac, lbmtovta, lbfecvta, lbnumpag, lbmtopag, lbfecpag,
                          lbMaxfact, lbMaxcred, lbDiasP, lbRetenc})
        label->clear();
    lbPuntos->setText(QStringLiteral("0 "));
    lbsaldo->setText(QStringLiteral("0.0 "));
    lbpagosa->setText(QStringLiteral("0.0 "));
    ckActivo->setChecked(true);
    Edit17->setText(QStringLiteral("(   )   -    "));
    clearParty();
    applyCreditRules();
}

void TfmClientes::ShowRecord(Query& data, bool keepCode)
{
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof())
        return;
    openStatistics(QStringLiteral("SAECLI"), QStringLiteral("CodClie"),
                   {QStringLiteral("NroFacts"), QStringLiteral("Credito"), QStringLiteral("Contado"), QStringLiteral("Descto"),
                    QStringLiteral("(Credito+Contado) AS TOTALVENTA"), QStringLiteral("Costo"),
                    QStringLiteral("(Credito+Contado-Costo) AS UTILIDAD"), QStringLiteral("NroDevol"), QStringLiteral("MtoDevol"),
                    QStringLiteral("NroPagos"), QStringLiteral("MtoPagos"), QStringLiteral("NroNDebito"), QStringLiteral("MtoNDebito"),
                    QStringLiteral("NroNCredito"), QStringLiteral("MtoNCredito"), QStringLiteral("MtoRetenImp")});

    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto number = [&](const char* column) { return FieldNumber(data, QString::fromLatin1(column)); };
    const auto integer = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)); };
    for (const auto& [edit, column] : {std::pair{Edit4, "Clase"}, std::pair{Edit5, "Represent"}, std::pair{Edit6, "Direc1"},
                                       std::pair{Edit7, "Direc2"}, std::pair{Edit11, "ZipCode"}, std::pair{Edit8, "Telef"},
                                       std::pair{Edit17, "Movil"}, std::pair{Edit9, "Fax"}, std::pair{Edit10, "Email"},
                                       std::pair{Edit12, "CodZona"}, std::pair{Edit13, "CodVend"}, std::pair{Edit14, "CodConv"},
                                       std::pair{Edit18, "CodAlte"}, std::pair{Edit16, "Observa"}})
        ShowStoredText(edit, text(column));
    DateEdit1->setDate(FieldDate(data, QStringLiteral("FechaE")));
    ComboBox1->setCurrentIndex(std::clamp(integer("TipoCli"), 0, ComboBox1->count() - 1));
    ComboBox2->setCurrentIndex(std::clamp(integer("TipoPVP"), 0, ComboBox2->count() - 1));
    ckMoneda->setChecked(integer("EsMoneda") > 0);
    ckActivo->setChecked(integer("Activo") > 0);
    ckIntMora->setChecked(integer("IntMora") == 1);
    ckCredito->setChecked(integer("EsCredito") == 1);
    ckTole->setChecked(integer("EsToleran") == 1);
    applyCreditRules();
    edLimiteC->setText(FormatAmount(number("LimiteCred")));
    edDiasC->setText(QString::number(integer("DiasCred")));
    edDiasT->setText(QString::number(integer("DiasTole")));
    Edit15->setText(FormatAmount(number("Descto")));
    lbsaldo->setText(FormatAmount(number("Saldo")) + QLatin1Char(' '));
    lbpagosa->setText(FormatAmount(number("PagosA")) + QLatin1Char(' '));
    lbnumfac->setText(text("NumeroUV"));
    lbmtovta->setText(FormatAmount(number("MontoUV")) + QLatin1Char(' '));
    lbfecvta->setText(dateAndAge(FieldDate(data, QStringLiteral("FechaUV"))));
    lbnumpag->setText(text("NumeroUP"));
    lbmtopag->setText(FormatAmount(number("MontoUP")) + QLatin1Char(' '));
    lbfecpag->setText(dateAndAge(FieldDate(data, QStringLiteral("FechaUP"))));
    lbMaxfact->setText(FormatAmount(number("MontoMax")) + QLatin1Char(' '));
    lbMaxcred->setText(FormatAmount(number("MtoMaxCred")) + QLatin1Char(' '));
    lbDiasP->setText(QString::number(integer("PromPago")) + QLatin1Char(' '));
    lbRetenc->setText(FormatAmount(number("RetenIVA")) + QLatin1Char(' '));
    lbPuntos->setText(FormatCompact(number("SaldoPtos")) + QLatin1Char(' '));
    for (int tag = ZoneTag; tag <= BillingClientTag; ++tag) {
        const CodeField& field = codeField(tag);
        ShowCodeDescription(QString::fromLatin1(field.table), codeEditOf(tag)->text(), QString::fromLatin1(field.keyColumn),
                            descriptionOf(tag));
    }
    showParty(data);
}

bool TfmClientes::ValidateRecord()
{
    return partyValid();
}

void TfmClientes::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    // A lookup button puts its pick into its code field: it follows that field's permission.
    EnableField(BtnInfoZona, show && TableHasRows(QStringLiteral("SAZONA"), {QStringLiteral("CodZona")}));
    EnableField(BtnInfoVend, show && TableHasRows(QStringLiteral("SAVEND"), {QStringLiteral("CodVend")}));
    EnableField(BtnInfoConv, show && TableHasRows(QStringLiteral("SACONV"), {QStringLiteral("CodConv")}));
    EnableField(BtnInfoCliente, show);
    showPartyMarks(show);
    applyCreditRules();
}

void TfmClientes::applyCreditRules()
{
    // The credit terms follow the description's permission too, as the ERP's profiles expect.
    const bool terms = fieldEditable(2);
    const bool credit = ckCredito->isChecked();
    EnableField(ckCredito, terms);
    EnableField(edLimiteC, credit);
    EnableField(edDiasC, credit);
    EnableField(ckTole, terms && credit);
    EnableField(edDiasT, terms && ckTole->isChecked());
}

void TfmClientes::CkClick()
{
    if (!ckCredito->isChecked()) {
        for (QWidget* control : std::initializer_list<QWidget*>{edLimiteC, edDiasC, ckTole, edDiasT})
            control->setEnabled(false);
        edDiasC->setText(QStringLiteral("0"));
        edDiasT->setText(QStringLiteral("0"));
        return;
    }
    applyCreditRules();
}

void TfmClientes::ckToleClick()
{
    if (ckTole->isChecked()) {
        applyCreditRules();
    } else {
        edDiasT->setEnabled(false);
        edDiasT->setText(QStringLiteral("0"));
    }
}

void TfmClientes::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    if (enterParty(control))
        return;
    const int tag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr)
        return;
    if (tag == LimitTag || tag == DiscountTag)
        EnterNumber = ReadNumber(edit->text());
    else if ((tag >= 4 && tag <= 7) || (tag >= 12 && tag <= 16) || (tag >= ZoneTag && tag <= BillingClientTag) || tag == 24)
        EnterText = edit->text().trimmed();
}

void TfmClientes::ControlExit(QWidget* control)
{
    if (!exitParty(control)) {
        const int tag = tagOf(control);
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (tag >= ZoneTag && tag <= BillingClientTag && edit != nullptr) {
            const CodeField& field = codeField(tag);
            ValidateCodeEdit(QString::fromLatin1(field.table), edit, descriptionOf(tag), 0, 0, EnterText,
                             QString::fromLatin1(field.keyColumn));
        } else if ((tag == LimitTag || tag == DiscountTag) && edit != nullptr) {
            double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
            if (value != EnterNumber && (value < 0 || (tag == DiscountTag && value > 100)))
                value = 0;
            edit->setText(tag == DiscountTag ? FormatRounded2(value) : FormatAmount(value));
        }
    }
    TfmArchiv::ControlExit(control);
}

void TfmClientes::BtnInfoZonaClick(int tag)
{
    QString code;
    codeField(tag).pick(0, code);
    PushEditText(codeEditOf(tag), code);
}

bool TfmClientes::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in a code field opens its lookup, as its button does.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        const int tag = tagOf(watched);
        if (tag >= ZoneTag && tag <= BillingClientTag && watched == codeEditOf(tag)) {
            BtnInfoZonaClick(tag);
            return true;
        }
    }
    return TfmTerceros::eventFilter(watched, event);
}

void TfmClientes::BuildSaveStatement()
{
    composeName();
    TfmArchiv::BuildSaveStatement();
    const auto texts = [](std::initializer_list<QLineEdit*> edits) {
        TypedValues values;
        for (QLineEdit* edit : edits)
            values.push_back(TypedValue::text(edit->text()));
        return values;
    };
    AddColumns({QStringLiteral("ID3"), QStringLiteral("Clase"), QStringLiteral("Represent"), QStringLiteral("Direc1"),
                QStringLiteral("Direc2"), QStringLiteral("Telef"), QStringLiteral("Movil"), QStringLiteral("Fax"), QStringLiteral("Email"),
                QStringLiteral("ZipCode"), QStringLiteral("CodZona"), QStringLiteral("CodVend"), QStringLiteral("CodConv"),
                QStringLiteral("CodAlte"), QStringLiteral("Observa")},
               texts({Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit17, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit18, Edit16}));
    AddColumns({QStringLiteral("TipoCli"), QStringLiteral("TipoPVP"), QStringLiteral("FechaE"), QStringLiteral("IntMora"),
                QStringLiteral("Descto"), QStringLiteral("EsCredito"), QStringLiteral("LimiteCred"), QStringLiteral("DiasCred"),
                QStringLiteral("EsToleran"), QStringLiteral("DiasTole"), QStringLiteral("Pais"), QStringLiteral("Estado"),
                QStringLiteral("Ciudad"), QStringLiteral("Municipio"), QStringLiteral("EsMoneda"), QStringLiteral("Activo")},
               {TypedValue::integer(ComboBox1->currentIndex()), TypedValue::integer(ComboBox2->currentIndex()),
                TypedValue::dateTime(DateEdit1->date()), TypedValue::integer(ckIntMora->isChecked() ? 1 : 0),
                TypedValue::number(ReadNumber(Edit15->text())), TypedValue::integer(ckCredito->isChecked() ? 1 : 0),
                TypedValue::number(ReadNumber(edLimiteC->text())), TypedValue::integer(ReadInteger(edDiasC->text())),
                TypedValue::integer(ckTole->isChecked() ? 1 : 0), TypedValue::integer(ReadInteger(edDiasT->text())),
                TypedValue::integer(geography[0]->key()), TypedValue::integer(geography[1]->key()),
                TypedValue::integer(geography[2]->key()), TypedValue::integer(geography[3]->key()),
                TypedValue::boolean(ckMoneda->isChecked()), TypedValue::boolean(ckActivo->isChecked())});
    addPartyColumns();
}

void TfmClientes::AfterSave()
{
    saveParty();
}

bool TfmClientes::ConfirmDelete()
{
    return confirmDeleteUnlessOwing(QStringLiteral("Cliente"), lbsaldo->text(), lbpagosa->text());
}

QString TfmClientes::DeleteRefusal()
{
    // Receivables posted since the list was read count as well.
    return owingRefusalNow(QStringLiteral("Cliente"), [](double amount) { return FormatAmount(amount) + QLatin1Char(' '); });
}

void TfmClientes::DeleteRelated()
{
    ExecuteCommand(codeDeleteStatement(QStringLiteral("SAICLI")) + QLatin1Char('\r') + codeDeleteStatement(QStringLiteral("SAECLI"))
                   + QLatin1Char('\r') + fiscalIdDeleteStatement() + QLatin1Char('\r') + codeDeleteStatement(QStringLiteral("SAACXC")));
}

void ShowClientsFile(QWidget* parent, const QString& code, bool viewOnly)
{
    TfmClientes form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
