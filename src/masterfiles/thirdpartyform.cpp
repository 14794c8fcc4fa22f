#include "masterfiles/thirdpartyform.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/fiscalregister.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/textroutines.h"
#include "data/fmdatam.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/mailtourl.h"
#include "masterfiles/picturefield.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/requiredmark.h"
#include "ui/controltag.h"
#include "ui/focusframes.h"
#include "ui/lookuplist.h"
#include "ui/storedtext.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {
namespace {

constexpr int NaturalPerson = 1;
// The name parts: first name, first surname, second name, second surname.
constexpr int FirstNameTag = 101;
constexpr int FirstSurnameTag = 102;
constexpr int SecondNameTag = 103;
constexpr int SecondSurnameTag = 104;
constexpr int PersonTypeTag = 200;
constexpr int CodePanelHeight = 80;
const QString kOneWordPerPart =
    QStringLiteral("Cada parte del nombre es una sola palabra.\rUse el segundo nombre o el segundo apellido.");

QLineEdit* namePart(QWidget* parent, int tag, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->resize(130, 21);
    setTag(edit, tag);
    edit->hide();
    return edit;
}

QLabel* hiddenLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    label->hide();
    return label;
}

}  // namespace

QString MovementDateAndAge(ErpDateTime date, const QString& format)
{
    if (date.date() == QDate(1899, 12, 30))
        return {};
    const qint64 days = date.date().daysTo(contextGlobals().workingDate.date());
    return date.date().toString(format) + QLatin1Char(' ') + QString::number(days) + QLatin1Char(' ');
}

TfmTerceros::TfmTerceros(int fiscalKind, const QString& pictureTable, const QString& pictureKey, QWidget* parent)
    : TfmArchiv(parent), fiscalKind_(fiscalKind), pictureTable_(pictureTable), pictureKey_(pictureKey)
{
    // The code panel has a second line for the surnames of a natural person.
    pbCodigo->resize(pbCodigo->width(), CodePanelHeight);
    PageD->move(PageD->x(), CodePanelHeight + 2);
    lbCodigo->setText(QStringLiteral("Id. Fiscal"));

    lbTipoID = new QLabel(QStringLiteral("Tipo "), pbCodigo);
    lbTipoID->setGeometry(222, 7, 34, 18);
    CBTipoID = new QComboBox(pbCodigo);
    CBTipoID->addItems({QStringLiteral("JURIDICO"), QStringLiteral("NATURAL")});
    CBTipoID->setGeometry(258, 5, 100, 21);
    setTag(CBTipoID, PersonTypeTag);

    lbName1 = hiddenLabel(QStringLiteral("Nombre"), pbCodigo);
    edname1 = namePart(pbCodigo, FirstNameTag, 15);
    lbApellido1 = hiddenLabel(QStringLiteral("Apellido"), pbCodigo);
    edApellido1 = namePart(pbCodigo, FirstSurnameTag, 14);
    lbName2 = hiddenLabel(QStringLiteral("2º Nombre"), pbCodigo);
    edname2 = namePart(pbCodigo, SecondNameTag, 14);
    lbApellido2 = hiddenLabel(QStringLiteral("2º Apellido"), pbCodigo);
    edApellido2 = namePart(pbCodigo, SecondSurnameTag, 14);
    astName1 = new RequiredMark(pbCodigo);
    astApellido1 = new RequiredMark(pbCodigo);
    astName1->hide();
    astApellido1->hide();

    lbId3 = new QLabel(QStringLiteral("Id. fiscal"), TabSheet1);
    lbId3->setGeometry(6, 7, 90, 18);
    Edit3 = new QLineEdit(TabSheet1);
    Edit3->setMaxLength(15);
    setUpperCase(Edit3);
    Edit3->setToolTip(QStringLiteral("Indique el identificador fiscal: RIF, RUT, etc."));
    Edit3->setStatusTip(Edit3->toolTip());
    Edit3->setGeometry(110, 4, 130, 21);
    astId3 = new RequiredMark(TabSheet1);
    astId3->move(243, 4);
    astId3->hide();

    for (int level = 0; level < 4; ++level) {
        lbGeography[level] = new QLabel(TabSheet1);
        lbGeography[level]->setGeometry(6, 0, 100, 18);
        geography[level] = new LookupList(TabSheet1);
        geography[level]->setGeometry(110, 0, 200, 21);
    }
    BtnMail = new QToolButton(TabSheet1);
    BtnMail->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    BtnMail->setToolTip(QStringLiteral("Enviar correo electrónico"));
    BtnMail->setStatusTip(BtnMail->toolTip());
    BtnMail->setFocusPolicy(Qt::NoFocus);
    BtnMail->resize(24, 22);

    for (QWidget* control : std::initializer_list<QWidget*>{CBTipoID, edname1, edApellido1, edname2, edApellido2, Edit3,
                                                            geography[0], geography[1], geography[2], geography[3]})
        routeControl(control);
    for (QLineEdit* edit : {edname1, edApellido1, edname2, edApellido2, Edit3})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(CBTipoID, &QComboBox::currentIndexChanged, this, [this] { CBTipoIDChange(); });
    connect(BtnMail, &QToolButton::clicked, this, [this] { BtnMailClick(); });
    for (int level = 0; level < 3; ++level)
        connect(geography[level], &QComboBox::activated, this, [this, level] {
            // A choice made with the mouse is a change of the list, as leaving it would be.
            if (focusWidget() != geography[level])
                exitParty(geography[level]);
        });
}

