/*
 * Collects the parameters of the customer aging analysis in its controls and hands them to the
 * aging model, which checks them, selects the rows and builds the report. buildControls creates
 * the controls in tab order, tags them, lays them out and makes the form the event filter of every
 * input control. The filter sends focus-in to edEnter, which records the tag and the entered text
 * or key, and sends focus-out and navigation keys to fieldCheck, which checks the field last
 * entered and may send the focus back to it. parameters and showParameters copy an AgingParameters
 * value from and to the controls, so resetting and cascading are round trips through the model.
 * Each non-spontaneous show runs FormShow, which opens the location lists and resets the items;
 * done and the destructor end the focus frames; OkBtnClick runs the query and previews or writes a
 * PDF, chosen by the tag of the button clicked.
 */
#include "aging/ui/sqRptAnaVenCli.h"

#include "aging/agingfilter.h"
#include "aging/agingreport.h"
#include "aging/agingquery.h"
#include "aging/agingrequest.h"
#include "aging/runagingreport.h"
#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/workingmonth.h"
#include "data/fmdatam.h"
#include "lookups/sqInfClie.h"
#include "lookups/sqInfOper.h"
#include "lookups/sqInfVend.h"
#include "lookups/sqInfZona.h"
#include "platform/error.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/focusframes.h"
#include "ui/codeedits.h"
#include "ui/lookuplist.h"
#include "ui/printreport.h"
#include "ui/pushedittext.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"
#include "ui/guardedhandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace tresvia {

namespace {

// Tags of the input controls; the search buttons share the tag of their field.
enum Tag {
    // The order of these values matters: edEnter and fieldCheck test the ranges
    // CutOffDateTag..ZoneTag and CountryTag..CityTag, and fieldCheck turns CountryTag..CityTag
    // into location levels 0..2 by subtracting CountryTag.
    SortOrderTag = 1,
    CutOffDateTag = 2,
    FromClientTag = 3,
    ToClientTag = 4,
    SalespersonTag = 5,
    ZoneTag = 6,
    CountryTag = 7,
    StateTag = 8,
    CityTag = 9,
    ClassTag = 10,
    OperationTag = 11,
    AccountsTag = 12,
    FirstBoundaryTag = 13,  // to 18, one per boundary field
    MunicipalityTag = 19,   // no handler acts on it
    PostalCodeTag = 23,
};

// The sender tags of the two report buttons.
constexpr int PreviewTag = 1;
// These values are the same numbers as two control tags, but only chooseDevice reads them, and it
// only gets the tag of the report button that was clicked.
constexpr int PdfFileTag = 2;

const QString kPrintColumnHint = QStringLiteral("Imprimir Columna");

// Focus that comes and goes with a popup or another window is no entering or leaving.
bool movesBetweenControls(const QFocusEvent* event)
{
    // So opening a combo's popup, or switching to a preview window and back, neither starts a new
    // entry nor runs the field check.
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

// Code fields are upper-cased and capped at the length AgingFieldLimits gives for that kind of
// code.
QLineEdit* codeEdit(QWidget* parent, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    setUpperCase(edit);
    edit->setMaxLength(maxLength);
    return edit;
}

// Shows the description of a code; it is filled when the code is checked and gets a focus frame in
// FormShow.
QLabel* descriptionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setAutoFillBackground(true);
    label->setMinimumWidth(220);
    return label;
}

QToolButton* searchButton(QWidget* parent, int tag)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("..."));
    // A button without focus leaves the focus in the field when clicked, so no focus-out check
    // runs. The tag is the same as its field's, which lets BtnInfo1Click find that field.
    button->setFocusPolicy(Qt::NoFocus);
    setTag(button, tag);
    return button;
}

QCheckBox* printFlag(QWidget* parent, const QString& caption = {})
{
    auto* flag = new QCheckBox(caption, parent);
    // Every column starts checked; showParameters later sets the flags from the parameters.
    flag->setChecked(true);
    flag->setStatusTip(kPrintColumnHint);
    flag->setToolTip(kPrintColumnHint);
    return flag;
}

QComboBox* dropDownList(QWidget* parent, const QStringList& items)
{
    // The item index is cast straight to the matching enum in parameters(), so the item order must
    // follow that enum.
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

}  // namespace

TfmRptAnaVenClie::TfmRptAnaVenClie(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), QryAnalisis(fmDataM().SrvConnection)
{
    buildControls();
    // The sort items come from the string resources when the form is made.
    edCombo->clear();
    edCombo->addItems(AgingSortOrderItems());
    // Index 0 is the first sort order, which parameters() reads as enum value 0.
    edCombo->setCurrentIndex(0);
}

