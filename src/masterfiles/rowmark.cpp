#include "masterfiles/rowmark.h"

#include "context/fieldreads.h"
#include "data/query.h"
#include "ui/gridpainting.h"

#include <QPainter>
#include <QPainterPath>

namespace tresvia {

void PaintRowMark(QPainter& painter, const QRect& box)
{
    const int size = RowMark::Size;
    const QRectF mark(box.left() + 2, box.top() + (box.height() - size) / 2.0, size, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    tick.moveTo(mark.left() + 1.5, mark.top() + size * 0.55);
    tick.lineTo(mark.left() + size * 0.4, mark.bottom() - 1.5);
    tick.lineTo(mark.right() - 1, mark.top() + 1.5);
    painter.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
    painter.restore();
}

MarkedCellDelegate::MarkedCellDelegate(QueryGrid* grid, std::function<bool()> greyed, int column, QString flagColumn,
                                       bool withText)
    : GridCellDelegate(grid, greyed), grid_(grid), greyed_(std::move(greyed)), column_(column), flagColumn_(std::move(flagColumn)),
      withText_(withText)
{
}

void MarkedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != column_) {
        GridCellDelegate::paint(painter, option, index);
        return;
    }
    Query& rows = grid_->model()->rows();
    bool marked = false;
    if (rows.isOpen()) {
        const int saved = rows.recordNumber();
        rows.moveTo(index.row());
        marked = !rows.eof() && FieldInteger(rows, flagColumn_) > 0;
        rows.moveTo(saved);
    }
    if (withText_) {
        GridCellDelegate::paint(painter, option, index);
    } else {
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, greyed_ && greyed_());
        PaintGridCellText(*painter, option.rect, QString(), false);
        painter->restore();
    }
    if (marked)
        PaintRowMark(*painter, option.rect);
}

RowMark::RowMark(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Size + 4, Size + 4);
}

void RowMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRowMark(painter, rect());
}

}  // namespace tresvia