void TfmTerceros::buildPicturePage(const QString& caption)
{
    pictures_ = new PicturePage(this, pictureTable_, pictureKey_, PageD->size());
    PageD->addTab(pictures_, caption);
    pageImage = pictures_;
    DBImage = pictures_->DBImage;
    BtnLoadImg = pictures_->BtnLoadImg;
    BtnClear = pictures_->BtnClear;
    chkImg = pictures_->chkImg;
}

void TfmTerceros::buildStatisticsPage(const QString& caption, const std::vector<GridColumn>& columns, int periodWidth)
{
    pageStatistics = new QWidget;
    PageD->addTab(pageStatistics, caption);
    std::vector<GridColumn> all{{QStringLiteral("PERIODO"), QStringLiteral("Periodo"), periodWidth, ColumnKind::Text}};
    all.insert(all.end(), columns.begin(), columns.end());
    ESGrid = new StatisticsGrid(all, pageStatistics);
    ESGrid->setGeometry(4, 4, PageD->width() - 14, PageD->height() - 36);
    ESGrid->greyed = [this] { return !Editing; };
}

void TfmTerceros::setGeographyTags(int firstTag)
{
    for (int level = 0; level < 4; ++level)
        setTag(geography[level], firstTag + level);
}

bool TfmTerceros::isNatural() const
{
    return CBTipoID->currentIndex() == NaturalPerson;
}

void TfmTerceros::CBTipoIDChange()
{
    const bool natural = isNatural();
    lbDescr->setVisible(!natural);
    Edit2->setVisible(!natural);
    astDesc->setVisible(!natural && Editing);
    for (QWidget* part : std::initializer_list<QWidget*>{lbName1, edname1, lbName2, edname2, lbApellido1, edApellido1,
                                                         lbApellido2, edApellido2})
        part->setVisible(natural);
    if (natural) {
        const QRect description = Edit2->geometry();
        const int right = description.right() + 1;
        edname1->move(description.left(), description.top());
        lbName1->move(lbDescr->x(), lbDescr->y());
        edname2->move(right - edname2->width(), description.top());
        lbName2->move(edname2->x() - lbName2->width() - 4, lbDescr->y());
        const int secondRow = description.top() + description.height() + 2;
        edApellido1->move(description.left(), secondRow);
        lbApellido1->move(lbDescr->x(), secondRow + 2);
        edApellido2->move(right - edApellido2->width(), secondRow);
        lbApellido2->move(edApellido2->x() - lbApellido2->width() - 4, secondRow + 2);
        astName1->move(edname1->geometry().right() + 3, edname1->y());
        astApellido1->move(edApellido1->geometry().right() + 3, edApellido1->y());
    }
    astName1->setVisible(natural && Editing);
    astApellido1->setVisible(natural && Editing);
    UpdateOkButton();
}

void TfmTerceros::composeName()
{
    if (!isNatural())
        return;
    Edit2->setText(ComposeFullName({edname1->text(), edname2->text(), edApellido1->text(), edApellido2->text()}).fullName);
}