TfmRptAnaVenClie::~TfmRptAnaVenClie()
{
    // Hidden and destroyed without being closed: the frames go all the same.
    FormClose();
}

void TfmRptAnaVenClie::buildControls()
{
    setObjectName(QStringLiteral("fmRptAnaVenClie"));
    setWindowTitle(QStringLiteral("ANALISIS DE VENCIMIENTOS DE CLIENTES"));

    // Created in tab order: the focus moves from field to field in this sequence.
    edCombo = new QComboBox(this);
    edHastaF = new DateEdit(this);
    edDesde = codeEdit(this, AgingFieldLimits::client);
    BtnInfo1 = searchButton(this, FromClientTag);
    lbDesde = descriptionLabel(this);
    edHasta = codeEdit(this, AgingFieldLimits::client);
    BtnInfo2 = searchButton(this, ToClientTag);
    lbHasta = descriptionLabel(this);
    edVendedor = codeEdit(this, AgingFieldLimits::salesperson);
    BtnInfo4 = searchButton(this, SalespersonTag);
    lbVendedor = descriptionLabel(this);
    edZona = codeEdit(this, AgingFieldLimits::zone);
    BtnInfo3 = searchButton(this, ZoneTag);
    lbZona = descriptionLabel(this);
    dbPais = new LookupList(this);
    dbEstado = new LookupList(this);
    dbCiudad = new LookupList(this);
    dbMunicipio = new LookupList(this);
    EDPOSTAL = codeEdit(this, AgingFieldLimits::postalCode);
    edClase = codeEdit(this, AgingFieldLimits::clientClass);
    edOperacion = codeEdit(this, AgingFieldLimits::operationType);
    BtnInfo5 = searchButton(this, OperationTag);
    lbOperacion = descriptionLabel(this);
    edCuentas = dropDownList(this, AgingAccountsItems());
    ckRango1 = printFlag(this, QStringLiteral("Imprimir Si"));
    // A default AgingParameters supplies each boundary field's starting text. The field at index i
    // gets tag FirstBoundaryTag + i; for example, index 3 (Rango5) gets tag 16.
    const AgingParameters designed;
    const auto boundaryField = [this, &designed](int index) {
        auto* field = new QLineEdit(designed.boundaries.at(index), this);
        field->setMaxLength(AgingFieldLimits::boundary);
        field->setAlignment(Qt::AlignRight);
        setTag(field, FirstBoundaryTag + index);
        return field;
    };
    // There is no Rango4: index 3 is Rango5, and boundaryFields must list the fields in this same
    // order.
    Rango1 = boundaryField(0);
    ckImp30 = printFlag(this);
    Rango2 = boundaryField(1);
    ckImp60 = printFlag(this);
    Rango3 = boundaryField(2);
    ckImp90 = printFlag(this);
    Rango5 = boundaryField(3);
    ckImp120 = printFlag(this);
    Rango6 = boundaryField(4);
    ckImp150 = printFlag(this);
    Rango7 = boundaryField(5);
    ckImp180 = printFlag(this);
    // ckImp91 belongs to the open-ended column "Desde 1441 ó más", which has no boundary field of
    // its own.
    ckImp91 = printFlag(this);
    ckRango2 = printFlag(this, QStringLiteral("Imprimir Si"));
    edDetalle = dropDownList(this, AgingDetailItems());
    BtnPreview = new QPushButton(QStringLiteral("&Preliminar"), this);
    OutBtn = new QPushButton(QStringLiteral("&Cancelar"), this);
    OkBtn = new QPushButton(QStringLiteral("&Imprimir"), this);
    // The two report buttons share one handler; only these tags tell a preview from a PDF file.
    setTag(BtnPreview, PreviewTag);
    setTag(OkBtn, PdfFileTag);

    // Their texts are set later: the location captions in FormShow, and the outer column captions
    // from the accounts choice.
    LbPais = new QLabel(this);
    LbEstado = new QLabel(this);
    LbCiudad = new QLabel(this);
    lbMunicipio = new QLabel(this);
    LbRango1 = new QLabel(this);
    LbRango2 = new QLabel(this);

    // The search buttons already carry the tags of their fields, so F1 in a field and a click on
    // its button reach the same branch of BtnInfo1Click.
    setTag(edCombo, SortOrderTag);
    setTag(edHastaF, CutOffDateTag);
    setTag(edDesde, FromClientTag);
    setTag(edHasta, ToClientTag);
    setTag(edVendedor, SalespersonTag);
    setTag(edZona, ZoneTag);
    setTag(dbPais, CountryTag);
    setTag(dbEstado, StateTag);
    setTag(dbCiudad, CityTag);
    setTag(dbMunicipio, MunicipalityTag);
    setTag(edClase, ClassTag);
    setTag(edOperacion, OperationTag);
    setTag(edCuentas, AccountsTag);
    setTag(EDPOSTAL, PostalCodeTag);

    // The flat title bar stands in for the system caption the window does without.
    auto* titleBar = new QFrame(this);
    titleBar->setObjectName(QStringLiteral("TitleBar"));
    titleBar->setAutoFillBackground(true);
    titleBar->setBackgroundRole(QPalette::Highlight);
    TitleCaption = new QLabel(titleBar);
    TitleCaption->setForegroundRole(QPalette::HighlightedText);
    ExitBtn = new QToolButton(titleBar);
    ExitBtn->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    ExitBtn->setAutoRaise(true);
    ExitBtn->setFocusPolicy(Qt::NoFocus);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 2, 1, 2);
    titleLayout->addWidget(TitleCaption, 1);
    titleLayout->addWidget(ExitBtn);

    auto* fields = new QGridLayout;
    int row = 0;
    // Grid columns are caption, control, optional search button and optional description; each
    // call takes the next row.
    const auto addRow = [&](const QString& caption, QWidget* control, QWidget* search = nullptr,
                            QLabel* description = nullptr) {
        fields->addWidget(new QLabel(caption, this), row, 0);
        fields->addWidget(control, row, 1);
        if (search != nullptr)
            fields->addWidget(search, row, 2);
        if (description != nullptr)
            fields->addWidget(description, row, 3);
        ++row;
    };
    const auto addLocation = [&](QLabel* caption, QWidget* list) {
        fields->addWidget(caption, row, 0);
        // A location list spans grid columns 1 to 3, where a code row has its search button and
        // description.
        fields->addWidget(list, row, 1, 1, 3);
        ++row;
    };
    addRow(QStringLiteral("Ordenado por"), edCombo);
    addRow(QStringLiteral("Fecha"), edHastaF);
    addRow(QStringLiteral("Desde"), edDesde, BtnInfo1, lbDesde);
    addRow(QStringLiteral("Hasta"), edHasta, BtnInfo2, lbHasta);
    addRow(QStringLiteral("Vendedor"), edVendedor, BtnInfo4, lbVendedor);
    addRow(QStringLiteral("Zona"), edZona, BtnInfo3, lbZona);
    addLocation(LbPais, dbPais);
    addLocation(LbEstado, dbEstado);
    addLocation(LbCiudad, dbCiudad);
    addLocation(lbMunicipio, dbMunicipio);
    addRow(QStringLiteral("Código Postal"), EDPOSTAL);
    addRow(QStringLiteral("Clase"), edClase);
    addRow(QStringLiteral("Tipo de Operación"), edOperacion, BtnInfo5, lbOperacion);
    addRow(QStringLiteral("Cuentas"), edCuentas);

    auto* columns = new QGridLayout;
    // The outer columns pass no boundary field, so their grid cell in column 1 stays empty.
    const auto addColumn = [&](int line, QLabel* caption, QLineEdit* boundary, QCheckBox* flag) {
        columns->addWidget(caption, line, 0);
        if (boundary != nullptr)
            columns->addWidget(boundary, line, 1);
        columns->addWidget(flag, line, 2);
    };
    const auto fixedCaption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    addColumn(0, LbRango1, nullptr, ckRango1);
    addColumn(1, fixedCaption("Desde 1 Hasta"), Rango1, ckImp30);
    addColumn(2, fixedCaption("Desde 91 Hasta"), Rango2, ckImp60);
    addColumn(3, fixedCaption("Desde 181 Hasta"), Rango3, ckImp90);
    addColumn(4, fixedCaption("Desde 361 Hasta"), Rango5, ckImp120);
    addColumn(5, fixedCaption("Desde 721 Hasta"), Rango6, ckImp150);
    addColumn(6, fixedCaption("Desde 1081 Hasta"), Rango7, ckImp180);
    addColumn(7, fixedCaption("Desde 1441 ó más"), nullptr, ckImp91);
    addColumn(8, LbRango2, nullptr, ckRango2);
    // The whole column grid takes one row across all four columns, and row++ keeps the rows added
    // after it below it.
    fields->addLayout(columns, row++, 0, 1, 4);
    addRow(QStringLiteral("Detalle de Cuentas"), edDetalle);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {OkBtn, BtnPreview, OutBtn})
        buttons->addWidget(button);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // The dialog takes exactly its layout's size and cannot be resized.
    page->setSizeConstraint(QLayout::SetFixedSize);
    page->addWidget(titleBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 9);
    body->addLayout(fields);
    body->addLayout(buttons);
    page->addLayout(body);
    page->addWidget(StatusBar);

    // Only these controls pass their focus and keys through eventFilter. Buttons and labels are
    // not watched, but leaving a watched field for a button still gives that field a focus-out.
    for (QWidget* control : std::initializer_list<QWidget*>{
             edCombo, edHastaF, edDesde, edHasta, edVendedor, edZona, dbPais, dbEstado, dbCiudad, dbMunicipio,
             EDPOSTAL, edClase, edOperacion, edCuentas, ckRango1, Rango1, ckImp30, Rango2, ckImp60, Rango3,
             ckImp90, Rango5, ckImp120, Rango6, ckImp150, Rango7, ckImp180, ckImp91, ckRango2, edDetalle})
        control->installEventFilter(this);

    // Choosing in an upper list refills the lists below it. While the form is being built the
    // lists are not open yet, and restrictLocations returns at once.
    connect(dbPais, &QComboBox::currentIndexChanged, this, [this] { restrictLocations(AgingLocationLevel::State); });
    connect(dbEstado, &QComboBox::currentIndexChanged, this, [this] { restrictLocations(AgingLocationLevel::City); });
    connect(dbCiudad, &QComboBox::currentIndexChanged, this,
            [this] { restrictLocations(AgingLocationLevel::Municipality); });
    // activated fires only on a choice made by a person, not on setCurrentIndex, so showParameters
    // sets the same captions itself.
    connect(edCuentas, &QComboBox::activated, this, [this] { edCuentasClick(); });
    for (QToolButton* search : {BtnInfo1, BtnInfo2, BtnInfo3, BtnInfo4, BtnInfo5})
        connect(search, &QToolButton::clicked, this, [this, search] { BtnInfo1Click(search); });
    for (QPushButton* report : {OkBtn, BtnPreview})
        connect(report, &QPushButton::clicked, this, [this, report] { RunGuarded([&] { OkBtnClick(report); }); });
    connect(OutBtn, &QPushButton::clicked, this, [this] { OutBtnClick(); });
    connect(ExitBtn, &QToolButton::clicked, this, [this] { OutBtnClick(); });
}

