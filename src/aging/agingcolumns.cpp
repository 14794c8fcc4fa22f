#include "aging/agingcolumns.h"

namespace tresvia {

namespace {

// Where the first amount column starts and how far apart the columns are, per layout. A
// column's percentage shares its box, so that its right edge lines up with the amounts'.
struct ColumnGrid {
    double left;
    double step;
};
constexpr ColumnGrid detailedGrid{3.6875, 0.9167};
constexpr ColumnGrid summaryGrid{2.75, 1.0625};

}  // namespace

AgingColumnHeaders AgingHeaders(const AgingParameters& parameters) {
    const AgingBoundaries b = AgingBoundaries::from(parameters.boundaries);
    const QStringList accounts = AgingAccountsItems();
    const int chosen = static_cast<int>(parameters.accounts);
    AgingColumnHeaders headers;
    headers[NotDueColumn] = accounts.at(1 - chosen);
    headers[Range1Column] = QStringLiteral("1 - ") + b.texts[0];
    for (int column = Range2Column; column <= Range6Column; ++column)
        headers[column] = b.after(column - 2) + QStringLiteral(" - ") + b.texts[column - 1];
    headers[BeyondColumn] = b.after(5) + QStringLiteral(" ó más");
    headers[DueColumn] = accounts.at(chosen);
    return headers;
}

AgingColumnArrangement ArrangeColumns(AgingDetail layout, const AgingColumnFlags& printed) {
    const ColumnGrid& grid = layout == AgingDetail::Detailed ? detailedGrid : summaryGrid;
    AgingColumnArrangement arrangement;
    double x = grid.left;
    for (int column = 0; column < AgingColumnCount; ++column) {
        if (!printed[column])
            continue;
        arrangement.columns[column] = {true, x};
        x += grid.step;
    }
    arrangement.totalLeft = x;
    return arrangement;
}

}  // namespace tresvia
