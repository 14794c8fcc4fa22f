#include "masterfiles/masterfileform.h"
#include "masterfiles/masterfileparts.h"

#include "context/authorization.h"
#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "context/parametermemory.h"
#include "data/fmdatam.h"
#include "data/sqlbuilders.h"
#include "lookups/titlebar.h"
#include "ui/controltag.h"
#include "ui/focusframes.h"
#include "ui/guardedhandler.h"
#include "ui/waitcursor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <utility>


namespace tresvia {

using namespace archiv;
namespace {

// Focus that comes and goes with a popup or another window is no entering or leaving.
bool movesBetweenControls(const QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

TfmArchiv::TfmArchiv(QWidget* parent)
    : QDialog(parent), record_(fmDataM().SrvConnection, *this), pager_(fmDataM().SrvConnection)
{
    buildControls();
    AdditionalFieldPages::Hooks hooks;
    hooks.route = [this](QWidget* control) { routeControl(control); };
    hooks.changed = [this] { RunGuarded([this] { ObligChange(); }); };
    hooks.rowChanged = [this] { RunGuarded([this] { DetailDataChange(); }); };
    hooks.gridDoubleClicked = [this] { RunGuarded([this] { DetailGridDblClick(); }); };
    hooks.greyed = [this] { return !Editing || ViewOnly; };
    extraFields_ = std::make_unique<AdditionalFieldPages>(PageD, std::move(hooks));
}

TfmArchiv::~TfmArchiv()
{
    FormClose();
    // The grids read their rows while they go; the rows live in this object, so the grids go first.
    delete DBGrid;
}

void TfmArchiv::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Archivo de"));
    setFixedSize(ClientWidth, ClientHeight);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    Titlebar1 = new FlatTitleBar(this);
    Titlebar1->caption()->setText(QStringLiteral("Archivo de"));
    QFont titleFont = Titlebar1->caption()->font();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    Titlebar1->caption()->setFont(titleFont);
    QPalette black = Titlebar1->palette();
    black.setColor(QPalette::Highlight, Qt::black);
    black.setColor(QPalette::HighlightedText, Qt::white);
    Titlebar1->setPalette(black);
    Titlebar1->setGeometry(0, 0, ClientWidth, TitleHeight);
    ExitBtn = Titlebar1->closeButton();

    buildListPane();
    buildRecordView();
    buildDetailButtons();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);
    lbSaveBlocked = new QLabel(StatusBar1);
    QPalette warning = lbSaveBlocked->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lbSaveBlocked->setPalette(warning);
    StatusBar1->addPermanentWidget(lbSaveBlocked);
    lbSaveBlocked->hide();

    routeControl(edBuscar);
    connect(ExitBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { OutBtnClick(); }); });
}

void TfmArchiv::SetFormSize(int clientWidth, int clientHeight, int listRows)
{
    listRows_ = listRows;
    setFixedSize(clientWidth, clientHeight);
    Titlebar1->setGeometry(0, 0, clientWidth, TitleHeight);
    const int sidesHeight = clientHeight - TitleHeight - StatusHeight;
    pnGrid->setGeometry(0, TitleHeight, ListWidth, sidesHeight);
    placeListGrid();

    pnData->setGeometry(ListWidth, TitleHeight, clientWidth - ListWidth, sidesHeight);
    const int dataWidth = pnData->width();
    pbCodigo->resize(dataWidth, pbCodigo->height());
    Edit2->resize(dataWidth - 94, Edit2->height());
    astDesc->move(dataWidth - 12, astDesc->y());
    PageD->setGeometry(PageD->x(), PageD->y(), dataWidth - 6, sidesHeight - PageD->y() - 40);
    OutBtn->move(dataWidth - 90, sidesHeight - 32);
    OkBtn->move(dataWidth - 180, sidesHeight - 32);
    StatusBar1->setGeometry(0, clientHeight - StatusHeight, clientWidth, StatusHeight);
}

void TfmArchiv::routeControl(QWidget* control)
{
    control->installEventFilter(this);
}

// ------------------------------------------------------------------ creation and showing