std::array<QLineEdit*, AgingBoundaryCount> TfmRptAnaVenClie::boundaryFields() const
{
    // Index i is the boundary with tag FirstBoundaryTag + i; fieldCheck indexes this array with
    // currentTag_ - FirstBoundaryTag.
    return {Rango1, Rango2, Rango3, Rango5, Rango6, Rango7};
}

std::array<QCheckBox*, AgingColumnCount> TfmRptAnaVenClie::printFlags() const
{
    // The order follows the layout: not due, the six bounded columns, the open-ended column, then
    // due.
    return {ckRango1, ckImp30, ckImp60, ckImp90, ckImp120, ckImp150, ckImp180, ckImp91, ckRango2};
}

LookupList* TfmRptAnaVenClie::locationList(AgingLocationLevel level) const
{
    switch (level) {
    case AgingLocationLevel::Country: return dbPais;
    case AgingLocationLevel::State: return dbEstado;
    case AgingLocationLevel::City: return dbCiudad;
    // Municipality breaks out of the switch to the return below, which also answers any value
    // outside the enum.
    case AgingLocationLevel::Municipality: break;
    }
    return dbMunicipio;
}

AgingParameters TfmRptAnaVenClie::parameters() const
{
    AgingParameters p;
    // The combo index becomes the enum value, so AgingSortOrderItems must list the orders in enum
    // order.
    p.sortOrder = static_cast<AgingSortOrder>(edCombo->currentIndex());
    const ErpDateTime cutOff = edHastaF->date();
    // A zero date in the edit becomes an invalid QDate; showParameters turns an invalid date back
    // into an empty ErpDateTime.
    p.cutOffDate = cutOff.isZero() ? QDate() : cutOff.date();
    p.fromClient = edDesde->text();
    p.toClient = edHasta->text();
    p.salesperson = edVendedor->text();
    p.zone = edZona->text();
    // The descriptions travel with the codes, so a round trip through ClearItems keeps whatever
    // the model leaves in them.
    p.fromClientDescription = lbDesde->text();
    p.toClientDescription = lbHasta->text();
    p.salespersonDescription = lbVendedor->text();
    p.zoneDescription = lbZona->text();
    p.operationDescription = lbOperacion->text();
    const std::array<QLabel*, 4> captions = {LbPais, LbEstado, LbCiudad, lbMunicipio};
    for (int level = 0; level < 4; ++level) {
        const auto at = static_cast<AgingLocationLevel>(level);
        const LookupList* list = locationList(at);
        // Each level stores its caption, the key chosen in the list and the text that list shows.
        p.location(at) = {captions.at(level)->text(), list->key(), list->currentText()};
    }
    p.postalCode = EDPOSTAL->text();
    p.clientClass = edClase->text();
    p.operationType = edOperacion->text();
    p.accounts = static_cast<AgingAccounts>(edCuentas->currentIndex());
    for (int i = 0; i < AgingBoundaryCount; ++i)
        p.boundaries[i] = boundaryFields()[i]->text();
    for (int i = 0; i < AgingColumnCount; ++i)
        p.printed[i] = printFlags()[i]->isChecked();
    p.detail = static_cast<AgingDetail>(edDetalle->currentIndex());
    return p;
}

