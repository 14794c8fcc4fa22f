// The base of the modal search-and-pick dialogs that forms open from a magnifier button or F1
// beside a code field. It lists one table (or view) a page at a time in one of several orders
// chosen on tabs, narrows it with a search pattern, pages by key ranges, and gives back the code
// of the row picked, or an empty code when the person leaves without picking. A member only
// configures it (ConfigureLookup) and says what "Información" opens (ShowDetails).
#pragma once

#include "context/fieldpermissions.h"
#include "lookups/keysetpager.h"
#include "lookups/lookupgrid.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QToolButton;
class QPushButton;

namespace tresvia {

class FlatTitleBar;

class TfmMasterInfo : public QDialog {
public:
    // The caller's order (the tab the dialog opens on) and current code (an initial search text
    // when not empty).
    TfmMasterInfo(int order, const QString& code, QWidget* parent = nullptr);
    ~TfmMasterInfo() override;

    // Configures the dialog (the member's ConfigureLookup), sizes it, opens the first page in the
    // initial order and, when ResultCode holds an initial search text, searches for it. Runs
    // once, after construction, so that the member's configuration takes part.
    void FormCreate();

    // Configuration; members set it in ConfigureLookup before calling the base's.
    QString KeyField;
    QString DescriptionField = QStringLiteral("Descrip");
    QString DescriptionSearchField = QStringLiteral("Descrip");
    QString ClassField = QStringLiteral("Clase");  // empty: no third column and order
    QString ClassCaption = QStringLiteral("Clase");
    QString ClassTabCaption = QStringLiteral("Clas&e");
    QString TableName;
    QString PermissionTable;
    QString BaseFilter;
    QString ActiveFilter;
    QString ColumnPrefix;
    QString SelectList = QStringLiteral(" * ");
    int PageSize = 12;
    int InitialOrder = 1;
    // On creation the initial search text given by the caller; on closing the code picked.
    QString ResultCode;
    RegFieldDta FieldPermissions;

    // Whether a member's field number is shown under the permissions loaded; field numbers that
    // have no entry count as shown.
    bool isFieldVisible(int fieldNumber) const;

    // Handlers.
    void OkBtnClick();
    void OutBtnClick();
    void BtnBuscarClick();
    void BtnPrevClick();
    void BtnNextClick();
    void BtnInfoClick();
    void PageDTabChanged(int index);
    // Lists the first page of the rows matching the text in the current order.
    void Search(const QString& text);

    // Controls, by their system names.
    FlatTitleBar* FlatTitlebar1;
    QTabBar* PageD;
    QueryGrid* DBGrid;
    GridFiller* PBArea;
    QLabel* lbBuscar;
    QLineEdit* edBuscar;
    QToolButton* BtnBuscar;
    QToolButton* BtnInfo;
    QToolButton* BtnPrev;
    QToolButton* BtnNext;
    QPushButton* OkBtn;
    QPushButton* OutBtn;
    QStatusBar* StatusBar1;

    // The key of the current row, trimmed; empty on an empty list.
    QString currentCode() const;

    // The page shown and its pager.
    KeySetPager& pager() { return pager_; }
    Query& InfQry() { return pager_.page(); }

protected:
    // Called whenever the current row of the list changes.
    virtual void RowChanged() {}
    // The order of tab `index`: 0 the key, 1 the description, 2 the class; others unchanged.
    virtual void SetSortOrder(int index);
    // Builds the columns and tabs from the configuration, loads the field permissions and puts
    // the lock hint on the table. Members set their fields first, then call it.
    virtual void ConfigureLookup();
    // What "Información" (and F1) opens for the current row; nothing by default.
    virtual void ShowDetails() {}

    void addColumn(GridColumn column);
    void addSortTab(const QString& caption);
    std::vector<GridColumn>& columns() { return columns_; }
    // Room to the right of the list for a member's own panel, and the list's own column
    // (tabs, grid, search row, buttons) for what a member shows under the grid.
    QHBoxLayout* sideArea() const { return sideArea_; }
    QVBoxLayout* listArea() const { return listArea_; }
    // The width of the dialog's list side, from the widths of its columns.
    int listWidth() const { return listWidth_; }
    void setTitle(const QString& title);


    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void applyWidthRule();
    void pageShown();  // after any page query
    void UpdateButtons();
    void pick();
    void searchIfChanged();
    void edenter();
    void edExit();
    bool edKeyDown(QKeyEvent* key);
    bool DBGridKeyDown(QKeyEvent* key);
    void focusAfterSearch();

    KeySetPager pager_;
    std::vector<GridColumn> columns_;
    QHBoxLayout* sideArea_ = nullptr;
    QVBoxLayout* listArea_ = nullptr;
    int listWidth_ = 450;
    bool searchVisible_ = true;
    QString entryText_;
    bool exitDone_ = false;
    bool created_ = false;
    bool closing_ = false;
    int callerOrder_;
    QString callerCode_;
};

// The open procedure every member shares: an empty table says "Archivo sin información" (when
// `warnWhenEmpty`) and gives an empty code; a dialog whose list comes out empty is not shown and
// gives an empty code; otherwise the dialog runs modally and the code becomes the trimmed pick.
// `table` and `keyField` name the base table checked for rows; `create` makes the dialog (its
// FormCreate is run here).
void RunLookup(const QString& table, const QString& keyField, bool warnWhenEmpty,
               const std::function<std::unique_ptr<TfmMasterInfo>()>& create, QString& code);

}  // namespace tresvia