void TfmArchiv::FormCreate()
{
    if (created_)
        return;
    created_ = true;
    KeyField.clear();
    ClassField.clear();
    ClassCaption.clear();
    ClassTabCaption.clear();
    CodeCaption = QStringLiteral("Código");
    CodeTabCaption = QStringLiteral("Códig&o");
    GridPages.clear();
    SinglePages.clear();
    DetailPages.clear();
    // CurrentCode keeps the code the concrete form was handed.
    DeleteParameter = 0;
    SetupGrid();
    record_.tableName = TableName;
    record_.keyField = KeyField;
    extraFields_->build(TableName, SinglePages, DetailPages);
    LoadFieldPermissions(contextGlobals().currentUserCode, TableName, FieldPermissions);
    DeleteAllowed = true;
    if (DeleteParameter > 0)
        DeleteAllowed = IsParameterActive(FilesModule, DeleteParameter);

    PageD->setCurrentWidget(TabSheet1);
    QPalette colours = DBGrid->palette();
    colours.setColor(QPalette::Base, QColor(255, 255, 249));
    DBGrid->setPalette(colours);
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn})
        button->setEnabled(false);
    TabSort->hide();
    edBuscar->clear();
}

void TfmArchiv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TfmArchiv::FormShow()
{
    FormCreate();
    {
        const WaitCursor wait;
        focusFrames_.begin();
        closing_ = false;
        for (QToolButton* button : detailButtons_)
            button->hide();
        DetailAdding = false;
        DetailEditing = false;
        pager_.setSortOrder(KeyField);
        SearchField = KeyField;

        BeforeShow();
        ClearRecordControls();
        LoadList(CurrentCode);

        pnGrid->setVisible(!ViewOnly);
        TabSort->setVisible(!ViewOnly);
        if (ViewOnly) {
            while (TabSort->count() > 0)
                TabSort->removeTab(0);
            pnData->move(0, pnData->y());
            Titlebar1->resize(width() - ListWidth, TitleHeight);
            StatusBar1->resize(width() - ListWidth, StatusHeight);
            setFixedSize(width() - ListWidth, height());
        }
        if (ViewOnly)
            ShowRecord(FTable(), false);
        else
            AddFocusFrame(this, DBGrid);

        NewBtn->setEnabled(!ViewOnly);
        ModBtn->setEnabled(!ViewOnly);
        DelBtn->setEnabled(!ViewOnly && DeleteAllowed);
        BtnFind->setEnabled(!edBuscar->text().trimmed().isEmpty());
        record_.stopEditing();
    }
    SetEditing(false);
    PageD->setCurrentWidget(TabSheet1);
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());

    // A view-only form on a code that does not exist shows nothing and adds nothing; an empty
    // file starts a new record as "Agregar" does, with what "Agregar" asks first.
    if (ViewOnly)
        OutBtn->setFocus();
    else if (FTable().isEmpty())
        NewBtnClick();
    else
        edBuscar->setFocus();
}

void TfmArchiv::ShowFileTitle()
{
    if (ViewOnly)
        Titlebar1->caption()->setText(QStringLiteral("INFORMACION AMPLIADA"));
    else if (!contextGlobals().windowTitle.isEmpty())
        Titlebar1->caption()->setText(contextGlobals().windowTitle);
}

void TfmArchiv::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmArchiv::FormClose()
{
    focusFrames_.end();
}

void TfmArchiv::closeForm()
{
    closing_ = true;
    reject();
}

bool TfmArchiv::commandAllowed(RecordCommand command)
{
    // The list's commands are those of its buttons: none while a record is edited, none in
    // view-only mode, "Modificar" and "Borrar" only with a record, "Borrar" only when allowed.
    const bool browsing = !ViewOnly && !Editing;
    switch (command) {
    case RecordCommand::Add: return browsing;
    case RecordCommand::Modify: return browsing && !FTable().isEmpty();
    case RecordCommand::Delete: return browsing && !FTable().isEmpty() && DeleteAllowed;
    case RecordCommand::Save: return ViewOnly || Editing;
    case RecordCommand::Cancel: return true;
    // Only a new record, begun with what "Agregar" asks, starts from another one.
    case RecordCommand::Copy: return !ViewOnly && Editing && Inserting;
    case RecordCommand::RowAdd:
    case RecordCommand::RowModify:
    case RecordCommand::RowDelete:
    case RecordCommand::RowAccept: return detailCommandAllowed(command);
    }
    return false;
}