void TfmRptAnaVenClie::showParameters(const AgingParameters& p)
{
    edCombo->setCurrentIndex(static_cast<int>(p.sortOrder));
    // An invalid date is shown as a default ErpDateTime, the same value that parameters() reads
    // back as an invalid date.
    edHastaF->setDate(p.cutOffDate.isValid() ? ErpDateTime::fromDate(p.cutOffDate) : ErpDateTime());
    edDesde->setText(p.fromClient);
    edHasta->setText(p.toClient);
    edVendedor->setText(p.salesperson);
    edZona->setText(p.zone);
    lbDesde->setText(p.fromClientDescription);
    lbHasta->setText(p.toClientDescription);
    lbVendedor->setText(p.salespersonDescription);
    lbZona->setText(p.zoneDescription);
    lbOperacion->setText(p.operationDescription);
    // Each list offers what the one above it has chosen, so they are set from the top.
    AgingParameters shown = p;
    for (int level = 0; level < 4; ++level) {
        const auto at = static_cast<AgingLocationLevel>(level);
        locationList(at)->setKey(shown.location(at).key);
    }
    EDPOSTAL->setText(p.postalCode);
    edClase->setText(p.clientClass);
    edOperacion->setText(p.operationType);
    edCuentas->setCurrentIndex(static_cast<int>(p.accounts));
    // The accounts choice also decides the captions of the not-due and due columns, because
    // setting the index fires no activated signal.
    const AgingOuterCaptions outer = AgingOuterColumnCaptions(p.accounts);
    LbRango1->setText(outer.notDue);
    LbRango2->setText(outer.due);
    for (int i = 0; i < AgingBoundaryCount; ++i)
        boundaryFields()[i]->setText(p.boundaries.at(i));
    for (int i = 0; i < AgingColumnCount; ++i)
        printFlags()[i]->setChecked(p.printed.at(i));
    edDetalle->setCurrentIndex(static_cast<int>(p.detail));
}

