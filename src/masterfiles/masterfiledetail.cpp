// The detail rows of the master-file form base: the buttons of a page whose rows belong to the
// record (additional-field transactional groups, a concrete form's own grids) and their cycle of
// adding, modifying, deleting, accepting and leaving a row.
#include "masterfiles/masterfileform.h"
#include "masterfiles/masterfileparts.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "data/sqlbuilders.h"
#include "ui/buttonwidth.h"
#include "ui/controltag.h"
#include "ui/guardedhandler.h"
#include "ui/waitcursor.h"

#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

namespace tresvia {

using namespace archiv;

void TfmArchiv::buildDetailButtons()
{
    grdBtnAdd = flatButton(this, QStringLiteral("Agregar"), QStyle::SP_FileIcon);
    grdBtnMod = flatButton(this, QStringLiteral("Modificar"), QStyle::SP_FileDialogDetailedView);
    grdBtnDel = flatButton(this, QStringLiteral("Borrar"), QStyle::SP_TrashIcon);
    grdBtnOk = flatButton(this, QStringLiteral("Aceptar"), QStyle::SP_DialogApplyButton);
    grdBtnCanc = flatButton(this, QStringLiteral("Salir"), QStyle::SP_DialogCancelButton);
    detailButtons_ = {grdBtnAdd, grdBtnMod, grdBtnDel, grdBtnOk, grdBtnCanc};
    for (QToolButton* button : detailButtons_) {
        FitButtonWidth(this, button);
        button->setFixedHeight(24);
        button->hide();
    }
    connect(grdBtnAdd, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnAddClick(); }); });
    connect(grdBtnMod, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnModClick(); }); });
    connect(grdBtnDel, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnDelClick(); }); });
    connect(grdBtnOk, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnOkClick(); }); });
    connect(grdBtnCanc, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnCancClick(); }); });
}

int TfmArchiv::activePageTag() const
{
    QWidget* page = PageD->currentWidget();
    return page == nullptr ? 0 : tagOf(page);
}

bool TfmArchiv::activePageHasDetail() const
{
    const int tag = activePageTag();
    return tag > 0 && (DetailPages.contains(tag) || GridPages.contains(tag));
}

QueryGrid* TfmArchiv::GetDetailGrid()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    return group == nullptr ? nullptr : group->grid;
}

void TfmArchiv::CheckDetailEmpty()
{
    // The grid of the page shows the group's rows, or a concrete form's own.
    const QueryGrid* grid = GetDetailGrid();
    detailGroupEmpty_ = grid == nullptr || !grid->model()->rows().isOpen() || grid->model()->rows().isEmpty();
}

void TfmArchiv::ClearDetailFields()
{
    // Only a detail row's fields: those of a single-record page belong to the record.
    if (DetailPages.contains(activePageTag()))
        extraFields_->clearPage(activePageTag());
}

void TfmArchiv::ShowDetailRow()
{
    DetailAdding = false;
    ClearDetailFields();
    if (AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag()))
        extraFields_->showRow(*group);
    placeDetailFiller();
}

void TfmArchiv::RefreshDetail()
{
    if (AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag())) {
        extraFields_->refresh(*group, KeyField, CurrentCode);
        DetailDataChange();
    }
}

bool TfmArchiv::CheckDetailRequired()
{
    UpdateOkButton();
    return extraFields_->pageFilled(activePageTag());
}

void TfmArchiv::detailOkEnabling()
{
    UpdateOkButton();
    const bool filled = CheckDetailRequired();
    // A new record's rows are held under its code: one that was checked.
    const bool hasCode = Inserting ? !CurrentCode.isEmpty() : !Edit1->text().trimmed().isEmpty();
    grdBtnOk->setEnabled(record_.detailRows.acceptable(hasCode, filled));
}

const Query* TfmArchiv::readDetailRows()
{
    RefreshDetail();
    const QueryGrid* grid = GetDetailGrid();
    return grid == nullptr ? nullptr : &grid->model()->rows();
}

