// The record side of the master-file form base: the code, the description and the page control,
// how the record shows, which of its fields are enabled, and what entering and leaving a field
// does.
#include "masterfiles/masterfileform.h"
#include "masterfiles/masterfileparts.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "masterfiles/fieldcaption.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/picturefield.h"
#include "masterfiles/requiredmark.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/focusorder.h"
#include "ui/guardedhandler.h"
#include "ui/storedtext.h"
#include "ui/uppercaseedit.h"
#include "ui/wrappingtabs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {

using namespace archiv;
namespace {

constexpr int ExtraIntegerDigits = 10;  // the additional fields' integer box

// The code panel's fields as they read (code, a person's type beside it, description or names),
// the pages' fields, then the buttons: Tab reaches "Actualizar" only after every field.
void OrderFocus(QWidget* codePanel, QTabWidget* pages, const std::vector<QWidget*>& buttons)
{
    std::vector<QWidget*> order = TabStopsInReadingOrder(codePanel);
    for (int page = 0; page < pages->count(); ++page) {
        const std::vector<QWidget*> fields = TabStopsInReadingOrder(pages->widget(page));
        order.insert(order.end(), fields.begin(), fields.end());
    }
    order.insert(order.end(), buttons.begin(), buttons.end());
    ChainTabOrder(order);
}

}  // namespace

