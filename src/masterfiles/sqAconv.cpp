#include "masterfiles/sqAconv.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "context/workingmonth.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfInst.h"
#include "lookups/sqInfProd.h"
#include "lookups/sqInfServ.h"
#include "lookups/titlebar.h"
#include "masterfiles/additionalfields.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/requiredmark.h"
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
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {
namespace {

constexpr int DeleteParameterNumber = 31;
constexpr int LinesPageTag = 1;

// Field numbers of the permission profile, which are also the controls' tags.
constexpr int AuthorisedTag = 3;
constexpr int ResponsibleTag = 4;
constexpr int StartTag = 5;
constexpr int EndTag = 6;
constexpr int BasisTag = 7;  // with "Prevalece sobre oferta"
constexpr int DefaultTag = 8;  // with "Activo"
constexpr int ItemKindTag = 10;
constexpr int ItemCodeTag = 11;
constexpr int FromTag = 12;
constexpr int ToTag = 13;
constexpr int MeasureTag = 14;
constexpr int AmountTag = 15;

const QString kLines = QStringLiteral("SAITCV");
const QString kUniqueNumber = QStringLiteral("NroUnico");

// The lines of an agreement with the description of their item. Lines whose item is gone are
// left out; the instance parts take any instance of that number, whatever its tree.
QString linesQuery(const QString& code)
{
    const QString q = SqlLiteral(TypedValue::text(code));
    const auto instancePart = [&](int kind) {
        return QStringLiteral("UNION ALL (SELECT SE.CODITEM, SS.DESCRIP, SE.MONTO, SE.TIPOCNV, ")
               + QStringLiteral("  SE.NROUNICO, SE.MEDIDA, SE.DESDE, SE.HASTA ") + QStringLiteral(" FROM SAITCV SE, SAINSTA SS ")
               + QStringLiteral(" WHERE SE.CODITEM=SS.CODINST AND SE.TIPOCNV=") + QString::number(kind) + QStringLiteral(" AND ")
               + QStringLiteral("  SE.CODCONV=") + q + QStringLiteral(") ");
    };
    return QStringLiteral("SELECT SE.CODITEM,  SD.DESCRIP, SE.MONTO, SE.TIPOCNV,  SE.NROUNICO, SE.MEDIDA, SE.DESDE, SE.HASTA "
                          "FROM SAITCV SE, SAPROD SD WHERE SE.CODITEM=SD.CODPROD AND SE.TIPOCNV=0 AND  SE.CODCONV=")
           + q + QStringLiteral(" ") + QStringLiteral("UNION ALL (SELECT SE.CODITEM, SS.DESCRIP, SE.MONTO, SE.TIPOCNV, ")
           + QStringLiteral("  SE.NROUNICO, SE.MEDIDA, SE.DESDE, SE.HASTA ") + QStringLiteral(" FROM SAITCV SE, SASERV SS ")
           + QStringLiteral(" WHERE SE.CODITEM=SS.CODSERV AND SE.TIPOCNV=1 AND ") + QStringLiteral("  SE.CODCONV=") + q
           + QStringLiteral(") ") + instancePart(ProductInstance) + instancePart(ServiceInstance)
           + QStringLiteral("UNION ALL (SELECT CODITEM, '' AS DESCRIP, MONTO, TIPOCNV, ")
           + QStringLiteral(" NROUNICO, MEDIDA, DESDE, HASTA ") + QStringLiteral(" FROM SAITCV SE ")
           + QStringLiteral(" WHERE TIPOCNV=4 AND CODCONV=") + q + QStringLiteral(") ORDER BY TIPOCNV, NROUNICO");
}

bool isInstance(int kind)
{
    return kind == ProductInstance || kind == ServiceInstance;
}

// What a person typed into one of the line's number boxes.
double typedNumber(const QLineEdit* edit)
{
    return ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
}

// The lines grid draws its cells through the form, which knows what each column shows.
class LineCellDelegate : public QStyledItemDelegate {
public:
    LineCellDelegate(TfmConvenios* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        // A long measure name stops at its column's edge.
        painter->setClipRect(option.rect);
        RunGuarded([&] {
            form_->CVGridDrawColumnCell(*painter, option.rect, index.row(), index.column(),
                                        option.state.testFlag(QStyle::State_Selected));
        });
        painter->restore();
    }

private:
    TfmConvenios* form_;
};

}  // namespace

TfmConvenios::TfmConvenios(const QString& code, bool viewOnly, QWidget* parent)
    : TfmArchiv(parent), TItConv(fmDataM().SrvConnection), Qry(fmDataM().SrvConnection)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de convenios"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE CONVENIOS"));
    SetFormSize(779, 520, 16);
    Edit1->setMaxLength(10);
    Edit2->setMaxLength(40);

    buildFirstPage();
    buildLinesPage();
    FormCreate();
}

