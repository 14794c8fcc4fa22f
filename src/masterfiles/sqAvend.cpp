#include "masterfiles/sqAvend.h"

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
#include "masterfiles/numberentry.h"
#include "ui/controltag.h"
#include "ui/focusframes.h"
#include "ui/lookuplist.h"
#include "ui/storedtext.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {

namespace {
const QString kCommissions = QStringLiteral("SACVEN");
}  // namespace
namespace {

constexpr int VendorKind = 3;  // vendors in the fiscal register
constexpr int PercentTag = 30;
constexpr int FirstUpperLimitTag = 31;
constexpr int LastUpperLimitTag = 50;
constexpr int RangeRows = 5;
constexpr int PriceLevels = 4;
constexpr int FirstRangeType = 4;
constexpr int LastRangeType = 7;

// The schemes' check boxes, by tag.
constexpr int PriceLevelsTag = 20;
constexpr int SalesTag = 21;
constexpr int CollectionsTag = 22;
constexpr int ProfitTag = 23;
constexpr int ToleranceTag = 24;

// The range tables in the order of their "Hasta" tags (31 sales, 36 collections, 41 profit,
// 46 tolerance) and the range type ("TipoRgo") under which each is stored.
enum class RangeKind { Sales, Collections, Profit, Tolerance };
constexpr RangeKind kTagOrder[] = {RangeKind::Sales, RangeKind::Collections, RangeKind::Profit, RangeKind::Tolerance};
constexpr int rangeTypeOf(RangeKind kind)
{
    switch (kind) {
    case RangeKind::Profit: return 4;
    case RangeKind::Sales: return 5;
    case RangeKind::Collections: return 6;
    default: return 7;
    }
}

// Amounts and profit percentages are shown "#,##0.00"; days of tolerance as the plain number.
QString rangeText(RangeKind kind, double value)
{
    return kind == RangeKind::Tolerance ? FormatCompact(value) : FormatAmount(value);
}

QLabel* columnTitle(const QString& caption, QWidget* page, int left, int top, int width)
{
    auto* title = new QLabel(caption, page);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(left, top, width, 18);
    return title;
}

const QString kCommissionSelect = QStringLiteral("SELECT * FROM SACVEN WHERE ");
const QStringList kCommissionKey{QStringLiteral("CodVend"), QStringLiteral("TipoRgo"), QStringLiteral("NroUnico")};

}  // namespace

TfmVendedores::TfmVendedores(const QString& code, bool viewOnly, QWidget* parent)
    : TfmTerceros(VendorKind, QStringLiteral("SAIVEN"), QStringLiteral("CodVend"), parent), TCom(fmDataM().SrvConnection)
{
    CurrentCode = code;
    ViewOnly = viewOnly;
    setWindowTitle(QStringLiteral("Archivo de vendedores"));
    Titlebar1->caption()->setText(QStringLiteral("ARCHIVO DE VENDEDORES"));
    SetFormSize(793, 553, 18);
    Edit1->setMaxLength(10);
    Edit2->setMaxLength(60);
    PageD->setTabText(0, QStringLiteral("&Datos principales "));
    setTag(Edit3, 3);
    setGeographyTags(7);

    buildFirstPage();
    buildPricesPage();
    buildRangesPage(salesTable, SalesTag, 31, 15, "Comisión por tabla de ventas", "Tabla &ventas ");
    buildRangesPage(collectionsTable, CollectionsTag, 36, 15, "Comisión por tabla de cobros", "&Tabla cobros ");
    buildRangesPage(profitTable, ProfitTag, 41, 6, "Comisión por porcentaje utilidad", "Tabla &utilidad ");
    buildRangesPage(toleranceTable, ToleranceTag, 46, 5, "Comisión por días de tolerancia", "Día&s tolerancia ");
    const int choicesTop = toleranceTable.to[RangeRows - 1]->geometry().bottom() + 14;
    ckComiPorct = new QRadioButton(QStringLiteral("Comisión en base al monto cobrado"), toleranceTable.page);
    ckComiPorct->setGeometry(20, choicesTop, 380, 20);
    ckComiDismi = new QRadioButton(QStringLiteral("Disminuir comisión en base al porcentaje "), toleranceTable.page);
    ckComiDismi->setGeometry(20, choicesTop + 22, 380, 20);
    setTag(ckComiPorct, 25);
    setTag(ckComiDismi, 26);
    routeControl(ckComiPorct);
    routeControl(ckComiDismi);

    buildPicturePage(QStringLiteral("&Imagen "));
    const auto amount = [](const char* field, const char* title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 110, ColumnKind::Amount};
    };
    buildStatisticsPage(QStringLiteral("&Estadística"),
                        {amount("MtoVentas", "Monto ventas"), amount("Costo", "Costo de ventas"), amount("UTILIDAD", "Utilidad"),
                         amount("MtoComiVta", "Comisión ventas"), amount("MtoIngreso", "Cobros"),
                         amount("MtoComiCob", "Comisión cobros")},
                        70);

    FormCreate();
    // A scheme the profile hides takes its page with it.
    for (const auto& [tag, page] : {std::pair{PriceLevelsTag, pagePrices}, std::pair{SalesTag, salesTable.page},
                                    std::pair{CollectionsTag, collectionsTable.page}, std::pair{ProfitTag, profitTable.page},
                                    std::pair{ToleranceTag, toleranceTable.page}})
        PageD->setTabVisible(PageD->indexOf(page), FieldPermissions.visible[tag] > 0);
    PageD->setTabVisible(PageD->indexOf(pageStatistics), FieldPermissions.tableActive);
}

