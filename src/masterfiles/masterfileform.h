// The base of every master-file maintenance form (clients, vendors, suppliers, services,
// agreements, products). On the left a paged, searchable list of one ERP table; on the right the
// record on screen: its code and description, and a page control whose first page the concrete
// form fills with its own fields, followed by the pages of the users' additional fields. The base
// owns what does not depend on the table: the list and its paging, the field-permission rules,
// the keys, and the hooks (virtual operations) through which a concrete form loads, checks and
// saves its columns. The record's editing (its states, the code check, the statements of a save
// or a delete, the cycle of its detail rows) is a MasterRecordEditor's; the form shows it and
// hands it the file's steps. The class is written in five units: the form with its commands and
// keys (masterfileform), the list side (masterfilelist), the record side (masterfileview), a
// save that meets another user's change (masterfileconflict) and the detail rows' buttons
// (masterfiledetail).
//
// Every command has one action, which buttons, keys and double clicks all run, and one guard,
// commandAllowed: a key never does what its button may not.
//
// A concrete form sets its table in SetupGrid, builds its controls, and calls FormCreate() at the
// end of its constructor (the creation steps call its overrides). Its input controls are routed
// through the base's enter, exit and key handling with routeControl(); their tag (setTag) is the
// field number of the permission profile.
#pragma once

#include "context/fieldpermissions.h"
#include "lookups/keysetpager.h"
#include "lookups/lookupgrid.h"
#include "masterfiles/additionalfieldpages.h"
#include "masterfiles/masterrecordeditor.h"
#include "masterfiles/recordfieldvalues.h"
#include "ui/focusframes.h"

#include <QDialog>
#include <set>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace tresvia {

class FlatTitleBar;
class PictureField;

// The tags that mean something to the base.
namespace ArchivTag {
inline constexpr int Code = 1;
inline constexpr int Description = 2;
inline constexpr int Search = 1001;  // also the "Agregar" button's: never enabled by the record rules
inline constexpr int ExtraInteger = 1002;
inline constexpr int ExtraDecimal = 1003;
inline constexpr int ExtraText = 1004;
inline constexpr int ExtraDate = 1005;
inline constexpr int ExtraCheck = 1006;
}  // namespace ArchivTag

// The commands of the record cycle, and those of the detail rows of the active page.
// Copy: a new record takes another record's values ("Importar" of the products file).
enum class RecordCommand { Add, Modify, Delete, Save, Cancel, Copy, RowAdd, RowModify, RowDelete, RowAccept };

class TfmArchiv : public QDialog, private MasterRecordSteps {
    // Declared first: the state below is its own.
    MasterRecordEditor record_;

public:
    explicit TfmArchiv(QWidget* parent = nullptr);
    ~TfmArchiv() override;

    // The creation steps: SetupGrid, the additional-field pages, the field permissions and the
    // delete permission. Runs once, from the concrete form's constructor.
    void FormCreate();

    // Form state.
    QString TableName;
    QString KeyField;
    QString ClassField;  // empty: two list columns and two sort tabs
    QString CodeCaption;
    QString CodeTabCaption;
    QString ClassCaption;
    QString ClassTabCaption;
    // The record on screen; on creation the code handed to the show procedure. The editor's
    // state, under the names the concrete forms know it by.
    QString& CurrentCode = record_.currentCode;
    // The column the search box matches; the order of the list is the pager's.
    QString SearchField;
    QString SelectList = QStringLiteral("*");
    QString SecondTableCode;
    bool ViewOnly = false;
    bool& Inserting = record_.inserting;
    bool& Editing = record_.editing;
    bool& DetailEditing = record_.detailRows.editing;
    bool& DetailAdding = record_.detailRows.adding;
    int DeleteParameter = 0;
    bool DeleteAllowed = true;
    // Parameter of module 901 that authorizes a new record; 0 means none is asked.
    int NewParameter = 0;
    int RowsLoaded = 0;
    // Pages that carry a concrete form's own detail grid, pages of single-record and of
    // transactional additional-field groups, by page tag.
    std::set<int> GridPages;
    std::set<int> SinglePages;
    std::set<int> DetailPages;
    RegFieldDta FieldPermissions;
    // What was captured when a control was entered.
    int EnterTag = 0;
    QString EnterText;
    int EnterInteger = 0;
    double EnterNumber = 0.0;
    ErpDateTime EnterDate;
    bool ExitDone = true;

