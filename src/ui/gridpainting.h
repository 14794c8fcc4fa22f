// How the forms' grids draw their cells, so every grid of the library looks alike.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace tresvia {

namespace GridColours {
inline const QColor selectedBackground{0x00, 0x72, 0x9E};
inline const QColor selectedText{Qt::white};
inline const QColor background{0xFF, 0xFF, 0xF9};
inline const QColor text{Qt::black};
inline const QColor disabledText{Qt::gray};
inline const QColor separator{0xFF, 0xC6, 0xE2};
}  // namespace GridColours

// Fills the cell and leaves the painter's pen in the matching text colour.
void PaintGridCellBackground(bool selected, QPainter& painter, const QRect& cell, bool disabled);
// Writes the text centred vertically, two pixels in from the left edge or, right-aligned, from
// the right edge, in the painter's pen colour; then draws the column separator down the cell's
// right edge.
void PaintGridCellText(QPainter& painter, const QRect& cell, const QString& text, bool rightAlign);

}  // namespace tresvia