TfmConvenios::~TfmConvenios()
{
    // The grid reads the lines while it goes; the lines live in this object, so the grid goes first.
    delete CVGrid;
}

void TfmConvenios::buildFirstPage()
{
    FieldRows rows(this, TabSheet1);
    lbAutori = rows.label(QStringLiteral("Autorizado"));
    Edit3 = rows.edit(AuthorisedTag, 40, 260);
    astaut = new RequiredMark(TabSheet1);
    astaut->setToolTip(QStringLiteral("Campo obligatorio"));
    astaut->setStatusTip(QStringLiteral("Campo obligatorio"));
    lbRespon = rows.label(QStringLiteral("Responsable"));
    Edit4 = rows.edit(ResponsibleTag, 40, 260);
    lbFechaE = rows.label(QStringLiteral("Fecha inicio"));
    DateEdit1 = rows.date(StartTag);
    lbFechaV = rows.label(QStringLiteral("Fecha vence"));
    DateEdit2 = rows.date(EndTag);
    lbTpCNV = rows.label(QStringLiteral("Convenio por"));
    TpCNV = rows.list(BasisTag, {QStringLiteral("Renglones"), QStringLiteral("Cantidades totales"),
                                 QStringLiteral("Ventas mensuales cliente"), QStringLiteral("Puntos acumulados del mes")});
    ckFijo = rows.check(BasisTag, QStringLiteral("Prevalece sobre oferta"));
    ckDefault = rows.check(DefaultTag, QStringLiteral("Por defecto clientes nuevos"));
    ckActivo = rows.check(DefaultTag, QStringLiteral("Activo"));
    for (QCheckBox* box : {ckFijo, ckDefault, ckActivo})
        box->resize(box->sizeHint().width() + 8, box->height());
    connect(Edit3, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { ObligChange(); }); });
    connect(TpCNV, &QComboBox::activated, this, [this] { RunGuarded([this] { TpCNVChange(); }); });
}