void TfmTerceros::addPartyColumns()
{
    const QString order = isNatural()
                              ? ComposeFullName({edname1->text(), edname2->text(), edApellido1->text(), edApellido2->text()}).orderKey
                              : QString();
    AddColumns({QStringLiteral("TipoID3"), QStringLiteral("DescOrder")},
               {TypedValue::integer(CBTipoID->currentIndex()), TypedValue::text(order)});
}

QWidget* TfmTerceros::partyMissingField() const
{
    if (isNatural())
        for (QLineEdit* part : {edname1, edApellido1})
            if (part->text().trimmed().isEmpty())
                return part;
    return Edit3->text().trimmed().isEmpty() ? Edit3 : nullptr;
}

void TfmTerceros::showParty(Query& data)
{
    LastFiscalId = FieldText(data, QStringLiteral("ID3"));
    ShowStoredText(Edit3, LastFiscalId);
    const QSignalBlocker quiet(CBTipoID);
    CBTipoID->setCurrentIndex(FieldInteger(data, QStringLiteral("TipoID3")) == NaturalPerson ? NaturalPerson : 0);
    const PersonName name = SplitFullName(FieldText(data, QStringLiteral("Descrip")), FieldText(data, QStringLiteral("DescOrder")));
    ShowStoredText(edname1, name.firstName);
    ShowStoredText(edname2, name.secondName);
    ShowStoredText(edApellido1, name.firstSurname);
    ShowStoredText(edApellido2, name.secondSurname);
    const QStringList columns{QStringLiteral("Pais"), QStringLiteral("Estado"), QStringLiteral("Ciudad"), QStringLiteral("Municipio")};
    for (int level = 0; level < AddressPlaces::Levels; ++level)
        places_.setStoredKey(level, data.hasField(columns[level]) ? FieldInteger(data, columns[level]) : 0);
    refreshGeographyLists();
    if (edEmail != nullptr)
        BtnMail->setEnabled(!edEmail->text().trimmed().isEmpty());
    pictures_->load();
    CBTipoIDChange();
}

void TfmTerceros::clearParty()
{
    {
        const QSignalBlocker quiet(CBTipoID);
        CBTipoID->setCurrentIndex(0);
    }
    for (QLineEdit* part : {edname1, edname2, edApellido1, edApellido2})
        part->clear();
    CBTipoIDChange();
    LastFiscalId.clear();
    astId3->setVisible(Editing);
    for (int level = 0; level < AddressPlaces::Levels; ++level)
        places_.setStoredKey(level, 0);
    refreshGeographyLists();
    pictures_->clear();
    if (edEmail != nullptr)
        BtnMail->setEnabled(false);
    ESGrid->close();
}

void TfmTerceros::showPartyMarks(bool show)
{
    astId3->setVisible(show);
    astDesc->setVisible(show && !isNatural());
    astName1->setVisible(show && isNatural());
    astApellido1->setVisible(show && isNatural());
    pictures_->showEditing(show);
    // The picture page and the person type are no fields of the profile.
    CBTipoID->setEnabled(show);
    if (edEmail != nullptr)
        BtnMail->setEnabled(!edEmail->text().trimmed().isEmpty());
}

int TfmTerceros::geographyLevel(QWidget* control) const
{
    for (int level = 0; level < 4; ++level)
        if (control == geography[level])
            return level;
    return -1;
}

bool TfmTerceros::enterParty(QWidget* control)
{
    if (control == Edit3) {
        EnterText = Edit3->text();
        // A new party is usually filed under its fiscal identifier: propose the code.
        if (Edit3->text().isEmpty())
            Edit3->setText(Edit1->text());
        return true;
    }
    if (geographyLevel(control) >= 0)
        return true;
    if (control == edname1 || control == edname2 || control == edApellido1 || control == edApellido2
        || control == edEmail) {
        EnterText = qobject_cast<QLineEdit*>(control)->text().trimmed();
        return true;
    }
    return control == CBTipoID;
}