int TfmArchiv::heldRowShown()
{
    const QueryGrid* grid = GetDetailGrid();
    if (!Inserting || grid == nullptr)
        return -1;
    return record_.heldRows.rowShownAs(activePageTag(), HeldDetailRows::shownText(grid->model()->rows()));
}

void TfmArchiv::refreshDetailRows()
{
    if (!Inserting) {
        RefreshDetail();
        return;
    }
    if (const MasterRecordEditor::Result shown = record_.showHeldRows(activePageTag(), [this] { return readDetailRows(); });
        !shown.done())
        showRefusal(shown);
}

bool TfmArchiv::holdDetailRow()
{
    // A held row that is modified is written again as a new one, in its place.
    const int replacing = DetailAdding ? -1 : heldRow_;
    MasterRecordEditor::Result held;
    {
        const WaitCursor wait;
        held = record_.showHeldRows(activePageTag(), [this] { return readDetailRows(); },
                                    [this] {
                                        const bool adding = std::exchange(DetailAdding, true);
                                        try {
                                            writeDetailRow();
                                        } catch (...) {
                                            DetailAdding = adding;
                                            throw;
                                        }
                                        DetailAdding = adding;
                                    },
                                    replacing);
    }
    if (!held.done()) {
        showRefusal(held);
        return false;
    }
    DetailEditing = false;
    SetDetailEditing(false);
    return true;
}

bool TfmArchiv::detailCommandAllowed(RecordCommand command)
{
    // A page's rows are the record's: they change only while the record is being edited, never
    // in view-only mode, and only through the buttons the row's state shows.
    if (ViewOnly || !activePageHasDetail())
        return false;
    CheckDetailEmpty();
    const DetailRowCycle::Buttons shown = record_.detailRows.buttons(Editing, detailGroupEmpty_);
    switch (command) {
    case RecordCommand::RowAdd: return shown.add;
    case RecordCommand::RowModify: return shown.modify;
    case RecordCommand::RowDelete: return shown.remove;
    case RecordCommand::RowAccept: return shown.accept && grdBtnOk->isEnabled();
    default: return false;
    }
}

void TfmArchiv::grdBtnAddClick()
{
    if (!commandAllowed(RecordCommand::RowAdd))
        return;
    record_.detailRows.startAdding();
    ClearDetailFields();
    SetDetailEditing(true);
    detailOkEnabling();
}

void TfmArchiv::grdBtnModClick()
{
    if (!commandAllowed(RecordCommand::RowModify))
        return;
    heldRow_ = heldRowShown();
    record_.detailRows.startModifying();
    SetDetailEditing(true);
    detailOkEnabling();
}

void TfmArchiv::grdBtnOkClick()
{
    if (!commandAllowed(RecordCommand::RowAccept))
        return;
    // A new record's rows wait for it; a row stored before it under its code is its own.
    if (Inserting && (DetailAdding || heldRow_ >= 0)) {
        holdDetailRow();
        return;
    }
    MasterRecordEditor::Result written;
    {
        const WaitCursor wait;
        written = record_.changeDetailRows([this] {
            writeDetailRow();
            return QString();
        });
    }
    if (!written.done()) {
        showRefusal(written);
        return;
    }
    detailRowWritten();
}

void TfmArchiv::writeDetailRow()
{
    // Whatever the accumulator still holds (the record's own statement, during a save) is not
    // the row's: a page whose row writes itself must not run it again.
    BeginStatement(QString(), QString());
    SaveDetailRow();
    ExecuteCommand(EndStatement());
}

void TfmArchiv::detailRowWritten()
{
    DetailEditing = false;
    SetDetailEditing(false);
    refreshDetailRows();
}

void TfmArchiv::SaveDetailRow()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    if (group == nullptr)
        return;
    QString where;
    if (!DetailAdding)
        where = detailRowCondition(KeyField, CurrentCode, group->rows->field(QStringLiteral("NroUnico")).asInteger());
    BeginStatement(group->group.tableName(), where);
    AddColumns({KeyField, QStringLiteral("FecTrn")},
               {TypedValue::text(CurrentCode), TypedValue::dateTime(contextGlobals().workingDate)});
    QStringList columns;
    TypedValues values;
    extraFields_->pageValues(group->pageTag, columns, values);
    AddColumns(columns, values);
    ExecuteCommand(EndStatement());
    // Nothing is left for the caller to run.
    BeginStatement(QString(), QString());
}