void TfmConvenios::buildLinesPage()
{
    pageLines = new QWidget;
    setTag(pageLines, LinesPageTag);
    PageD->addTab(pageLines, QStringLiteral("D&etalles convenio"));

    CVGrid = new QueryGrid(TItConv, pageLines);
    CVGrid->setItemDelegate(new LineCellDelegate(this, CVGrid));
    // The item lines are wider than the page: the grid scrolls sideways.
    CVGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CVGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CVGrid->setFrameShape(QFrame::StyledPanel);
    CVGrid->setGeometry(2, 2, 404, 193);
    CVGrid->currentRowChanged = [this] { RunGuarded([this] { DetailDataChange(); }); };
    connect(CVGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DetailGridDblClick(); }); });

    FieldRows rows(this, pageLines);
    lbTipoItem = rows.label(QStringLiteral("Tipo item"));
    edTipoItem = rows.list(ItemKindTag, {QStringLiteral("Producto"), QStringLiteral("Servicio"),
                                         QStringLiteral("Instancia") + QLatin1Char(' ') + QStringLiteral("Productos"),
                                         QStringLiteral("Instancia") + QLatin1Char(' ') + QStringLiteral("Servicios")});
    edTipoItem->setFixedWidth(160);
    lbCodigoItem = rows.label(QStringLiteral("Código"));
    edCodigo = rows.edit(ItemCodeTag, 15, 130, true);
    BtnInfoConv = rows.lookupButton(ItemCodeTag);
    astCnv = new RequiredMark(pageLines);
    lbConv = rows.valueLabel(0, 290);
    lbConv->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbCantI = rows.label(QStringLiteral("Cantidad"));
    edCantI = rows.numberEdit(FromTag, 10, 90);
    lbCantF = rows.label(QStringLiteral("Hasta"));
    edCantF = rows.numberEdit(ToTag, 10, 90);
    lbTipoConv = rows.label(QStringLiteral("Tipo convenio"));
    edTipoConv = rows.list(MeasureTag, {QStringLiteral("% ") + QStringLiteral("Descuento"), QStringLiteral("Precio"),
                                        QStringLiteral("% ") + QStringLiteral("Incremento")});
    edTipoConv->setFixedWidth(120);
    lbMonto = rows.label(QStringLiteral("Monto"));
    edMonto = rows.numberEdit(AmountTag, 15, 110);
    // The second caption of a row sits between two fields.
    for (QLabel* caption : {lbCantF, lbMonto})
        caption->resize(48, caption->height());

    connect(edMonto, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { ObligChange(); }); });
    connect(edTipoItem, &QComboBox::activated, this, [this] { RunGuarded([this] { edTipoItemChange(); }); });
    connect(BtnInfoConv, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnInfoConvClick(); }); });
}

void TfmConvenios::SetupGrid()
{
    KeyField = QStringLiteral("CodConv");
    TableName = QStringLiteral("SACONV");
    ClassField.clear();
    ClassCaption.clear();
    ClassTabCaption.clear();
    checkDefaultChange();
    DeleteParameter = DeleteParameterNumber;
    TfmArchiv::SetupGrid();
}

void TfmConvenios::checkDefaultChange()
{
    OpenQuery(Qry, QStringLiteral("SELECT CODCONV FROM SACONV WHERE ESBASE=1"));
    DefaultChangeAllowed = Qry.eof() || FieldText(Qry, QStringLiteral("CodConv")) == CurrentCode.trimmed();
    CloseQuery(Qry);
}

void TfmConvenios::BeforeShow()
{
    ShowFileTitle();
    // The frame follows lbConv, hidden with it when the basis has no items.
    AddFocusFrame(this, lbConv);
    lbConv->clear();
    astaut->setVisible(Editing);
    GridPages = {LinesPageTag};
    // The single-record pages of the additional fields stay what they are.
    SinglePages.insert(LinesPageTag);
    layOutFirstPage();
}

void TfmConvenios::layOutFirstPage()
{
    int top = 8;
    PlaceFieldRow(lbAutori, Edit3, top);
    astaut->move(Edit3->geometry().right() + 3, Edit3->y());
    PlaceFieldRow(lbRespon, Edit4, top);
    PlaceFieldRow(lbFechaE, DateEdit1, top);
    PlaceFieldRow(lbFechaV, DateEdit2, top);
    PlaceFieldRow(lbTpCNV, TpCNV, top);
    top += 6;
    for (QCheckBox* box : {ckFijo, ckDefault, ckActivo}) {
        const bool visible = FieldPermissions.visible[tagOf(box)] > 0;
        box->setVisible(visible);
        if (visible) {
            box->move(FieldRows::FieldLeft, top);
            top += box->height() + 4;
        }
    }
}

int TfmConvenios::basis() const
{
    return TpCNV->currentIndex();
}

int TfmConvenios::itemKind() const
{
    return edTipoItem->currentIndex();
}

bool TfmConvenios::onLinesPage() const
{
    return PageD->currentWidget() == pageLines;
}

bool TfmConvenios::isPercentage() const
{
    return edTipoConv->currentIndex() != Price;
}