    // The list: its rows (the record on screen is the current one) and its paging.
    Query& FTable() { return pager_.page(); }
    KeySetPager& pager() { return pager_; }
    AdditionalFieldPages& additionalFields() { return *extraFields_; }

    // The rows beside the record as shown, which a save writes only when changed.
    SideTableCheck& sideTables() { return record_.sideTables; }

    // The one guard of every command, whatever runs it.
    bool commandAllowed(RecordCommand command);

    // Non-virtual operations the concrete forms call.
    void LoadList(const QString& text);
    void UpdateOkButton();
    void ClearRecordControls();
    void SetEditing(bool on);
    // Shows the label and control of a field the user may see at the running top, and moves the
    // top below them; hides both otherwise, leaving no gap.
    void PlaceFieldRow(QLabel* label, QWidget* control, int& top);
    // Asks for a picture file and shows it in the field; false when none was loaded.
    bool LoadImageFromFile(PictureField* image);
    // A form of another size than the base's, with this many list rows below the grid's title.
    // Called by a concrete form's constructor before it places its controls.
    void SetFormSize(int clientWidth, int clientHeight, int listRows);
    // Routes a control through the shared enter, exit and key handling.
    void routeControl(QWidget* control);
    // Whether the profile lets the user edit the field of that tag (fields it does not list may
    // be edited).
    bool fieldEditable(int tag) const;
    // Enables a field's control (by its tag) when wanted, while the record is being edited and
    // the profile lets the user edit the field; disables it otherwise. Every rule that enables
    // a field's control (the editing switch, a check box that opens its boxes, a lookup button)
    // goes through here, so that none of them gives the user a field the profile keeps read-only.
    void EnableField(QWidget* control, bool wanted);

    // Handlers.
    void NewBtnClick();
    void ModBtnClick();
    void DelBtnClick();
    void OkBtnClick();
    void OutBtnClick();
    void BtnFindClick();
    void BtnPrevClick();
    void BtnNextClick();
    void DBGridDblClick();
    void PageDChange(int index);
    void btnImpClick();
    void ObligChange();
    void grdBtnAddClick();
    void grdBtnModClick();
    void grdBtnDelClick();
    void grdBtnOkClick();
    void grdBtnCancClick();
    virtual void edEnter(QWidget* control);
    void edExit(QWidget* control);