void TfmArchiv::grdBtnDelClick()
{
    if (!commandAllowed(RecordCommand::RowDelete))
        return;
    if (!CanDeleteDetailRow() || !askYesNo(QStringLiteral("Confirme si desea eliminar éste registro")))
        return;
    if (const int held = heldRowShown(); held >= 0) {
        record_.heldRows.release(held);
        ClearDetailFields();
        refreshDetailRows();
        return;
    }
    MasterRecordEditor::Result removed;
    {
        const WaitCursor wait;
        removed = record_.changeDetailRows([this] {
            QString refusal = DetailRowDeleteRefusal();
            if (refusal.isEmpty())
                DeleteDetailRow();
            return refusal;
        });
    }
    if (!removed.done()) {
        showRefusal(removed);
        return;
    }
    ClearDetailFields();
    refreshDetailRows();
}

void TfmArchiv::DeleteDetailRow()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    if (group == nullptr || !group->rows->isOpen() || group->rows->eof())
        return;
    ExecuteCommand(SqlDelete(group->group.tableName(),
                             detailRowCondition(KeyField, CurrentCode, group->rows->field(QStringLiteral("NroUnico")).asInteger())));
}

void TfmArchiv::grdBtnCancClick()
{
    ClearDetailFields();
    DetailEditing = false;
    ShowDetailRow();
    SetDetailEditing(false);
}

void TfmArchiv::DetailDataChange()
{
    ShowDetailRow();
    if (Editing)
        SetDetailEditing(false);
    placeDetailFiller();
}

void TfmArchiv::DetailGridDblClick()
{
    if (!DetailEditing)
        CheckDetailEmpty();
    if (activePageHasDetail() && !detailGroupEmpty_ && Editing) {
        grdBtnModClick();
        SetDetailEditing(DetailEditing);
    }
}

void TfmArchiv::SetDetailEditing(bool on)
{
    DetailEditing = on;
    for (QToolButton* button : detailButtons_)
        button->hide();
    grdBtnOk->setEnabled(false);
    if (!activePageHasDetail())
        return;
    QWidget* page = PageD->currentWidget();
    for (QToolButton* button : detailButtons_)
        if (button->parentWidget() != page)
            button->setParent(page);  // hidden until the rules below show it
    CheckDetailEmpty();
    const DetailRowCycle::Buttons shown = record_.detailRows.buttons(Editing, detailGroupEmpty_);
    grdBtnAdd->setVisible(shown.add);
    grdBtnMod->setVisible(shown.modify);
    grdBtnDel->setVisible(shown.remove);
    grdBtnOk->setVisible(shown.accept);
    grdBtnOk->setEnabled(shown.accept);
    grdBtnCanc->setVisible(shown.cancel);
    DetailButtonsPlaced();
    placeDetailButtons(page);

    const int tag = activePageTag();
    if (DetailPages.contains(tag)) {
        extraFields_->setPageEnabled(tag, on);
        if (on)
            if (QWidget* first = extraFields_->firstControl(tag))
                first->setFocus();
    }
}

void TfmArchiv::placeDetailButtons(QWidget* page)
{
    const int top = page->height() - grdBtnAdd->height() - 2;
    int left = 4;
    for (QToolButton* button : {grdBtnAdd, grdBtnMod, grdBtnDel}) {
        FitButtonWidth(this, button);
        if (!button->isHidden()) {
            button->move(left, top);
            left += button->width() + 4;
        }
    }
    const int cancelLeft = page->width() - 8 - grdBtnCanc->width();
    grdBtnCanc->move(cancelLeft, top);
    const int okRight = grdBtnCanc->isHidden() ? page->width() - 8 : cancelLeft - 4;
    grdBtnOk->move(okRight - grdBtnOk->width(), top);
}

void TfmArchiv::PageDChange(int)
{
    ShowDetailRow();
    if (activePageHasDetail())
        SetDetailEditing(false);
}

}  // namespace tresvia