void TfmVendedores::buildFirstPage()
{
    FieldRows rows(this, TabSheet1);
    ckActivo = rows.check(12, QStringLiteral("Activo"));
    ckActivo->move(270, 6);
    lbClase = rows.label(QStringLiteral("Clase"));
    Edit4 = rows.edit(4, 10, 100, true);
    lbDirec1 = rows.label(QStringLiteral("Dirección 1"));
    Edit5 = rows.edit(5, 60, 290);
    lbDirec2 = rows.label(QStringLiteral("Dirección 2"));
    Edit6 = rows.edit(6, 60, 290);
    lbZipCode = rows.label(QStringLiteral("Zona postal"));
    Edit9 = rows.edit(11, 15, 110);
    lbTelef = rows.label(QStringLiteral("Teléfonos"));
    Edit7 = rows.edit(12, 30, 200);
    lbMovil = rows.label(QStringLiteral("Móvil celular"));
    Edit14 = rows.edit(13, 13, 110);
    Edit14->setText(QStringLiteral("(   )   -    "));
    lbEmail = rows.label(QStringLiteral("e-mail"));
    Edit8 = rows.edit(14, 40, 250);
    edEmail = Edit8;
}

void TfmVendedores::buildPricesPage()
{
    pagePrices = new QWidget;
    PageD->addTab(pagePrices, QStringLiteral("Comisión &Precios "));
    FieldRows rows(this, pagePrices);
    ckComiPV = rows.check(PriceLevelsTag, QStringLiteral("Comisión por tipo de precio"));
    ckComiPV->setGeometry(FieldRows::CaptionLeft, 8, 300, 19);
    connect(ckComiPV, &QCheckBox::toggled, this, [this] { ckClick(PriceLevelsTag); });

    // Products and services side by side, under sales and under collections; the two titles
    // take two lines each so that the four columns fit beside the price levels.
    constexpr int editWidth = 62;
    constexpr int columnLeft[] = {130, 196, 280, 346};
    constexpr int groupWidth = 2 * editWidth + 4;
    lbSalesTitle = columnTitle(QStringLiteral("% de comisión por venta"), pagePrices, columnLeft[0], 36, groupWidth);
    lbCollectionsTitle = columnTitle(QStringLiteral("% de comisión por cobro"), pagePrices, columnLeft[2], 36, groupWidth);
    for (QLabel* title : {lbSalesTitle, lbCollectionsTitle}) {
        title->setWordWrap(true);
        title->resize(groupWidth, 2 * title->fontMetrics().height() + 4);
    }
    const int subtitlesTop = lbSalesTitle->geometry().bottom() + 6;
    for (int column = 0; column < PriceLevels; ++column)
        columnTitle(column % 2 == 0 ? QStringLiteral("Productos") : QStringLiteral("Servicios"), pagePrices, columnLeft[column],
                    subtitlesTop, editWidth);
    std::array<std::array<QLineEdit*, 4>*, 4> columns{&edCVP, &edCVS, &edccp, &edccs};
    for (int level = 0; level < PriceLevels; ++level) {
        const int top = subtitlesTop + 24 + level * 26;
        QLabel* caption = rows.label(level == 0 ? QStringLiteral("Precio bajo mínimo") : QStringLiteral("Precio ") + QString::number(level));
        caption->setGeometry(caption->x(), top + 3, columnLeft[0] - caption->x() - 4, caption->height());
        for (int column = 0; column < PriceLevels; ++column) {
            QLineEdit* edit = rows.numberEdit(PercentTag, 6, editWidth);
            edit->move(columnLeft[column], top);
            (*columns[column])[level] = edit;
        }
    }
}