bool TfmTerceros::exitParty(QWidget* control)
{
    if (control == Edit3) {
        QString identifier = Edit3->text().trimmed();
        if (identifier != EnterText && !identifier.isEmpty() && !CheckFiscalId(true, fiscalKind_, CurrentCode, identifier))
            identifier = EnterText;
        Edit3->setText(identifier.trimmed());
        UpdateOkButton();
        return true;
    }
    if (const int level = geographyLevel(control); level >= 0) {
        places_.choose(level, geography[level]->key());
        refreshGeographyLists();
        return true;
    }
    if (control == edname1 || control == edname2 || control == edApellido1 || control == edApellido2) {
        auto* part = qobject_cast<QLineEdit*>(control);
        const QString text = part->text().trimmed();
        if (text != EnterText) {
            // The description keeps a word per part, numbered in "DescOrder": a part of two
            // words would come back split across two parts and lose one on the next save.
            if (text.contains(QLatin1Char(' '))) {
                ShowLibraryMessage(kOneWordPerPart);
                part->setText(EnterText);
            }
            composeName();
        }
        UpdateOkButton();
        return true;
    }
    if (control == edEmail) {
        BtnMail->setEnabled(!edEmail->text().trimmed().isEmpty());
        return true;
    }
    return control == CBTipoID;
}

void TfmTerceros::refreshGeographyLists()
{
    auto& data = fmDataM();
    const std::array<Table*, AddressPlaces::Levels> tables{&data.TPais, &data.TEstate, &data.TCity, &data.TMuni};
    const QStringList keyColumns{QStringLiteral("Pais"), QStringLiteral("Estado"), QStringLiteral("Ciudad"), QStringLiteral("Municipio")};
    for (int level = 0; level < AddressPlaces::Levels; ++level) {
        Table& table = *tables[level];
        if (!table.isOpen())
            OpenTable(table);
        std::vector<AddressPlaces::Place> places;
        for (table.first(); !table.eof(); table.next()) {
            AddressPlaces::Place place;
            for (int above = 0; above <= level; ++above)
                place.keys[above] = table.field(keyColumns[above]).asInteger();
            place.name = table.field(QStringLiteral("Descrip")).asString();
            places.push_back(std::move(place));
        }
        places_.setPlaces(level, std::move(places));
    }
    for (int level = 0; level < AddressPlaces::Levels; ++level) {
        std::vector<LookupList::Entry> entries;
        for (const AddressPlaces::Offer& offer : places_.offered(level))
            entries.push_back({offer.key, offer.name});
        geography[level]->setEntries(entries);
        geography[level]->setKey(places_.key(level));
    }
}

void TfmTerceros::applyGeographyCaptions()
{
    // A company record nobody loaded names no levels: the lists still need a caption.
    static const QString fallback[] = {QStringLiteral("País"), QStringLiteral("Estado"), QStringLiteral("Ciudad"),
                                       QStringLiteral("Municipio")};
    for (int level = 0; level < 4; ++level) {
        const QString& configured = contextGlobals().company.locationCaptions[level];
        lbGeography[level]->setText(configured.isEmpty() ? fallback[level] : configured);
    }
}

void TfmTerceros::saveParty()
{
    const WaitCursor wait;
    SaveFiscalId(fiscalKind_, CurrentCode, LastFiscalId, Edit3->text());
    pictures_->save();
}

QString TfmTerceros::codeDeleteStatement(const QString& table) const
{
    return SqlDelete(table, SqlCondition({KeyField}, {TypedValue::text(CurrentCode)}));
}

QString TfmTerceros::fiscalIdDeleteStatement() const
{
    return SqlDelete(QStringLiteral("DBTHIRD"),
                     SqlCondition({QStringLiteral("TipoID3"), QStringLiteral("ID3")},
                                  {TypedValue::integer(fiscalKind_), TypedValue::text(KeepAlphanumeric(Edit3->text()))}));
}

void TfmTerceros::listFiscalId()
{
    fiscalIdListed_ = true;
    ListColumns.push_back({QStringLiteral("ID3"), QStringLiteral("Id. fiscal"), 100, ColumnKind::Text});
}

void TfmTerceros::FillSortTabs(bool withAccelerators)
{
    QStringList texts = sortTabTexts(withAccelerators);
    if (fiscalIdListed_)
        texts << QStringLiteral(" Id. fiscal ");
    setSortTabs(texts);
}

void TfmTerceros::SortTabChanged()
{
    if (!fiscalIdListed_) {
        TfmArchiv::SortTabChanged();
        return;
    }
    // The list stays in code order; the tab only chooses what the search box matches.
    const QString searched[] = {KeyField, QStringLiteral("Descrip"), ClassField, QStringLiteral("ID3")};
    SearchField = searched[std::clamp(TabSort->currentIndex(), 0, 3)];
    LoadList(edBuscar->text().trimmed());
    DBGrid->setFocus();
}

