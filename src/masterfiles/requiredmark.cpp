#include "masterfiles/requiredmark.h"

#include <QPainter>

namespace tresvia {

RequiredMark::RequiredMark(QWidget* parent) : QLabel(parent)
{
    setFixedSize(Size, Size);
    const QString hint = QStringLiteral("Indica que éste campo es obigatorio");
    setToolTip(hint);
    setStatusTip(hint);
}

void RequiredMark::paintEvent(QPaintEvent*)
{
    // A small red asterisk: three strokes through the centre.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xD0, 0x00, 0x00), 1.4));
    const QPointF centre(Size / 2.0, Size / 2.0);
    const qreal r = Size / 2.0 - 0.5;
    painter.drawLine(QPointF(centre.x(), centre.y() - r), QPointF(centre.x(), centre.y() + r));
    painter.drawLine(QPointF(centre.x() - r * 0.87, centre.y() - r / 2), QPointF(centre.x() + r * 0.87, centre.y() + r / 2));
    painter.drawLine(QPointF(centre.x() - r * 0.87, centre.y() + r / 2), QPointF(centre.x() + r * 0.87, centre.y() - r / 2));
}

}  // namespace tresvia