    // Controls, by their system names.
    FlatTitleBar* Titlebar1;
    QToolButton* ExitBtn;
    QFrame* pnGrid;
    QTabBar* TabSort;
    QLabel* Label1;
    QLineEdit* edBuscar;
    QToolButton* BtnFind;
    QueryGrid* DBGrid;
    GridFiller* PBArea;
    QToolButton* NewBtn;
    QToolButton* ModBtn;
    QToolButton* DelBtn;
    QToolButton* BtnPrev;
    QToolButton* BtnNext;
    QFrame* pnData;
    QFrame* pbCodigo;
    QLabel* lbCodigo;
    QLineEdit* Edit1;
    QLabel* lbDescr;
    QLineEdit* Edit2;
    QLabel* astcod;
    QLabel* astDesc;
    QTabWidget* PageD;
    QWidget* TabSheet1;
    QToolButton* grdBtnAdd;
    QToolButton* grdBtnMod;
    QToolButton* grdBtnDel;
    QToolButton* grdBtnOk;
    QToolButton* grdBtnCanc;
    QPushButton* OkBtn;
    QPushButton* OutBtn;
    QStatusBar* StatusBar1;
    // At the right of the status bar, while "Actualizar" may not be pressed: why.
    QLabel* lbSaveBlocked;

protected:
    // The virtual operations, in the order the concrete forms know them.
    virtual void DSrcDataChange();
    virtual void SortTabChanged();
    virtual void DetailDataChange();
    // The form-specific part of the "Actualizar" rule.
    virtual bool ValidateRecord() { return true; }
    // The field that keeps ValidateRecord from holding, to tell the person what is missing;
    // none when the form cannot point at one.
    virtual QWidget* RequiredFieldMissing() { return nullptr; }
    // The record's fields took another user's values beside the person's own: boxes derived
    // from others (a margin from its price) follow.
    virtual void RecordValuesMerged() {}
    virtual bool ConfirmDelete();
    // The search condition for the pattern, matched against SearchField.
    virtual QString BuildSearchCondition(const QString& text);
    // True makes a new code revert.
    virtual bool RejectNewCode() { return false; }
    virtual bool CanDeleteDetailRow() { return true; }
    virtual void DetailButtonsPlaced() {}
    // UpdateOkButton, then whether the required fields of the active page are filled.
    virtual bool CheckDetailRequired();
    virtual void CheckDetailEmpty();
    virtual void ClearDetailFields();
    virtual void RefreshDetail();
    virtual void DeleteDetailRow();
    virtual void DetailGridDblClick();
    virtual void ShowDetailRow();
    virtual void FillSortTabs(bool withAccelerators);
    // The texts of the base's sort tabs (code, description and, with ClassField, class).
    QStringList sortTabTexts(bool withAccelerators) const;
    // Gives TabSort these tabs, the chosen one staying chosen.
    void setSortTabs(const QStringList& texts);
    virtual void PrintRecord() {}
    virtual void AfterSave() {}
    // A detail row was written during the record's save, before the record's statement: the
    // record on screen takes what the row changes in it.
    virtual void RecordTakesDetailRow() {}
    // Deletes what other tables hold for CurrentCode.
    virtual void DeleteRelated() {}
    // Why the record may not be deleted after all, from what the database holds now: runs inside
    // the delete's transaction, and reads under an update lock what it checks. Empty: it may.
    virtual QString DeleteRefusal() { return {}; }
    // The same for the highlighted detail row of the active page.
    virtual QString DetailRowDeleteRefusal() { return {}; }
    // Those columns of the record on screen as stored now, locked until the transaction ends.
    std::unique_ptr<Query> lockedRecord(const QString& columns);
    // The list columns and sort tabs; concrete forms set the table, key, captions, CurrentCode
    // and DeleteParameter first, then call it.
    virtual void SetupGrid();
    virtual void BeforeShow() {}
    // The title bar of a concrete file: "INFORMACION AMPLIADA" in view-only mode, else the
    // program's window title when it sets one (the file's own title stays otherwise).
    void ShowFileTitle();
    // Clears the concrete form's own controls.
    virtual void ClearExtra() {}
    virtual void SaveDetailRow();
    virtual QueryGrid* GetDetailGrid();
    // Shows the current row of the data set; with keepCode the code on screen stays.
    virtual void ShowRecord(Query& data, bool keepCode);
    // Starts the record's statement in the statement accumulator; overrides call it and add
    // their columns. The editor produces and runs it.
    virtual void BuildSaveStatement();
    virtual void ShowRequiredMarks(bool show);
    virtual void SetDetailEditing(bool on);
    // Leaving a control of the concrete form's.
    virtual void ControlExit(QWidget*) { UpdateOkButton(); }
    // What a concrete form's CheckDetailEmpty found for its own grid: whether it has no rows.
    void RememberDetailEmpty(bool empty) { detailGroupEmpty_ = empty; }