void TfmConvenios::ClearExtra()
{
    Edit3->clear();
    Edit4->clear();
    TpCNV->setCurrentIndex(ByLines);
    ckActivo->setChecked(true);
    // A new agreement starts with neither flag rather than with those of the agreement shown
    // before it.
    ckFijo->setChecked(false);
    ckDefault->setChecked(false);
    DateEdit1->setDate(contextGlobals().workingDate);
    DateEdit2->setDate(contextGlobals().workingDate);
    astaut->setVisible(Editing);
    CloseQuery(TItConv);
    CVGrid->refresh();
    TpCNVChange();
}

void TfmConvenios::openLines()
{
    OpenQuery(TItConv, linesQuery(CurrentCode));
    CVGrid->refresh();
    enableLinesPage();
    // As the lines' change event: the line on screen follows.
    DetailDataChange();
}

void TfmConvenios::enableLinesPage()
{
    PageD->setTabEnabled(PageD->indexOf(pageLines), Editing || (TItConv.isOpen() && !TItConv.isEmpty()));
}

void TfmConvenios::ShowRecord(Query& data, bool keepCode)
{
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof()) {
        enableLinesPage();
        return;
    }
    Edit3->setText(FieldText(data, QStringLiteral("Autori")));
    Edit4->setText(FieldText(data, QStringLiteral("Respon")));
    DateEdit1->setDate(FieldDate(data, QStringLiteral("FechaE")));
    DateEdit2->setDate(FieldDate(data, QStringLiteral("FechaV")));
    ckFijo->setChecked(FieldInteger(data, QStringLiteral("EsFijo")) > 0);
    ckDefault->setChecked(FieldInteger(data, QStringLiteral("EsBase")) > 0);
    const int storedBasis = FieldInteger(data, QStringLiteral("TipoCnv"));
    TpCNV->setCurrentIndex(storedBasis >= ByLines && storedBasis <= ByMonthPoints ? storedBasis : -1);
    ckActivo->setChecked(FieldInteger(data, QStringLiteral("Activo")) > 0);
    // Whether the default of new clients may change is asked for the agreement on screen: the
    // default one may give it up, another may not take it while it is held.
    checkDefaultChange();
    openLines();
    TpCNVChange();
}

void TfmConvenios::showItemCode()
{
    const bool lines = basis() == ByLines;
    edCodigo->setVisible(lines && !isInstance(itemKind()));
    const bool editing = lines && Editing && DetailEditing;
    BtnInfoConv->setVisible(editing);
    astCnv->setVisible(editing);
}

void TfmConvenios::TpCNVChange()
{
    for (QWidget* control : std::initializer_list<QWidget*>{lbTipoItem, edTipoItem, astCnv, BtnInfoConv, lbConv,
                                                             lbCodigoItem, edCodigo})
        control->hide();
    lineColumns_.clear();
    std::vector<GridColumn> columns;
    const auto add = [&](LineColumn kind, const char* field, const char* title, int width, bool right) {
        lineColumns_.push_back(kind);
        columns.push_back({QString::fromLatin1(field), QString::fromUtf8(title), width,
                           right ? ColumnKind::Number : ColumnKind::Text});
    };

    // The rows of the line's fields close up when the item's rows are not there.
    int top = CVGrid->geometry().bottom() + 6;
    const auto place = [&](QLabel* caption, QWidget* field, int height = 21) {
        field->move(field->x(), top);
        caption->move(caption->x(), top + 3);
        top += height + 2;
    };
    if (basis() == ByLines) {
        for (QWidget* control : std::initializer_list<QWidget*>{lbTipoItem, edTipoItem, lbConv, lbCodigoItem})
            control->show();
        showItemCode();
        place(lbTipoItem, edTipoItem);
        place(lbCodigoItem, edCodigo);
        BtnInfoConv->move(edCodigo->geometry().right() + 3, edCodigo->y());
        astCnv->move(BtnInfoConv->geometry().right() + 3, edCodigo->y());
        lbConv->move(FieldRows::FieldLeft, top);
        top += lbConv->height() + 6;
        add(LineColumn::Code, "CodItem", "Código", 100, false);
        add(LineColumn::Description, "Descrip", "Descripción", 240, false);
    }
    if (basis() >= ByLines) {
        add(LineColumn::From, "Desde", "Desde", 60, true);
        add(LineColumn::To, "Hasta", "Hasta", 60, true);
        add(LineColumn::Amount, "Monto", "Monto", 120, true);
        // Wide enough for "% Incremento".
        add(LineColumn::Measure, "Medida", "Medida", 90, false);
    }
    place(lbCantI, edCantI, 0);
    lbCantF->move(edCantI->geometry().right() + 14, top + 3);
    edCantF->move(lbCantF->geometry().right() + 2, top);
    top += 23;
    place(lbTipoConv, edTipoConv, 0);
    lbMonto->move(edTipoConv->geometry().right() + 14, top + 3);
    edMonto->move(lbMonto->geometry().right() + 2, top);
    CVGrid->setColumns(std::move(columns));
    enableLineControls();
}