void TfmArchiv::NewBtnClick()
{
    if (!commandAllowed(RecordCommand::Add))
        return;
    if (NewParameter > 0 && !AuthorizeSimple(FilesModule, NewParameter))
        return;
    record_.startNew();
    ClearRecordControls();
    SetEditing(true);
}

void TfmArchiv::ModBtnClick()
{
    if (!commandAllowed(RecordCommand::Modify))
        return;
    record_.startEditing(FTable());
    rememberEditingBegan();
    SetEditing(true);
}

void TfmArchiv::BuildSaveStatement()
{
    BeginStatement(TableName, saveWhere_);
    AddColumns({KeyField, kDescription}, {TypedValue::text(Edit1->text()), TypedValue::text(Edit2->text())});
}

bool TfmArchiv::rejectNewCode(const QString&)
{
    return RejectNewCode();
}

void TfmArchiv::buildRecordStatement(const QString& whereClause)
{
    saveWhere_ = whereClause;
    BuildSaveStatement();
}

std::vector<GroupRowValues> TfmArchiv::groupRows()
{
    return extraFields_->singleRecordGroupRows(DetailPages);
}

QStringList TfmArchiv::detailTables()
{
    QStringList tables;
    for (const AdditionalFieldPages::DetailGroup& group : extraFields_->detailGroups())
        tables << group.group.tableName();
    return tables;
}

void TfmArchiv::savePendingDetailRow()
{
    if (!detailRowPending_)
        return;
    writeDetailRow();
    RecordTakesDetailRow();
}

