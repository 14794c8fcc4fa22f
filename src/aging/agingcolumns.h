// The amount columns of the two aging layouts: what each is headed and where it sits once
// the columns that are not printed have been taken out.
#pragma once

#include "aging/agingparameters.h"

#include <QString>
#include <array>

namespace tresvia {

using AgingColumnHeaders = std::array<QString, AgingColumnCount>;

// Column 0 is headed by the accounts item not chosen, column 8 by the chosen one; columns 1
// to 7 by their day ranges ("1 - 90" ... "1441 ó más"), each upper bound as typed. Throws
// Error when a boundary is not a whole number.
AgingColumnHeaders AgingHeaders(const AgingParameters& parameters);

// Left edges in inches. Printed columns are packed from the left without gaps and the total
// column follows the last printed one; a column that is not printed is hidden and keeps no
// position (its edges are 0).
struct AgingColumnPlacement {
    bool visible = false;
    double left = 0.0;  // every item of the column, its percentage included
};
struct AgingColumnArrangement {
    std::array<AgingColumnPlacement, AgingColumnCount> columns;
    double totalLeft = 0.0;
};

AgingColumnArrangement ArrangeColumns(AgingDetail layout, const AgingColumnFlags& printed);

}  // namespace tresvia
