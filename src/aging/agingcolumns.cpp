#include "aging/agingcolumns.h"

namespace tresvia {

namespace {

// Where the first amount column starts and how far apart the columns are, per layout. The
// percentages sit on their own grid under the report summary.
struct ColumnGrid {
    double left;
    double percentageLeft;
    double step;
    double percentageStep;
};
constexpr ColumnGrid detailedGrid{3.6875, 4.1563, 0.9167, 0.9166};
constexpr ColumnGrid summaryGrid{2.75, 3.2813, 1.0625, 1.0624};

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
    double p = grid.percentageLeft;
    for (int column = 0; column < AgingColumnCount; ++column) {
        if (!printed[column])
            continue;
        arrangement.columns[column] = {true, x, p};
        x += grid.step;
        p += grid.percentageStep;
    }
    arrangement.totalLeft = x;
    return arrangement;
}

}  // namespace tresvia