void TfmConvenios::CVGridDrawColumnCell(QPainter& painter, const QRect& cell, int row, int column, bool selected)
{
    PaintGridCellBackground(selected, painter, cell, ViewOnly || !Editing);
    if (!TItConv.isOpen() || row >= TItConv.recordCount() || column >= static_cast<int>(lineColumns_.size()))
        return;
    const LineColumn kind = lineColumns_[column];
    const bool right = kind == LineColumn::From || kind == LineColumn::To || kind == LineColumn::Amount;
    PaintGridCellText(painter, cell, LineCellText(row, column), right);
}

QString TfmConvenios::LineCellText(int row, int column)
{
    if (!TItConv.isOpen() || row >= TItConv.recordCount() || column >= static_cast<int>(lineColumns_.size()))
        return {};
    // Reading a row for display must not move the line on screen.
    const int current = TItConv.recordNumber();
    TItConv.moveTo(row);
    QString text;
    const auto number = [&](const char* field) { return FieldNumber(TItConv, QString::fromLatin1(field)); };
    if (!TItConv.field(CVGrid->model()->columns().front().field).isNull()) {
        switch (lineColumns_[column]) {
        case LineColumn::Code: {
            const int kind = FieldInteger(TItConv, QStringLiteral("TipoCnv"));
            if (kind == ProductItem || kind == ServiceItem)
                text = FieldText(TItConv, QStringLiteral("CodItem"));
            else if (isInstance(kind))
                text = QStringLiteral("Instancia");
            break;
        }
        case LineColumn::Description: text = FieldText(TItConv, QStringLiteral("Descrip")); break;
        case LineColumn::From: text = FormatCompact(number("Desde")); break;
        case LineColumn::To: text = FormatCompact(number("Hasta")); break;
        case LineColumn::Amount: text = FormatAmount(number("Monto")); break;
        case LineColumn::Measure: text = edTipoConv->itemText(FieldInteger(TItConv, QStringLiteral("Medida"))); break;
        }
    }
    TItConv.moveTo(current);
    return text;
}

bool TfmConvenios::ShowItemDescription(int kind)
{
    const QString code = edCodigo->text();
    QVariant description;
    const QStringList result{QStringLiteral("Descrip")};
    switch (kind) {
    case ProductItem:
        LookupValues(QStringLiteral("SAPROD"), {QStringLiteral("CodProd")}, {TypedValue::text(code)}, result, description);
        break;
    case ServiceItem:
        LookupValues(QStringLiteral("SASERV"), {QStringLiteral("CodServ")}, {TypedValue::text(code)}, result, description);
        break;
    case ProductInstance:
    case ServiceInstance:
        LookupValues(QStringLiteral("SAINSTA"), {QStringLiteral("CodInst"), QStringLiteral("TipoIns")},
                     {TypedValue::integer(ReadInteger(code)), TypedValue::integer(kind == ProductInstance ? 0 : 1)}, result,
                     description);
        break;
    default: return false;
    }
    if (description.isNull())
        return false;
    lbConv->setText(QLatin1Char(' ') + description.toString().trimmed());
    return true;
}