namespace {

QString owingRefusal(const QString& who, double owed, const QString& balance, double paidAhead, const QString& advances)
{
    if (owed + paidAhead == 0)
        return {};
    QString message = who + QStringLiteral(" presenta: \r\r");
    if (owed > 0)
        message += QStringLiteral("Saldo pendiente: ") + balance + QLatin1Char('\r');
    if (paidAhead > 0)
        message += QStringLiteral("Pagos adelantados: ") + advances + QLatin1Char('\r');
    return message + QStringLiteral("\rNo se puede eliminar.");
}

}  // namespace

bool TfmTerceros::confirmDeleteUnlessOwing(const QString& who, const QString& balance, const QString& advances)
{
    const QString refusal = owingRefusal(who, ReadNumber(balance), balance, ReadNumber(advances), advances);
    if (refusal.isEmpty())
        return TfmArchiv::ConfirmDelete();
    ShowLibraryMessage(refusal);
    return false;
}

QString TfmTerceros::owingRefusalNow(const QString& who, const std::function<QString(double)>& format)
{
    const std::unique_ptr<Query> stored = lockedRecord(QStringLiteral("Saldo, PagosA"));
    const double owed = FieldNumber(*stored, QStringLiteral("Saldo"));
    const double paidAhead = FieldNumber(*stored, QStringLiteral("PagosA"));
    return owingRefusal(who, owed, format(owed), paidAhead, format(paidAhead));
}

void TfmTerceros::placeOnSameLine(QLabel* label, QWidget* control, int rowTop, bool rowShown)
{
    const bool shown = rowShown && FieldPermissions.visible[tagOf(control)] > 0;
    label->setVisible(shown);
    control->setVisible(shown);
    control->move(control->x(), rowTop);
    label->move(label->x(), rowTop + 3);
}

void TfmTerceros::placeBalanceRow(QWidget* page, QLabel* balanceCaption, QLabel* balance, QLabel* advancesCaption,
                                  QLabel* advances, int& top)
{
    const int rowTop = top;
    PlaceFieldRow(balanceCaption, balance, top);
    if (balance->isVisibleTo(page)) {
        advancesCaption->move(237, 0);
        advances->move(296, 0);
        placeOnSameLine(advancesCaption, advances, rowTop, true);
        if (advances->isVisibleTo(page))
            AddFocusFrame(this, advances);
    } else {
        advancesCaption->move(balanceCaption->x(), 0);
        advances->move(balance->x(), 0);
        PlaceFieldRow(advancesCaption, advances, top);
    }
}

void TfmTerceros::placeMovementRow(QWidget* page, QLabel* caption, QLabel* number, QLabel* amount, QLabel* date, int& top)
{
    const int rowTop = top;
    PlaceFieldRow(caption, number, top);
    if (!number->isVisibleTo(page)) {
        // The caption stays for the amount and date when only the number is hidden.
        caption->setVisible(FieldPermissions.visible[tagOf(amount)] > 0 || FieldPermissions.visible[tagOf(date)] > 0);
        if (caption->isVisibleTo(page))
            top += number->height() + 5;
    }
    amount->move(number->geometry().right() + 6, rowTop);
    date->move(amount->geometry().right() + 6, rowTop);
    for (QLabel* part : {amount, date}) {
        part->setVisible(FieldPermissions.visible[tagOf(part)] > 0);
        part->move(part->x(), rowTop);
        if (part->isVisibleTo(page))
            AddFocusFrame(this, part);
    }
}

void TfmTerceros::openStatistics(const QString& table, const QString& keyColumn, const QStringList& columns)
{
    ESGrid->open(table, keyColumn, CurrentCode, StatisticsFirstPeriod(), columns);
}

void TfmTerceros::BtnMailClick()
{
    if (edEmail != nullptr)
        OpenMailTo(edEmail->text());
}

void TfmTerceros::LoadImgClick()
{
    pictures_->LoadImgClick();
}

void TfmTerceros::chkImgClick()
{
    pictures_->chkImgClick();
}

void TfmTerceros::BtnClearClick()
{
    pictures_->BtnClearClick();
}

}  // namespace tresvia