void TfmArchiv::buildRecordView()
{
    pnData = panel(this);
    pnData->setGeometry(ListWidth, TitleHeight, ClientWidth - ListWidth, ClientHeight - TitleHeight - StatusHeight);
    const int dataWidth = pnData->width();
    pbCodigo = panel(pnData);
    pbCodigo->setGeometry(0, 0, dataWidth, 56);
    lbCodigo = new QLabel(QStringLiteral("Código"), pbCodigo);
    lbCodigo->setGeometry(6, 7, 72, 18);
    Edit1 = new QLineEdit(pbCodigo);
    Edit1->setMaxLength(10);
    setCodeCharacters(Edit1);
    setTag(Edit1, ArchivTag::Code);
    Edit1->setGeometry(80, 5, 110, 21);
    astcod = new RequiredMark(pbCodigo);
    astcod->move(193, 5);
    lbDescr = new QLabel(QStringLiteral("Descripción"), pbCodigo);
    lbDescr->setGeometry(6, 32, 72, 18);
    Edit2 = new QLineEdit(pbCodigo);
    Edit2->setMaxLength(40);
    setTag(Edit2, ArchivTag::Description);
    Edit2->setGeometry(80, 30, dataWidth - 94, 21);
    astDesc = new RequiredMark(pbCodigo);
    astDesc->move(dataWidth - 12, 30);
    lbCodigo->setBuddy(Edit1);
    lbDescr->setBuddy(Edit2);

    auto* pages = new WrappingTabWidget(pnData);
    pages->takePageKeysForWindow();
    PageD = pages;
    PageD->setGeometry(2, 58, dataWidth - 6, 278);
    PageD->setFocusPolicy(Qt::NoFocus);
    TabSheet1 = new QWidget;
    PageD->addTab(TabSheet1, QStringLiteral("&Datos principales"));

    OkBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Actualizar"), pnData);
    OutBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Salir"), pnData);
    for (QPushButton* button : {OkBtn, OutBtn}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    OutBtn->setGeometry(dataWidth - 90, pnData->height() - 32, 84, 26);
    OkBtn->setGeometry(dataWidth - 180, pnData->height() - 32, 86, 26);

    for (QWidget* control : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
        routeControl(control);
    connect(OutBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OutBtnClick(); }); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtnClick(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(PageD, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([&] { PageDChange(index); }); });
}

bool TfmArchiv::fieldEditable(int tag) const
{
    const int fieldCount = FieldPermissions.fieldCount;
    return fieldCount < 1 || tag > fieldCount || tag > RegFieldDta::kFieldSlots || FieldPermissions.editable[tag] > 0;
}

void TfmArchiv::EnableField(QWidget* control, bool wanted)
{
    control->setEnabled(wanted && Editing && fieldEditable(tagOf(control)));
}

void TfmArchiv::ShowRecord(Query& data, bool keepCode)
{
    CurrentCode.clear();
    ClearRecordControls();
    if (!data.isOpen() || data.eof())
        return;
    if (!keepCode) {
        ShowStoredText(Edit1, data.field(KeyField).asString().trimmed());
        CurrentCode = Edit1->text();
    }
    ShowStoredText(Edit2, data.field(kDescription).asString().trimmed());
    extraFields_->load(TableName, SecondTableCode, KeyField, CurrentCode);
    record_.rememberGroupRows();
    ShowDetailRow();
}

void TfmArchiv::ClearRecordControls()
{
    for (QWidget* control : pnData->findChildren<QWidget*>()) {
        const int tag = tagOf(control);
        if (tag == 0 || tag == ArchivTag::Search || qobject_cast<QAbstractItemView*>(control) != nullptr)
            continue;
        if (auto* date = dynamic_cast<DateEdit*>(control))
            date->setDate(contextGlobals().workingDate);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            ShowStoredText(edit, QString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->clear();
        else if (auto* list = qobject_cast<QComboBox*>(control))
            list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    extraFields_->clearAll();
    ClearExtra();
}

void TfmArchiv::SetEditing(bool on)
{
    Editing = on;
    OkBtn->setVisible(on);
    FillSortTabs(!on);
    pnGrid->setEnabled(!on);
    if (on) {
        PageD->setCurrentWidget(TabSheet1);
        for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext})
            button->hide();
    }
    astcod->setVisible(on);
    astDesc->setVisible(on);

    for (QWidget* control : pnData->findChildren<QWidget*>()) {
        const int tag = tagOf(control);
        if (tag <= 0 || tag == ArchivTag::Search || (tag >= ArchivTag::ExtraInteger && tag <= ArchivTag::ExtraCheck))
            continue;
        // Grids and pages carry the tag of their page, not of a field.
        if (qobject_cast<QAbstractItemView*>(control) != nullptr || qobject_cast<QStackedWidget*>(control->parentWidget()) != nullptr)
            continue;
        EnableField(control, on);
    }
    extraFields_->setAllEnabled(on);
    for (int page : DetailPages)
        extraFields_->setPageEnabled(page, on && DetailEditing);
    ShowRequiredMarks(on);
    UpdateOkButton();

    if (!on) {
        Edit1->setEnabled(false);
        return;
    }
    Edit1->setEnabled(Inserting);
    OrderFocus(pbCodigo, PageD, {OkBtn, OutBtn});
    if (Inserting)
        Edit1->setFocus();
    else
        focusDescription();
}

void TfmArchiv::focusDescription()
{
    if (Edit2->isVisibleTo(this) && Edit2->isEnabled())
        Edit2->setFocus();
    else
        focusNextChild();
}

void TfmArchiv::ShowRequiredMarks(bool show)
{
    extraFields_->showRequiredMarks(SinglePages, show);
}

void TfmArchiv::UpdateOkButton()
{
    const QString blocked = ViewOnly ? QString() : saveBlockedReason();
    OkBtn->setEnabled(blocked.isEmpty());
    OkBtn->setToolTip(blocked);
    lbSaveBlocked->setText(blocked);
    lbSaveBlocked->setVisible(Editing && !blocked.isEmpty());
}

QString TfmArchiv::saveBlockedReason()
{
    const QWidget* missing = nullptr;
    if (Edit1->text().isEmpty())
        missing = Edit1;
    else if (Edit2->text().isEmpty())
        missing = Edit2;
    else if (const AdditionalFieldPages::Entry* field = extraFields_->firstUnfilled(DetailPages))
        missing = field->control;
    else if (!ValidateRecord())
        missing = RequiredFieldMissing();
    else
        return {};
    // A person finds the field by its caption and its page.
    const QString required = QStringLiteral("Falta un dato obligatorio");
    if (missing == nullptr)
        return required;
    const QString caption = FieldCaption(missing);
    const QString page = FieldPageCaption(missing, PageD);
    const QString onPage = page.isEmpty() ? QString() : QStringLiteral("la página «") + page + QStringLiteral("»");
    if (caption.isEmpty())
        return onPage.isEmpty() ? required : required + QStringLiteral(" en ") + onPage;
    return required + QStringLiteral(": ") + caption + (onPage.isEmpty() ? QString() : QStringLiteral(", en ") + onPage);
}

void TfmArchiv::ObligChange()
{
    detailOkEnabling();
}

void TfmArchiv::PlaceFieldRow(QLabel* label, QWidget* control, int& top)
{
    label->hide();
    control->hide();
    const int tag = tagOf(control);
    const bool visible = tag < 1 || tag > RegFieldDta::kFieldSlots || FieldPermissions.visible[tag] > 0;
    if (!visible)
        return;
    label->show();
    control->show();
    control->move(control->x(), top);
    label->move(label->x(), top + 3);
    if (auto* valueLabel = qobject_cast<QLabel*>(control)) {
        AddFocusFrame(this, valueLabel);
        top += control->height() + 5;
    } else {
        top += control->height() + 2;
    }
}

bool TfmArchiv::LoadImageFromFile(PictureField* image)
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Cargar imagen"), QString(),
                                                      QStringLiteral("Imágenes (*.bmp *.jpg *.jpeg *.png *.gif)"));
    if (path.isEmpty())
        return false;
    return LoadPictureFile(image, path);
}