bool TfmConvenios::ValidateRecord()
{
    return RequiredFieldMissing() == nullptr;
}

QWidget* TfmConvenios::RequiredFieldMissing()
{
    return Edit3->text().trimmed().isEmpty() ? Edit3 : nullptr;
}

void TfmConvenios::enableLineControls()
{
    const bool on = Editing && DetailEditing;
    const bool items = on && basis() == ByLines;
    edTipoItem->setEnabled(items);
    edCodigo->setEnabled(items);
    for (QWidget* control : std::initializer_list<QWidget*>{edCantI, edCantF, edMonto, edTipoConv})
        control->setEnabled(on);
    showItemCode();
}

void TfmConvenios::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    astaut->setVisible(show);
    enableLinesPage();
    ckDefault->setEnabled(show && Editing && DefaultChangeAllowed && ckDefault->isEnabled());
    // The line's fields wait for "Agregar" or "Modificar", whatever the record's state.
    enableLineControls();
}

void TfmConvenios::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    switch (tagOf(control)) {
    case AuthorisedTag:
    case ResponsibleTag:
    case ItemCodeTag:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            EnterText = edit->text().trimmed();
        break;
    case StartTag:
    case EndTag:
        if (auto* date = dynamic_cast<DateEdit*>(control))
            EnterDate = date->date();
        break;
    case ItemKindTag:
    case MeasureTag:
        if (auto* list = qobject_cast<QComboBox*>(control))
            EnterInteger = list->currentIndex();
        break;
    case FromTag:
    case ToTag:
    case AmountTag:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            EnterNumber = typedNumber(edit);
        break;
    default: break;
    }
}

bool TfmConvenios::eventFilter(QObject* watched, QEvent* event)
{
    // F1 in the item's code opens its lookup, as its button does.
    if (watched == edCodigo && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        RunGuarded([this] { BtnInfoConvClick(); });
        return true;
    }
    return TfmArchiv::eventFilter(watched, event);
}

void TfmConvenios::edTipoItemChange()
{
    showItemCode();
    edTipoConv->setEnabled(true);
    if (!edCodigo->text().isEmpty() && !ShowItemDescription(itemKind())) {
        edCodigo->clear();
        lbConv->clear();
    }
}

void TfmConvenios::BtnInfoConvClick()
{
    if (!BtnInfoConv->isEnabled() || !BtnInfoConv->isVisible())
        return;
    const int kind = itemKind();
    if (isInstance(kind)) {
        const PickedInstance picked = PickInstance(kind == ProductInstance ? 0 : 1);
        if (picked.number == 0)
            return;
        edCodigo->setText(QString::number(picked.number));
        ShowItemDescription(kind);
        // The line may be complete now, whatever control had the focus.
        ObligChange();
        edCantI->setFocus();
        return;
    }
    QString code;
    if (kind == ProductItem)
        PickProduct(0, code);
    else
        PickService(0, code);
    PushEditText(edCodigo, code);
}

void TfmConvenios::ControlExit(QWidget* control)
{
    switch (EnterTag) {
    case StartTag:
    case EndTag:
        if (auto* date = dynamic_cast<DateEdit*>(control); date != nullptr && !CheckEntryDate(*date, false))
            date->setDate(EnterDate);
        break;
    case ItemKindTag:
        if (itemKind() != EnterInteger) {
            showItemCode();
            edTipoConv->setEnabled(true);
            if (!edCodigo->text().isEmpty() && !ShowItemDescription(itemKind())) {
                edTipoItem->setCurrentIndex(EnterInteger);
                showItemCode();
            }
        }
        break;
    case ItemCodeTag: {
        const QString code = edCodigo->text().trimmed();
        if (code != EnterText) {
            if (code.isEmpty())
                lbConv->clear();
            else if (!ShowItemDescription(itemKind()))
                edCodigo->setText(EnterText);
        }
        break;
    }
    case FromTag:
    case ToTag:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            leaveRange(edit);
        break;
    case MeasureTag:
        if (edTipoConv->currentIndex() != EnterInteger)
            leaveMeasure();
        break;
    case AmountTag: leaveAmount(); break;
    default: break;
    }
    TfmArchiv::ControlExit(control);
    ObligChange();
    ExitDone = true;
}

