// The small tick the products file draws where a row or a figure has a property worth noticing:
// a stock row held in consignment, a part counted in detailed units, the consignment total.
#pragma once

#include "lookups/lookupgrid.h"

#include <QWidget>

class QPainter;
class QRect;

namespace tresvia {

// Draws the tick centred vertically in `box`, `Size` pixels square from its left edge.
void PaintRowMark(QPainter& painter, const QRect& box);

// Paints a grid's cells as every grid of the library, and the mark at the left edge of one
// column's cells on the rows whose `flagColumn` is above 0; `withText` keeps the cell's text.
class MarkedCellDelegate : public GridCellDelegate {
public:
    MarkedCellDelegate(QueryGrid* grid, std::function<bool()> greyed, int column, QString flagColumn, bool withText);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QueryGrid* grid_;
    std::function<bool()> greyed_;
    int column_;
    QString flagColumn_;
    bool withText_;
};

class RowMark : public QWidget {
public:
    static constexpr int Size = 11;
    explicit RowMark(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tresvia
