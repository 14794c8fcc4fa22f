#include "ui/gridpainting.h"

#include <QFontMetrics>
#include <QPainter>

namespace tresvia {

void PaintGridCellBackground(bool selected, QPainter& painter, const QRect& cell, bool disabled)
{
    QColor textColour = disabled ? GridColours::disabledText : GridColours::text;
    QColor background = GridColours::background;
    if (selected) {
        background = GridColours::selectedBackground;
        textColour = GridColours::selectedText;
    }
    painter.fillRect(cell, background);
    painter.setPen(textColour);
}

void PaintGridCellText(QPainter& painter, const QRect& cell, const QString& text, bool rightAlign)
{
    if (!text.isEmpty()) {
        const QFontMetrics metrics = painter.fontMetrics();
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height();
        const int top = cell.top() + (cell.height() - height) / 2;
        const int left = rightAlign ? cell.left() + cell.width() - width - 2 : cell.left() + 2;
        painter.drawText(QRect(left, top, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    const QPen textPen = painter.pen();
    painter.setPen(GridColours::separator);
    painter.drawLine(cell.bottomRight(), cell.topRight());
    painter.setPen(textPen);
}

}  // namespace tresvia