void TfmVendedores::buildRangesPage(CommissionRanges& table, int checkTag, int firstToTag, int typedLength, const char* check,
                                    const char* caption)
{
    table.page = new QWidget;
    PageD->addTab(table.page, QString::fromUtf8(caption));
    FieldRows rows(this, table.page);
    table.check = rows.check(checkTag, QString::fromUtf8(check));
    table.check->setGeometry(FieldRows::CaptionLeft, 8, 300, 19);
    connect(table.check, &QCheckBox::toggled, this, [this, checkTag] { ckClick(checkTag); });

    // Each row runs from its "Desde" (the previous row's "Hasta" + 1) to its "Hasta".
    constexpr int fromLeft = 20;
    constexpr int limitWidth = 130;
    constexpr int toLeft = fromLeft + limitWidth + 8;
    constexpr int percentLeft = toLeft + limitWidth + 20;
    table.rangeTitle = columnTitle(QStringLiteral("Rango"), table.page, fromLeft, 40, toLeft + limitWidth - fromLeft);
    table.percentTitle = columnTitle(QStringLiteral("Porcentaje"), table.page, percentLeft, 40, 80);
    for (int row = 0; row < RangeRows; ++row) {
        const int top = 68 + row * 26;
        table.from[row] = rows.valueLabel(0, limitWidth);
        table.from[row]->setGeometry(fromLeft, top + 1, limitWidth, 19);
        table.to[row] = rows.numberEdit(firstToTag + row, typedLength, limitWidth);
        table.to[row]->move(toLeft, top);
        table.percent[row] = rows.numberEdit(PercentTag, 6, 80);
        table.percent[row]->move(percentLeft, top);
    }
}

QLineEdit* TfmVendedores::priceLevelEdit(int rangeType, int number) const
{
    const std::array<QLineEdit*, 4>* columns[] = {&edCVP, &edCVS, &edccp, &edccs};
    return (*columns[rangeType])[number];
}

CommissionRanges& TfmVendedores::rangesOfType(int rangeType)
{
    switch (rangeType) {
    case 4: return profitTable;
    case 5: return salesTable;
    case 6: return collectionsTable;
    default: return toleranceTable;
    }
}

void TfmVendedores::SetupGrid()
{
    ClassField = QStringLiteral("Clase");
    KeyField = QStringLiteral("CodVend");
    CodeCaption = QStringLiteral("ID Fiscal");
    CodeTabCaption = QStringLiteral("ID Fisca&l");
    ClassCaption = QStringLiteral("Clase");
    ClassTabCaption = QStringLiteral("Clas&e");
    TableName = QStringLiteral("SAVEND");
    DeleteParameter = 20;
    TfmArchiv::SetupGrid();
}

void TfmVendedores::BeforeShow()
{
    ShowFileTitle();
    for (QWidget* button : std::initializer_list<QWidget*>{BtnLoadImg, BtnClear, chkImg})
        button->setEnabled(false);
    astId3->hide();
    for (QLabel* title : {lbSalesTitle, lbCollectionsTitle, salesTable.rangeTitle, salesTable.percentTitle,
                          collectionsTable.rangeTitle, collectionsTable.percentTitle, profitTable.rangeTitle,
                          profitTable.percentTitle, toleranceTable.rangeTitle, toleranceTable.percentTitle})
        AddFocusFrame(this, title);
    layOutFirstPage();
    applyGeographyCaptions();
}