void TfmConvenios::leaveRange(QLineEdit* edit)
{
    double value = typedNumber(edit);
    if (edit == edCantF) {
        const double from = ReadNumber(edCantI->text());
        if (value < from)
            value = from;
    }
    if (value < 0)
        value = EnterNumber;
    edit->setText(FormatCompact(value));
}

void TfmConvenios::leaveMeasure()
{
    // An instance, or an agreement by total quantities, is discounted or increased by a
    // percentage; it has no single price.
    const bool percentOnly = (basis() == ByLines && isInstance(itemKind())) || basis() == ByTotalQuantities;
    if (percentOnly && edTipoConv->currentIndex() == Price)
        edTipoConv->setCurrentIndex(EnterInteger);
    if (isPercentage() && ReadNumber(edMonto->text()) > 100)
        edMonto->setText(QStringLiteral("0"));
}

void TfmConvenios::leaveAmount()
{
    double value = typedNumber(edMonto);
    if (value < 0)
        value = EnterNumber;
    if (value != EnterNumber && isPercentage() && value > 100)
        value = EnterNumber;
    edMonto->setText(isPercentage() ? FormatRounded2(value) : FormatAmount(value));
}

void TfmConvenios::BuildSaveStatement()
{
    TfmArchiv::BuildSaveStatement();
    AddColumns({QStringLiteral("Autori"), QStringLiteral("Respon"), QStringLiteral("FechaE"), QStringLiteral("FechaV"),
                QStringLiteral("EsFijo"), QStringLiteral("EsBase"), QStringLiteral("TipoCnv"), QStringLiteral("Activo")},
               {TypedValue::text(Edit3->text()), TypedValue::text(Edit4->text()),
                TypedValue::rawSql(SqlDateTime(SqlDateTimeMode::DateOnly, DateEdit1->date())),
                TypedValue::rawSql(SqlDateTime(SqlDateTimeMode::EndOfDay, DateEdit2->date())),
                TypedValue::boolean(ckFijo->isChecked()), TypedValue::boolean(ckDefault->isChecked()),
                TypedValue::integer(basis()), TypedValue::boolean(ckActivo->isChecked())});
}

void TfmConvenios::AfterSave()
{
    checkDefaultChange();
}

void TfmConvenios::DeleteRelated()
{
    const WaitCursor wait;
    ExecuteCommand(SqlDelete(kLines, SqlCondition({QStringLiteral("CodConv")}, {TypedValue::text(CurrentCode)})));
    OpenQuery(TItConv, linesQuery(CurrentCode));
    CVGrid->refresh();
}

// ------------------------------------------------------------------ the lines

bool TfmConvenios::CheckDetailRequired()
{
    const bool filled = TfmArchiv::CheckDetailRequired();
    if (!onLinesPage())
        return filled;
    if (basis() == ByLines && edCodigo->text().trimmed().isEmpty())
        return false;
    const double from = ReadNumber(edCantI->text());
    const double to = ReadNumber(edCantF->text());
    return filled && ((from == 0 && to == 0) || (from > 0 && to > 0));
}

void TfmConvenios::CheckDetailEmpty()
{
    TfmArchiv::CheckDetailEmpty();
    if (onLinesPage())
        RememberDetailEmpty(!TItConv.isOpen() || TItConv.isEmpty());
}