void TfmRptAnaVenClie::ClearItems()
{
    // Reads every control, lets the model's clearItems decide what is reset, and writes every
    // control back.
    AgingParameters p = parameters();
    p.clearItems();
    showParameters(p);
}

void TfmRptAnaVenClie::openLocationLists()
{
    TfmDataM& data = fmDataM();
    // All four tables are opened on each showing; restrictLocations uses TPais being open as the
    // sign that the lists can be filled.
    for (Query* list : {static_cast<Query*>(&data.TPais), static_cast<Query*>(&data.TCity),
                        static_cast<Query*>(&data.TEstate), static_cast<Query*>(&data.TMuni)})
        list->open();
    // The country list takes every row, so its filter always answers true.
    dbPais->setRows(data.TPais, QStringLiteral("Pais"), [](const Query&) { return true; });
    // Refilling from State also refills the city and municipality lists below it.
    restrictLocations(AgingLocationLevel::State);
}

void TfmRptAnaVenClie::restrictLocations(AgingLocationLevel from)
{
    TfmDataM& data = fmDataM();
    // Before the lists are opened (while the form is being made) there is nothing to offer.
    if (!data.TPais.isOpen())
        return;
    // For example, with from == City the state list keeps its rows. The city list is refilled with
    // the rows of the chosen country and state, and the municipality list with the rows of the
    // chosen city. With from == Municipality, only the last list is refilled.
    const int country = dbPais->key();
    const auto inCountry = [country](const Query& row) {
        return row.field(QStringLiteral("Pais")).asInteger() == country;
    };
    if (from == AgingLocationLevel::State)
        dbEstado->setRows(data.TEstate, QStringLiteral("Estado"), inCountry);
    const int state = dbEstado->key();
    const auto inState = [&](const Query& row) {
        return inCountry(row) && row.field(QStringLiteral("Estado")).asInteger() == state;
    };
    // This comparison relies on the enum order Country, State, City, Municipality.
    if (from <= AgingLocationLevel::City)
        dbCiudad->setRows(data.TCity, QStringLiteral("Ciudad"), inState);
    const int city = dbCiudad->key();
    // The municipality list is refilled whatever level the change started at.
    dbMunicipio->setRows(data.TMuni, QStringLiteral("Municipio"), [&](const Query& row) {
        return inState(row) && row.field(QStringLiteral("Ciudad")).asInteger() == city;
    });
}

