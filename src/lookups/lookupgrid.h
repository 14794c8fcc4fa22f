// The read-only grids of the lookup dialogs: columns over the fields of a query's rows, each
// written by its kind and painted as every grid of the library is.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace tresvia {

class Field;
class Query;

enum class ColumnKind {
    Text = 1,
    Number = 2,     // plain decimal form, right-aligned
    Amount = 3,     // "#,##0.00", right-aligned
    FirstWord = 4,  // the text up to its first blank
    Date = 5,       // dd/MM/yyyy
};

struct GridColumn {
    QString field;
    QString title;
    int width = 70;
    ColumnKind kind = ColumnKind::Text;
};

// What a cell shows for a field of its column's kind; a null field shows nothing.
QString GridCellText(ColumnKind kind, const Field& field);
inline bool isRightAligned(ColumnKind kind)
{
    return kind == ColumnKind::Number || kind == ColumnKind::Amount;
}

// The rows of a query as a table. The query stays the caller's; after the caller reopens or
// moves it, refresh() tells the views. Rows whose first column is null show nothing at all, and
// a query destroyed before the views shows no rows.
class QueryTableModel : public QAbstractTableModel {
public:
    QueryTableModel(Query& rows, QObject* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    std::vector<GridColumn>& columns() { return columns_; }
    void refresh();
    Query& rows() const { return *rows_; }
    bool rowsExist() const { return liveRows() != nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The query while it exists, otherwise null.
    Query* liveRows() const { return rowsLifetime_.expired() ? nullptr : rows_; }

    Query* rows_;
    std::weak_ptr<const void> rowsLifetime_;
    std::vector<GridColumn> columns_;
};

// Paints the cells with the library's grid colours and separators; with `greyed`, the text is
// grey while it answers true (a master file's grid while its record is not being edited).
class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(QObject* parent = nullptr, std::function<bool()> greyed = {})
        : QStyledItemDelegate(parent), greyed_(std::move(greyed))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<bool()> greyed_;
};

// A read-only grid of whole rows over a query: rows 20 pixels high, no scroll bars, the
// selection always shown, column widths from the model's columns; Tab leaves it.
class QueryGrid : public QTableView {
public:
    static constexpr int RowHeight = 20;

    QueryGrid(Query& rows, QWidget* parent = nullptr);
    QueryTableModel* model() const { return model_; }

    void setColumns(std::vector<GridColumn> columns);
    // Re-reads the query and makes its current row the grid's.
    void refresh();
    // The height that shows a title and this many rows.
    int heightForRows(int rows) const;

    // Called after the current row of the grid, and with it the query's, has changed.
    std::function<void()> currentRowChanged;

private:
    QueryTableModel* model_;
};

// Draws empty grid lines under the last row of a grid down to its bottom, so a short page looks
// like a page of empty rows.
class GridFiller : public QWidget {
public:
    explicit GridFiller(QueryGrid* grid);
    // Moves under the last row, as wide as the rows and as high as the rest of the grid.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QueryGrid* grid_;
};

}  // namespace tresvia