void TfmConvenios::ClearDetailFields()
{
    TfmArchiv::ClearDetailFields();
    if (!onLinesPage())
        return;
    edCodigo->clear();
    edTipoItem->setCurrentIndex(ProductItem);
    for (QLineEdit* number : {edCantI, edCantF, edMonto})
        number->setText(QStringLiteral("0"));
    edTipoConv->setCurrentIndex(PercentDiscount);
    lbConv->clear();
    showItemCode();
}

void TfmConvenios::ShowDetailRow()
{
    TfmArchiv::ShowDetailRow();
    if (!onLinesPage() || !TItConv.isOpen() || TItConv.eof())
        return;
    const int kind = FieldInteger(TItConv, QStringLiteral("TipoCnv"));
    // A range line of another basis has no item: the list keeps its first kind.
    edTipoItem->setCurrentIndex(kind >= ProductItem && kind <= ServiceInstance ? kind : ProductItem);
    edCodigo->setText(FieldText(TItConv, QStringLiteral("CodItem")));
    showItemCode();
    ShowItemDescription(kind);
    edCantI->setText(FormatCompact(FieldNumber(TItConv, QStringLiteral("Desde"))));
    edCantF->setText(FormatCompact(FieldNumber(TItConv, QStringLiteral("Hasta"))));
    edTipoConv->setCurrentIndex(FieldInteger(TItConv, QStringLiteral("Medida")));
    edMonto->setText(FormatAmount(FieldNumber(TItConv, QStringLiteral("Monto"))));
}

void TfmConvenios::SetDetailEditing(bool on)
{
    TfmArchiv::SetDetailEditing(on);
    if (!onLinesPage())
        return;
    enableLineControls();
    if (on)
        (basis() == ByLines ? static_cast<QWidget*>(edTipoItem) : edCantI)->setFocus();
}

void TfmConvenios::SaveDetailRow()
{
    TfmArchiv::SaveDetailRow();
    if (!onLinesPage())
        return;
    QString where;
    if (!DetailAdding)
        where = SqlCondition({KeyField, kUniqueNumber}, {TypedValue::text(CurrentCode),
                                                         TypedValue::integer(FieldInteger(TItConv, kUniqueNumber))});
    BeginStatement(kLines, where);
    AddColumns({QStringLiteral("CodConv")}, {TypedValue::text(Edit1->text())});
    if (basis() != ByLines) {
        AddColumns({QStringLiteral("TipoCnv"), QStringLiteral("CodItem")}, {TypedValue::integer(RangeOnly), TypedValue::text({})});
    } else {
        const int kind = itemKind();
        AddColumns({QStringLiteral("TipoCnv"), QStringLiteral("CodItem")},
                   {TypedValue::integer(kind), isInstance(kind) ? TypedValue::integer(ReadInteger(edCodigo->text()))
                                                                : TypedValue::text(edCodigo->text())});
    }
    AddColumns({QStringLiteral("Desde"), QStringLiteral("Hasta"), QStringLiteral("Medida"), QStringLiteral("Monto")},
               {TypedValue::number(ReadNumber(edCantI->text())), TypedValue::number(ReadNumber(edCantF->text())),
                TypedValue::integer(edTipoConv->currentIndex()), TypedValue::number(ReadNumber(edMonto->text()))});
}

void TfmConvenios::DeleteDetailRow()
{
    TfmArchiv::DeleteDetailRow();
    if (!onLinesPage() || !TItConv.isOpen() || TItConv.eof())
        return;
    ExecuteCommand(SqlDelete(kLines, masterKeyCondition(KeyField, CurrentCode) + QStringLiteral(" And ") + kUniqueNumber
                                         + QLatin1Char('=') + QString::number(FieldInteger(TItConv, kUniqueNumber))));
}

void TfmConvenios::RefreshDetail()
{
    TfmArchiv::RefreshDetail();
    if (!onLinesPage())
        return;
    const WaitCursor wait;
    openLines();
}

void ShowAgreementsFile(QWidget* parent, const QString& code, bool viewOnly)
{
    TfmConvenios form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