void TfmRptAnaVenClie::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored,
    // so only a show asked for by the program resets the form.
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TfmRptAnaVenClie::FormShow()
{
    {
        const WaitCursor wait;
        focusFrames_.begin();  // shown again after a hide: the frames of the last showing go first
        // Nothing in this program names a current option, so the caption stays as the context
        // has it (empty) and there is no shared pop-up menu.
        TitleCaption->setText(contextGlobals().windowTitle);
        for (QLabel* description : {lbDesde, lbHasta, lbZona, lbVendedor, lbOperacion})
            AddFocusFrame(this, description);
        // Opened before ClearItems, so that showParameters can set the location keys in lists that
        // already have rows.
        openLocationLists();
        // The four company captions are, in order, country, state, city and municipality.
        const std::array<QString, 4>& captions = contextGlobals().company.locationCaptions;
        LbPais->setText(captions[0]);
        LbEstado->setText(captions[1]);
        LbCiudad->setText(captions[2]);
        lbMunicipio->setText(captions[3]);
        // Only the preview and the cancel button are offered to a person.
        OkBtn->hide();
        ClearItems();
    }
    // Centred on the screen the dialog is on, once the wait cursor has ended; without a screen it
    // stays where it is.
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());
    // Set after ClearItems, so the cut-off date is always the working date when the form opens.
    edHastaF->setDate(contextGlobals().workingDate.datePart());
    // Focus on the first field starts its entry through edEnter.
    edCombo->setFocus();
}

void TfmRptAnaVenClie::done(int result)
{
    // Cancel, the title bar's close button and Escape all call close(), which for a dialog ends
    // here, so the frames end before the result is set.
    FormClose();
    QDialog::done(result);
}

void TfmRptAnaVenClie::FormClose()
{
    // The status bar is this window's own, so no application-wide hint handler needs putting
    // back; the frames do, or the shared stack would keep slots for a form that is gone.
    focusFrames_.end();
}

void TfmRptAnaVenClie::OutBtnClick()
{
    close();
}

bool TfmRptAnaVenClie::event(QEvent* event)
{
    // The form's hint handler: what the pointer rests on is described in the status bar.
    if (event->type() == QEvent::StatusTip) {
        // Taking the event keeps the tip from going on to a parent window.
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfmRptAnaVenClie::showHint(const QString& hint)
{
    if (hint.isEmpty())
        StatusBar->clearMessage();
    else
        StatusBar->showMessage(QStringLiteral(" ") + hint);
}

bool TfmRptAnaVenClie::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    // Only widgets are handled; any other object goes to the base filter.
    if (control == nullptr)
        return QDialog::eventFilter(watched, event);
    bool consumed = false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)))
            RunGuarded([&] { edEnter(control); });
        break;
    case QEvent::FocusOut:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)))
            RunGuarded([&] { edExit(control); });
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Navigation keys are handled first. Only keys they leave unhandled, and only in a
        // boundary field (tags 13 to 18, for example Rango3 with tag 15), go to the digit filter.
        consumed = edKeyDown(control, key);
        const int tag = tagOf(control);
        if (!consumed && tag >= FirstBoundaryTag && tag < FirstBoundaryTag + AgingBoundaryCount)
            consumed = edNumPress(static_cast<QLineEdit*>(control), key);
        break;
    }
    default:
        break;
    }
    // A consumed key never reaches the control.
    return consumed || QDialog::eventFilter(watched, event);
}

void TfmRptAnaVenClie::edEnter(QWidget* control)
{
    // A new entry clears the mark, so leaving this field runs its check unless a key has already
    // run it.
    checked_ = false;
    currentTag_ = tagOf(control);
    showHint(control->statusTip());
    // Tags 2 to 6 are the date and the code fields; their text on entry is what ValidateCodeEdit
    // compares against later.
    if (currentTag_ >= CutOffDateTag && currentTag_ <= ZoneTag)
        entryText_ = static_cast<QLineEdit*>(control)->text();
    // Tags 7 to 9 are the country, state and city lists; the key on entry goes to leaveLocation
    // when the list is left.
    if (currentTag_ >= CountryTag && currentTag_ <= CityTag)
        entryKey_ = static_cast<LookupList*>(control)->key();
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit != nullptr && control != edHastaF) {
        // The date edit is neither recorded nor selected; every other line edit becomes the
        // context's last entered edit box and has its text selected.
        contextGlobals().lastEnteredEditBox = edit;
        edit->selectAll();
    }
}