void TfmVendedores::layOutFirstPage()
{
    int top = 4;
    PlaceFieldRow(lbId3, Edit3, top);
    astId3->move(Edit3->geometry().right() + 3, Edit3->y());
    ckActivo->move(ckActivo->x(), Edit3->y() + 1);
    ckActivo->setVisible(FieldPermissions.visible[12] > 0);
    PlaceFieldRow(lbClase, Edit4, top);
    PlaceFieldRow(lbDirec1, Edit5, top);
    PlaceFieldRow(lbDirec2, Edit6, top);
    for (int level = 0; level < 4; ++level)
        PlaceFieldRow(lbGeography[level], geography[level], top);
    PlaceFieldRow(lbZipCode, Edit9, top);
    PlaceFieldRow(lbTelef, Edit7, top);
    PlaceFieldRow(lbMovil, Edit14, top);
    PlaceFieldRow(lbEmail, Edit8, top);
    BtnMail->setParent(TabSheet1);
    BtnMail->move(Edit8->geometry().right() + 4, Edit8->y());
    BtnMail->setVisible(Edit8->isVisibleTo(TabSheet1));
}

void TfmVendedores::ClearExtra()
{
    ckActivo->setChecked(true);
    Edit14->setText(QStringLiteral("(   )   -    "));
    clearParty();
    // A new vendor starts without a scheme rather than with the one of the vendor shown before.
    for (QCheckBox* box : {ckComiPV, salesTable.check, collectionsTable.check, profitTable.check, toleranceTable.check})
        box->setChecked(false);
    ckComiPorct->setChecked(true);
    for (const CommissionRanges* table : {&salesTable, &collectionsTable, &profitTable, &toleranceTable})
        for (QLabel* from : table->from)
            from->setText(QStringLiteral("0"));
    TCom.close();
}

void TfmVendedores::openCommissions()
{
    OpenQuery(TCom, kCommissionSelect + SqlCondition({QStringLiteral("CodVend")}, {TypedValue::text(CurrentCode)}));
}

void TfmVendedores::showCommissions()
{
    for (TCom.first(); !TCom.eof(); TCom.next()) {
        const int rangeType = FieldInteger(TCom, QStringLiteral("TipoRgo"));
        const int number = FieldInteger(TCom, QStringLiteral("NroUnico"));
        const QString percent = FormatRounded2(FieldNumber(TCom, QStringLiteral("Monto")));
        // Rows outside the scheme's grid (written by another program) have no place on screen.
        if (rangeType >= 0 && rangeType < PriceLevels && number >= 0 && number < PriceLevels) {
            priceLevelEdit(rangeType, number)->setText(percent);
        } else if (rangeType >= FirstRangeType && rangeType <= LastRangeType && number >= 1 && number <= RangeRows) {
            CommissionRanges& table = rangesOfType(rangeType);
            const RangeKind kind = rangeType == 7 ? RangeKind::Tolerance : RangeKind::Sales;
            table.percent[number - 1]->setText(percent);
            table.from[number - 1]->setText(rangeText(kind, FieldNumber(TCom, QStringLiteral("Desde"))));
            table.to[number - 1]->setText(rangeText(kind, FieldNumber(TCom, QStringLiteral("Hasta"))));
        }
    }
}

void TfmVendedores::ShowRecord(Query& data, bool keepCode)
{
    TfmArchiv::ShowRecord(data, keepCode);
    if (!data.isOpen() || data.eof())
        return;
    openStatistics(QStringLiteral("SAEVEN"), QStringLiteral("CodVend"),
                   {QStringLiteral("MtoVentas"), QStringLiteral("Costo"), QStringLiteral("(MtoVentas-Costo) AS UTILIDAD"),
                    QStringLiteral("MtoIngreso"), QStringLiteral("MtoComiVta"), QStringLiteral("MtoComiCob")});
    openCommissions();

    const auto text = [&](const char* column) { return FieldText(data, QString::fromLatin1(column)); };
    const auto integer = [&](const char* column) { return FieldInteger(data, QString::fromLatin1(column)); };
    for (const auto& [edit, column] : {std::pair{Edit4, "Clase"}, std::pair{Edit5, "Direc1"}, std::pair{Edit6, "Direc2"},
                                       std::pair{Edit7, "Telef"}, std::pair{Edit14, "Movil"}, std::pair{Edit8, "Email"}})
        ShowStoredText(edit, text(column));
    ckActivo->setChecked(integer("Activo") > 0);
    const struct {
        QCheckBox* box;
        const char* column;
        int tag;
    } schemes[] = {{ckComiPV, "EsComiPV", PriceLevelsTag}, {salesTable.check, "EsComiTV", SalesTag},
                   {collectionsTable.check, "EsComiTC", CollectionsTag}, {profitTable.check, "EsComiTU", ProfitTag},
                   {toleranceTable.check, "EsComiDT", ToleranceTag}};
    for (const auto& scheme : schemes) {
        scheme.box->setChecked(integer(scheme.column) > 0);
        ckClick(scheme.tag);
    }
    // The choice is shown as stored even while the tolerance scheme is off, so that saving the
    // vendor again keeps it.
    (integer("EsComiTM") > 0 ? ckComiPorct : ckComiDismi)->setChecked(true);
    showCommissions();
    showParty(data);
    sideTables().remember(kCommissions, QStringLiteral("TipoRgo, NroUnico, Desde, Hasta, Monto"),
                          SqlCondition({KeyField}, {TypedValue::text(CurrentCode)}), commissionsText());
}