    // The list columns: code, description and, with ClassField, class; SetupGrid fills them and
    // concrete forms may add to them before it applies them.
    std::vector<GridColumn> ListColumns;

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // What the file contributes to the editor: its virtual operations.
    bool rejectNewCode(const QString& code) override;
    void buildRecordStatement(const QString& whereClause) override;
    void savePendingDetailRow() override;
    std::vector<GroupRowValues> groupRows() override;
    QStringList detailTables() override;
    void afterSave() override { AfterSave(); }
    void deleteRelated() override { DeleteRelated(); }
    QString deleteRefusal() override { return DeleteRefusal(); }

    // Writes the detail row being edited; the page's buttons follow once it is written.
    void writeDetailRow();
    // A new record's detail row being edited becomes one of its held rows; false when it could not.
    bool holdDetailRow();
    // The active page's rows read again: a new record's with its held rows.
    void refreshDetailRows();
    // RefreshDetail, and the rows the active page then shows.
    const Query* readDetailRows();
    // The held row the active page highlights; -1 for none.
    int heldRowShown();
    void detailRowWritten();
    void buildControls();
    void buildListPane();
    void buildRecordView();
    void buildDetailButtons();
    bool detailCommandAllowed(RecordCommand command);
    void FormShow();
    void FormClose();
    void processExit(QWidget* control);
    // Leaving a count or a date with what it cannot hold brings back the value at entry.
    void keepCount(QLineEdit* edit, int digits);
    void keepValidDate(QWidget* control);
    bool edKeyDown(QWidget* control, QKeyEvent* key);
    bool DBGridKeyDown(QKeyEvent* key);
    void pageFilled();
    void layOutListButtons();
    // The list grid as high as its rows, title and scroll bar; the list's buttons below it.
    void placeListGrid();
    void reloadCurrentPage(const QString& keepKey);
    void detailOkEnabling();
    void placeDetailButtons(QWidget* page);
    // The filler under the rows of the active page's grid.
    void placeDetailFiller();
    bool activePageHasDetail() const;
    int activePageTag() const;
    void focusDescription();
    void showHint(const QString& hint);
    // Why "Actualizar" may not be pressed now; empty when it may.
    QString saveBlockedReason();
    void closeForm();
    // What kept a command from being done: an error box for a failure, a warning otherwise.
    void showRefusal(const MasterRecordEditor::Result& result);
    // The record's fields the person sees, outside the pages of rows.
    std::vector<QWidget*> recordFields() const;
    // The fields' values as the person sees them and as a save writes them.
    FieldSnapshot fieldValues(const std::vector<QWidget*>& fields) const;
    // The fields as the editing began, for a save that meets another user's change.
    void rememberEditingBegan();
    // A save refused because another user changed the record: shows what they changed and
    // makes the record on screen what the person chooses.
    void resolveConflict();
    // Leaves the editing for the list, on the row of that key (the first without it), the record
    // shown as stored.
    void backToBrowsing(const QString& keepKey);
    // Runs the work with the list's change event detached.
    template <typename Work>
    void detached(Work&& work);

    KeySetPager pager_;
    std::unique_ptr<AdditionalFieldPages> extraFields_;
    std::vector<QToolButton*> detailButtons_;
    QWidget* detailButtonsPage_ = nullptr;
    bool listChangeAttached_ = true;
    bool detailGroupEmpty_ = true;
    int listRows_ = 11;
    FormFocusFrames focusFrames_;
    bool created_ = false;
    bool closing_ = false;
    QString saveWhere_;              // of the record's statement being built
    bool detailRowPending_ = false;  // a save writes the detail row being edited
    FieldSnapshot editingBegan_;
    int heldRow_ = -1;               // the held row being modified
};

template <typename Work>
void TfmArchiv::detached(Work&& work)
{
    const bool was = listChangeAttached_;
    listChangeAttached_ = false;
    try {
        work();
    } catch (...) {
        listChangeAttached_ = was;
        throw;
    }
    listChangeAttached_ = was;
}

}  // namespace tresvia