void TfmArchiv::OkBtnClick()
{
    if (!commandAllowed(RecordCommand::Save))
        return;
    if (ViewOnly) {
        closeForm();
        return;
    }
    // A code typed and saved at once with F3 has not been checked yet: check it now, as leaving
    // the box would, so the record is saved under the code on screen.
    if (QWidget* focused = focusWidget(); focused != nullptr && !ExitDone && tagOf(focused) == EnterTag)
        processExit(focused);
    if (!OkBtn->isEnabled())
        return;
    const bool inserted = Inserting;
    const QString bookmark = Inserting ? QString() : pager_.currentKey();
    // The row still being edited goes with the record: a new record's is held with its others
    // first, and what it brings to the record (a part's cost) is then on screen.
    const bool rowBeingEdited = DetailEditing && grdBtnOk->isEnabled();
    if (rowBeingEdited && Inserting && (DetailAdding || heldRow_ >= 0) && !holdDetailRow())
        return;
    detailRowPending_ = rowBeingEdited && DetailEditing;
    MasterRecordEditor::Result saved;
    {
        const WaitCursor wait;
        saved = record_.save();
    }
    const bool detailRowWasPending = std::exchange(detailRowPending_, false);
    if (saved.outcome == MasterRecordEditor::Outcome::ChangedMeanwhile) {
        resolveConflict();
        return;
    }
    if (!saved.done()) {
        // Nothing was written: the record stays as the user left it, to be corrected or saved
        // again.
        showRefusal(saved);
        return;
    }
    if (detailRowWasPending)
        detailRowWritten();
    detached([&] {
        record_.stopEditing();
        SetDetailEditing(false);
        edBuscar->clear();
        placeDetailFiller();
        if (inserted)
            LoadList(QString());
        else
            reloadCurrentPage(bookmark);
        ShowRecord(FTable(), false);
    });
    SetEditing(false);
    BtnPrev->show();
    BtnNext->show();
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    layOutListButtons();
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

bool TfmArchiv::ConfirmDelete()
{
    return askYesNo(QStringLiteral("Confirme si desea eliminar éste registro"));
}

void TfmArchiv::DelBtnClick()
{
    if (!commandAllowed(RecordCommand::Delete))
        return;
    if (DeleteParameter > 0 && !AuthorizeSimple(FilesModule, DeleteParameter))
        return;
    if (!ConfirmDelete())
        return;
    MasterRecordEditor::Result removed;
    {
        const WaitCursor wait;
        removed = record_.remove();
    }
    if (!removed.done()) {
        showRefusal(removed);
        return;
    }
    LoadList(QString());
    if (FTable().isEmpty())
        NewBtnClick();
    else
        edBuscar->setFocus();
}

std::unique_ptr<Query> TfmArchiv::lockedRecord(const QString& columns)
{
    auto row = std::make_unique<Query>(fmDataM().SrvConnection);
    row->setSql(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + TableName +
                QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) WHERE ") + masterKeyCondition(KeyField, CurrentCode));
    row->open();
    return row;
}

void TfmArchiv::showRefusal(const MasterRecordEditor::Result& result)
{
    ShowLibraryMessage(result.message, result.outcome == MasterRecordEditor::Outcome::Failed ? MessageBoxFlags::IconError
                                                                                           : MessageBoxFlags::Ok);
}

void TfmArchiv::OutBtnClick()
{
    if (!commandAllowed(RecordCommand::Cancel))
        return;
    if (!Editing) {
        closeForm();
        return;
    }
    const bool listEmpty = FTable().isEmpty();
    if (!listEmpty && !CurrentCode.isEmpty() && !askYesNo(QStringLiteral("¿Desea abandonar los cambios?"))) {
        SetDetailEditing(false);
        focusDescription();
        return;
    }
    if (const MasterRecordEditor::Result abandoned = record_.abandon(); !abandoned.done()) {
        ShowLibraryMessage(abandoned.message, MessageBoxFlags::IconError);
        return;
    }
    record_.stopEditing();
    CurrentCode.clear();
    // With nothing to go back to, leaving the new record closes the file, its rows gone as well.
    if (listEmpty) {
        closeForm();
        return;
    }
    backToBrowsing(QString());
}

void TfmArchiv::backToBrowsing(const QString& keepKey)
{
    detached([&] {
        reloadCurrentPage(keepKey);
        ShowRecord(FTable(), false);
        SetEditing(false);
    });
    BtnPrev->show();
    BtnNext->show();
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    layOutListButtons();
    SetDetailEditing(false);
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

void TfmArchiv::btnImpClick()
{
    if (commandAllowed(RecordCommand::Copy))
        PrintRecord();
}

bool TfmArchiv::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr)
        return QDialog::eventFilter(watched, event);
    if (control == DBGrid) {
        if (event->type() == QEvent::KeyPress) {
            bool consumed = false;
            RunGuarded([&] { consumed = DBGridKeyDown(static_cast<QKeyEvent*>(event)); });
            if (consumed)
                return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)))
            RunGuarded([&] { edEnter(control); });
        break;
    case QEvent::FocusOut:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)) && !closing_)
            RunGuarded([&] { edExit(control); });
        break;
    case QEvent::KeyPress: {
        if (qobject_cast<QPlainTextEdit*>(control) != nullptr)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        RunGuarded([&] { consumed = edKeyDown(control, key); });
        if (consumed)
            return true;
        const int tag = tagOf(control);
        const QString typed = key->text();
        if (typed.size() != 1 || typed.at(0).unicode() < 0x20)
            break;
        const QChar c = typed.at(0);
        // The code box's own validator keeps its characters, typed or pasted.
        if (tag == ArchivTag::ExtraInteger || tag == ArchivTag::ExtraDecimal) {
            if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
                // Either mark types the decimal separator of the locale.
                if (auto* edit = qobject_cast<QLineEdit*>(control))
                    edit->insert(QLocale().decimalPoint());
                return true;
            }
            if (!c.isDigit() && c != QLatin1Char('-'))
                return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmArchiv::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        RunGuarded([this] {
            if (Editing) {
                SetDetailEditing(false);
                OutBtnClick();
            } else {
                closeForm();
            }
        });
        return;
    case Qt::Key_F3:
        RunGuarded([this] {
            if (grdBtnOk->isVisibleTo(this) && grdBtnOk->isEnabled())
                grdBtnOkClick();
            else if (OkBtn->isVisibleTo(this))
                OkBtnClick();
        });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter moves between fields, and presses only a button the person
        // went to with Tab.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && button->isEnabled())
            button->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

bool TfmArchiv::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfmArchiv::showHint(const QString& hint)
{
    if (hint.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(QLatin1Char(' ') + hint);
}

}  // namespace tresvia