bool TfmVendedores::ValidateRecord()
{
    return partyValid();
}

void TfmVendedores::ShowRequiredMarks(bool show)
{
    TfmArchiv::ShowRequiredMarks(show);
    showPartyMarks(show);
    for (int tag = PriceLevelsTag; tag <= ToleranceTag; ++tag)
        ckClick(tag);
}

void TfmVendedores::ckClick(int tag)
{
    std::vector<QWidget*> scheme;
    QCheckBox* box = nullptr;
    if (tag == PriceLevelsTag) {
        box = ckComiPV;
        for (const auto* column : {&edCVP, &edCVS, &edccp, &edccs})
            scheme.insert(scheme.end(), column->begin(), column->end());
    } else {
        CommissionRanges& table = rangesOfType(rangeTypeOf(kTagOrder[tag - SalesTag]));
        box = table.check;
        scheme.insert(scheme.end(), table.to.begin(), table.to.end());
        scheme.insert(scheme.end(), table.percent.begin(), table.percent.end());
        if (tag == ToleranceTag)
            scheme.insert(scheme.end(), {ckComiPorct, ckComiDismi});
    }
    // Unticking keeps what was typed: ticking again brings the scheme back as it was.
    for (QWidget* control : scheme)
        EnableField(control, box->isChecked());
}

void TfmVendedores::edEnter(QWidget* control)
{
    TfmArchiv::edEnter(control);
    if (enterParty(control))
        return;
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr)
        return;
    const int tag = tagOf(control);
    if (tag >= PercentTag && tag <= LastUpperLimitTag)
        EnterNumber = ReadNumber(edit->text());
    else if ((tag >= 4 && tag <= 6) || (tag >= 11 && tag <= 14))
        EnterText = edit->text().trimmed();
}

void TfmVendedores::ControlExit(QWidget* control)
{
    if (!exitParty(control)) {
        const int tag = tagOf(control);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (tag == PercentTag)
                leavePercentage(edit);
            else if (tag >= FirstUpperLimitTag && tag <= LastUpperLimitTag)
                leaveUpperLimit(tag, edit);
        }
    }
    TfmArchiv::ControlExit(control);
}

void TfmVendedores::leavePercentage(QLineEdit* edit)
{
    double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
    if (value < 0 || value > 100)
        value = EnterNumber;
    edit->setText(FormatRounded2(value));
}

void TfmVendedores::leaveUpperLimit(int tag, QLineEdit* edit)
{
    const RangeKind kind = kTagOrder[(tag - FirstUpperLimitTag) / RangeRows];
    const int row = (tag - FirstUpperLimitTag) % RangeRows;
    CommissionRanges& table = rangesOfType(rangeTypeOf(kind));

    double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
    if (value < 0)
        value = EnterNumber;
    // The rows climb: each range starts above the one before it.
    const double previous = row == 0 ? 0.0 : ReadNumber(table.to[row - 1]->text());
    if ((kind == RangeKind::Profit && value > 100) || value <= previous)
        value = previous + 1;
    if (row < RangeRows - 1)
        table.from[row + 1]->setText(rangeText(kind, value + 1));
    edit->setText(kind == RangeKind::Profit ? FormatRounded2(value) : rangeText(kind, value));
}