void TfmRptAnaVenClie::edExit(QWidget* control)
{
    StatusBar->clearMessage();
    // The control the focus passes through on its way back runs no check.
    if (returningFocus_)
        return;
    if (control == edHastaF)
        ValidateDateEdit(*edHastaF);
    // After Tab or Return, checkField has already run and set checked_, so the focus-out that
    // follows focusNextPrevChild does not check again.
    if (!checked_ && checkField())
        returnFocusTo(control);
}

bool TfmRptAnaVenClie::checkField()
{
    // A check that fails with an error (a boundary that is no whole number) is shown and keeps
    // the focus in the field, as a refused value does.
    bool returnFocus = true;
    RunGuarded([&] { returnFocus = fieldCheck(); });
    return returnFocus;
}

void TfmRptAnaVenClie::returnFocusTo(QWidget* field)
{
    // The focus is still on its way to the next control; it is brought back once it got there.
    QMetaObject::invokeMethod(
        this,
        [this, field = QPointer<QWidget>(field)] {
            // The field may have been destroyed before the queued call runs; then nothing is done.
            if (field == nullptr)
                return;
            returningFocus_ = true;
            field->setFocus();
            returningFocus_ = false;
        },
        Qt::QueuedConnection);
}

bool TfmRptAnaVenClie::fieldCheck()
{
    // The code fields that are looked up: their tag, their table and key column, the edit and the
    // description label.
    struct CodeField {
        int tag;
        const char* table;
        const char* keyColumn;
        QLineEdit* edit;
        QLabel* description;
    };
    const std::array<CodeField, 5> codeFields = {{
        {FromClientTag, "SACLIE", "CodClie", edDesde, lbDesde},
        {ToClientTag, "SACLIE", "CodClie", edHasta, lbHasta},
        {SalespersonTag, "SAVEND", "CodVend", edVendedor, lbVendedor},
        {ZoneTag, "SAZONA", "CodZona", edZona, lbZona},
        {OperationTag, "SAOPER", "CodOper", edOperacion, lbOperacion},
    }};
    bool returnFocus = false;
    bool markChecked = true;
    // Only the entry whose tag matches the field last entered is checked against its table, using
    // the text it had on entry.
    for (const CodeField& field : codeFields)
        if (field.tag == currentTag_)
            ValidateCodeEdit(QLatin1String(field.table), field.edit, field.description, 0, 0, entryText_,
                             QLatin1String(field.keyColumn));
    // For example, leaving the state list (tag 8) gives level 1. The model's leaveLocation then
    // decides the keys of levels 2 and 3, which are set from the top down.
    if (currentTag_ >= CountryTag && currentTag_ <= CityTag) {
        AgingParameters p = parameters();
        const auto level = static_cast<AgingLocationLevel>(currentTag_ - CountryTag);
        p.leaveLocation(level, entryKey_);
        for (int below = static_cast<int>(level) + 1; below < 4; ++below) {
            const auto at = static_cast<AgingLocationLevel>(below);
            locationList(at)->setKey(p.location(at).key);
        }
    }
    if (currentTag_ >= FirstBoundaryTag && currentTag_ < FirstBoundaryTag + AgingBoundaryCount) {
        // The index is the tag minus 13; for example, Rango3 with tag 15 is boundary 2.
        const AgingBoundaryCheck check = CheckAgingBoundary(parameters().boundaries, currentTag_ - FirstBoundaryTag);
        QLineEdit* field = boundaryFields()[currentTag_ - FirstBoundaryTag];
        // The hint is stored as the field's status tip, so edEnter shows it the next time the
        // field is entered.
        field->setStatusTip(check.hint);
        if (check.emptiesField())
            field->clear();
        returnFocus = check.returnsFocus();
        markChecked = check.marksChecked();
        if (returnFocus)
            showHint(check.hint);
    }
    // When the check does not mark the field as checked, checked_ stays false and its focus-out
    // check runs again.
    if (markChecked)
        checked_ = true;
    OkBtn->setEnabled(true);
    return returnFocus;
}

bool TfmRptAnaVenClie::edKeyDown(QWidget* control, QKeyEvent* key)
{
    const bool alt = key->modifiers() & Qt::AltModifier;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift+Tab goes back, as everywhere.
        if (!checkField())
            focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
        return true;
    // Shift+Tab usually arrives as Backtab, so it always moves back.
    case Qt::Key_Backtab:
        if (!checkField())
            focusNextPrevChild(false);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Alt with an arrow still opens a list.
        if (alt)
            return false;
        if (!checkField())
            focusNextPrevChild(key->key() == Qt::Key_Down);
        return true;
    case Qt::Key_Escape:
        // Escape closes the dialog from any watched control, without checking the field.
        close();
        return true;
    case Qt::Key_F1:
        // F1 opens the search of the focused field; tags without a search return at once in
        // BtnInfo1Click.
        BtnInfo1Click(control);
        return true;
    default:
        return false;
    }
}

