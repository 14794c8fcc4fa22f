// The small icons that tell a product's handling at a glance in the product lookup's list, and
// their legend.
#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

class QPainter;
class QRect;

namespace tresvia {

enum class ProductState { Composite, Serials, Lots, Exempt };

struct ProductStates {
    bool composite = false;
    bool serials = false;
    bool lots = false;
    bool exempt = false;
    // The states that hold, in the order their icons are drawn.
    std::vector<ProductState> present() const;
};

QPixmap productStateIcon(ProductState state);
// The legend's caption of a state: "Producto compuesto", "Maneja seriales", ...
QString productStateCaption(ProductState state);
// Draws the icons of the states that hold at the left of the cell, stacked top to bottom and
// then in the next column.
void paintProductStates(QPainter& painter, const QRect& cell, const ProductStates& states);

}  // namespace tresvia