// ------------------------------------------------------------------ entering and leaving controls

void TfmArchiv::edEnter(QWidget* control)
{
    ExitDone = false;
    EnterTag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    switch (EnterTag) {
    case ArchivTag::Code:
    case ArchivTag::Description:
    case ArchivTag::Search:
    case ArchivTag::ExtraText:
        if (edit != nullptr)
            EnterText = edit->text();
        break;
    case ArchivTag::ExtraInteger:
        if (edit != nullptr)
            EnterInteger = ReadInteger(edit->text());
        break;
    case ArchivTag::ExtraDecimal:
        if (edit != nullptr)
            EnterNumber = ReadNumber(edit->text());
        break;
    default: break;
    }
    // The concrete forms' dates and counts go back to these when left invalid, as the
    // additional fields do.
    if (auto* date = dynamic_cast<DateEdit*>(control))
        EnterDate = date->date();
    else if (edit != nullptr && IntegerDigits(edit) > 0)
        EnterInteger = ReadInteger(edit->text());
    if (edit != nullptr) {
        contextGlobals().lastEnteredEditBox = edit;
        edit->selectAll();
    }
    showHint(control->statusTip());
}

void TfmArchiv::edExit(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit != nullptr && dynamic_cast<DateEdit*>(control) == nullptr && edit->text() != edit->text().trimmed())
        edit->setText(edit->text().trimmed());
    StatusBar1->clearMessage();
    if (!ExitDone)
        processExit(control);
}

void TfmArchiv::processExit(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    switch (EnterTag) {
    case ArchivTag::Code:
        if (record_.checkCode(Edit1->text().trimmed(), EnterText) == MasterRecordEditor::CodeCheck::Taken)
            ShowLibraryMessage(MasterRecordEditor::codeTakenMessage());
        Edit1->setText(CurrentCode);
        break;
    case ArchivTag::Description:
    case ArchivTag::ExtraText:
        if (edit != nullptr && edit->text().trimmed() != edit->text())
            edit->setText(edit->text().trimmed());
        break;
    case ArchivTag::Search:
        if (edBuscar->text().trimmed() != EnterText)
            LoadList(edBuscar->text().trimmed());
        break;
    case ArchivTag::ExtraInteger:
        if (edit != nullptr)
            keepCount(edit, ExtraIntegerDigits);
        break;
    case ArchivTag::ExtraDecimal:
        if (edit != nullptr)
            edit->setText(FormatRounded2(ReadNumber(edit->text())));
        break;
    case ArchivTag::ExtraDate: keepValidDate(control); break;
    case ArchivTag::ExtraCheck: break;
    default:
        keepValidDate(control);
        if (edit != nullptr && IntegerDigits(edit) > 0)
            keepCount(edit, IntegerDigits(edit));
        ControlExit(control);
        break;
    }
    UpdateOkButton();
    ExitDone = true;
}

void TfmArchiv::keepCount(QLineEdit* edit, int digits)
{
    // "12,5" or a fifth digit in a four-digit box would be saved as some other count.
    edit->setText(QString::number(EnteredInteger(edit->text(), digits).value_or(EnterInteger)));
}

void TfmArchiv::keepValidDate(QWidget* control)
{
    // A date that is none (31/02/2024, a half-typed one) or before 1900 would be saved as NULL
    // over the stored one.
    if (auto* date = dynamic_cast<DateEdit*>(control); date != nullptr && (!date->validate() || date->date().date().year() < 1900))
        date->setDate(EnterDate);
}

bool TfmArchiv::edKeyDown(QWidget* control, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Backtab:
        if (!ExitDone)
            processExit(control);
        ExitDone = true;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            focusNextPrevChild(key->key() == Qt::Key_Tab);
        else
            FocusNextField(control, key->key() != Qt::Key_Up);
        return true;
    default: return false;
    }
}

}  // namespace tresvia