bool TfmRptAnaVenClie::edNumPress(QLineEdit* field, QKeyEvent* key)
{
    // Only typed characters are filtered; editing and movement keys carry no text.
    const QString typed = key->text();
    // Only single printable characters are filtered; control characters and empty texts pass to
    // the control.
    if (typed.size() != 1 || typed.at(0) < QLatin1Char(' '))
        return false;
    // The filter may give back the same character, which the control then takes as usual; a
    // different one, which is inserted instead; or none, which means the key is swallowed.
    const std::optional<QChar> accepted = FilterAgingBoundaryKey(typed.at(0), QLocale().decimalPoint().at(0));
    if (accepted == typed.at(0))
        return false;
    if (accepted)
        field->insert(QString(*accepted));
    return true;
}

void TfmRptAnaVenClie::edCuentasClick()
{
    // Uses the same captions that showParameters sets, taken from the newly chosen accounts value.
    const AgingOuterCaptions outer = AgingOuterColumnCaptions(static_cast<AgingAccounts>(edCuentas->currentIndex()));
    LbRango1->setText(outer.notDue);
    LbRango2->setText(outer.due);
}

void TfmRptAnaVenClie::BtnInfo1Click(QObject* sender)
{
    // The lookup starts from an empty code, so it opens on all rows; a code picked goes into its
    // field as if typed, so that the field's check runs.
    QLineEdit* field = nullptr;
    std::function<void(QString&)> pick;
    // The sender's tag chooses the field and the search; F1 passes the focused control, so its own
    // tag is used.
    switch (const int tag = tagOf(sender)) {
    case FromClientTag:
    case ToClientTag:
        field = tag == FromClientTag ? edDesde : edHasta;
        // The client search takes the sort order chosen when the search was opened.
        pick = [order = edCombo->currentIndex()](QString& code) { PickClient(order, code); };
        break;
    case SalespersonTag:
        field = edVendedor;
        pick = [](QString& code) { PickSalesperson(0, code); };
        break;
    case ZoneTag:
        field = edZona;
        pick = [](QString& code) { PickZone(0, code); };
        break;
    case OperationTag:
        field = edOperacion;
        pick = [](QString& code) { PickOperation(0, AllOperationKinds, code); };
        break;
    default:
        // Any other tag has no search, so nothing happens.
        return;
    }
    QString code;
    // An error of the search is caught here, and PushEditText still runs with whatever the code
    // holds by then.
    RunGuarded([&] { pick(code); });
    PushEditText(field, code);
}

void TfmRptAnaVenClie::OkBtnClick(QObject* sender)
{
    {
        WaitCursor wait;
        // The request combines the parameters, the station, a lookup of operation descriptions on
        // the server query, and the company.
        const AgingRequest request = PrepareAgingRequest(
            parameters(), CurrentAgingStation(),
            [](const QString& code) { return LookUpOperationDescription(fmDataM().QryServer, code); },
            contextGlobals().company);
        const AgingDetail detail = request.parameters.detail;
        if (RunAgingQuery(QryAnalisis, request)) {
            AgingReport aging(request, QryAnalisis.takeRows());
            // The output device is set by the tag of the button clicked, before printing.
            chooseDevice(aging.report(), tagOf(sender));
            // The preview waits for a person, who must not see the hourglass over it.
            wait.restore();
            PrintReport(*aging.report().dataSource(), aging.report());
        } else if (detail == AgingDetail::Summary) {
            wait.restore();
            // An empty detailed report says nothing: the service relies on that.
            ShowLibraryMessage(QStringLiteral("No existe información con estos parámetros"), 0);
        }
    }
    // Back from a preview or a message the form is not yet active again, and a focus change in
    // an inactive window runs no enter handling: "Desde" would keep the previous field's tag and
    // entry text, and a code picked into it with F1 would go unchecked.
    if (QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);
    // Every report run ends with the focus on "Desde".
    edDesde->setFocus();
}

void TfmRptAnaVenClie::chooseDevice(Report& report, int senderTag) const
{
    switch (senderTag) {
    case PreviewTag:
        // Preview shows the report on screen.
        report.setDeviceType(QStringLiteral("Screen"));
        break;
    case PdfFileTag:
        // The PDF folder below the program's folder: the service's base folder when the
        // service runs, which is where its mail step looks for the file.
        report.setDeviceType(QStringLiteral("pdfFile"));
        // The file name is built from the PDF folder and the salesperson code in the form.
        report.setFileName(
            AgingReportFileName(QDir(programFolder()).filePath(QStringLiteral("PDF")), edVendedor->text()));
        break;
    default:
        break;  // the layouts' own device, the screen
    }
}

}  // namespace tresvia