void TfmVendedores::BuildSaveStatement()
{
    composeName();
    TfmArchiv::BuildSaveStatement();
    AddColumns({QStringLiteral("ID3"), QStringLiteral("Clase"), QStringLiteral("Direc1"), QStringLiteral("Direc2"),
                QStringLiteral("Telef"), QStringLiteral("Movil"), QStringLiteral("Email")},
               {TypedValue::text(Edit3->text()), TypedValue::text(Edit4->text()), TypedValue::text(Edit5->text()),
                TypedValue::text(Edit6->text()), TypedValue::text(Edit7->text()), TypedValue::text(Edit14->text()),
                TypedValue::text(Edit8->text())});
    AddColumns({QStringLiteral("EsComiPV"), QStringLiteral("EsComiTV"), QStringLiteral("EsComiTC"), QStringLiteral("EsComiTU"),
                QStringLiteral("EsComiDT"), QStringLiteral("EsComiTM")},
               {TypedValue::boolean(ckComiPV->isChecked()), TypedValue::boolean(salesTable.check->isChecked()),
                TypedValue::boolean(collectionsTable.check->isChecked()), TypedValue::boolean(profitTable.check->isChecked()),
                TypedValue::boolean(toleranceTable.check->isChecked()), TypedValue::boolean(ckComiPorct->isChecked())});
    AddColumns({QStringLiteral("Pais"), QStringLiteral("Estado"), QStringLiteral("Ciudad"), QStringLiteral("Activo")},
               {TypedValue::integer(geography[0]->key()), TypedValue::integer(geography[1]->key()),
                TypedValue::integer(geography[2]->key()), TypedValue::boolean(ckActivo->isChecked())});
    addPartyColumns();
}

void TfmVendedores::saveCommissionRow(int rangeType, int number, double from, double to, double percent)
{
    const TypedValues key{TypedValue::text(CurrentCode), TypedValue::integer(rangeType), TypedValue::integer(number)};
    ExecuteCommand(SqlInsertIfMissing(QStringLiteral("SACVEN"), kCommissionKey, key));
    BeginStatement(QStringLiteral("SACVEN"), SqlCondition(kCommissionKey, key));
    AddColumns({QStringLiteral("NroUnico"), QStringLiteral("CodVend"), QStringLiteral("TipoRgo"), QStringLiteral("Desde"),
                QStringLiteral("Hasta"), QStringLiteral("Monto")},
               {TypedValue::integer(number), TypedValue::text(CurrentCode), TypedValue::integer(rangeType),
                TypedValue::number(from), TypedValue::number(to), TypedValue::number(percent)});
    ExecuteCommand(EndStatement());
}

std::vector<TfmVendedores::CommissionRow> TfmVendedores::commissionRows()
{
    std::vector<CommissionRow> rows;
    // Every row is written, empty ones as 0, so that the scheme is complete whichever part of
    // it is switched on later.
    for (int rangeType = 0; rangeType < PriceLevels; ++rangeType)
        for (int number = 0; number < PriceLevels; ++number) {
            const double percent = ReadNumber(priceLevelEdit(rangeType, number)->text());
            if (percent >= 0)
                rows.push_back({rangeType, number, 0, 0, percent});
        }
    for (int rangeType = FirstRangeType; rangeType <= LastRangeType; ++rangeType) {
        const CommissionRanges& table = rangesOfType(rangeType);
        double from = 0;
        for (int row = 0; row < RangeRows; ++row) {
            const double percent = ReadNumber(table.percent[row]->text());
            const double to = ReadNumber(table.to[row]->text());
            if (percent >= 0 || to >= 0)
                rows.push_back({rangeType, row + 1, from, to, percent});
            from = to + 1;
        }
    }
    return rows;
}

QString TfmVendedores::commissionsText()
{
    QStringList rows;
    for (const CommissionRow& row : commissionRows())
        rows << QStringLiteral("%1:%2:%3:%4:%5").arg(row.rangeType).arg(row.number).arg(row.from).arg(row.to).arg(row.percent);
    return rows.join(u' ');
}

void TfmVendedores::AfterSave()
{
    saveParty();
    const WaitCursor wait;
    // Commissions this user did not change are not written: another user's change stays.
    if (Inserting || sideTables().mustWrite(kCommissions, commissionsText()))
        for (const CommissionRow& row : commissionRows())
            saveCommissionRow(row.rangeType, row.number, row.from, row.to, row.percent);
    openCommissions();
}

void TfmVendedores::DeleteRelated()
{
    for (const QString& table : {QStringLiteral("SAIVEN"), QStringLiteral("SAEVEN"), QStringLiteral("SACVEN")})
        ExecuteCommand(codeDeleteStatement(table));
    ExecuteCommand(fiscalIdDeleteStatement());
}

void ShowVendorsFile(QWidget* parent, const QString& code, bool viewOnly)
{
    TfmVendedores form(code, viewOnly && !code.isEmpty(), parent);
    form.exec();
}

}  // namespace tresvia
