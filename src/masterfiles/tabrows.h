// The tabs of a page control in as many rows as they need, as the ERP's multi-line tabs are:
// a form with more pages than one row holds shows every tab instead of scrolling some away.
// The page control's own tab bar is hidden; the rows sit where it was and the pages below them.
#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

class QTabWidget;
class QToolButton;

namespace tresvia {

class TabRows : public QWidget {
public:
    static constexpr int RowHeight = 22;

    // Takes the page control's place (its geometry as it stands) for the tabs and the pages.
    // Until the first refresh the pages get the room left under `reservedRows` rows, so that
    // pages built in between fit under that many.
    TabRows(QTabWidget* pages, int reservedRows);

    // Shows the tabs of the pages as they stand: after pages are shown, hidden, enabled,
    // renamed or added.
    void refresh();
    int rowCount() const { return rows_; }
    // The tab of a page, to press it as a person does.
    QToolButton* tab(int index) const;

private:
    void showCurrent();
    QTabWidget* pages_;
    QRect area_;
    std::vector<QToolButton*> tabs_;
    int rows_ = 1;
};

}  // namespace tresvia
