/*
 * Checks two things without a database. AgingHeaders must give the nine column captions for the
 * parameters: the default boundaries, edited boundaries with the overdue and not-yet-due captions
 * swapped at the ends, and a boundary that is not a number. ArrangeColumns must give each column's
 * left position and visibility for the detailed and summary layouts when some columns are not
 * ticked.
 */
#include "aging/agingcolumns.h"

#include "platform/error.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

TEST(AgingColumns, HeadersNameTheDayRangesAndTheAccounts) {
    AgingParameters p;
    const AgingColumnHeaders defaults = {"Por Vencer", "1 - 90",      "91 - 180",
                                         "181 - 360",  "361 - 720",   "721 - 1080",
                                         "1081 - 1440", "1441 ó más", "Vencidas"};
    EXPECT_EQ(AgingHeaders(p), defaults);

    // Upper bounds read as typed, lower bounds are computed.
    p.accounts = AgingAccounts::NotYetDue;
    // Each upper bound keeps its typed text, "030" and "+90" included. Each lower bound is the
    // previous bound's number plus one, so 30 gives "31 - 60" and 180 gives "181 ó más".
    p.boundaries = {"030", "60", "+90", "120", "150", "180"};
    const AgingColumnHeaders edited = {"Vencidas",  "1 - 030",   "31 - 60",
                                       "61 - +90",  "91 - 120",  "121 - 150",
                                       "151 - 180", "181 ó más", "Por Vencer"};
    EXPECT_EQ(AgingHeaders(p), edited);

    // A boundary that does not read as a number makes the whole header build throw Error.
    p.boundaries[5] = "x";
    EXPECT_THROW(AgingHeaders(p), Error);
}

TEST(AgingColumns, PrintedColumnsArePackedFromTheLeft) {
    struct Case {
        AgingDetail layout;
        std::vector<int> unticked;
        std::array<double, AgingColumnCount> left;  // 0 for a hidden column
        double totalLeft;
    };
    // d and s are one column's width in the detailed and summary layouts. Each shown column starts
    // one step after the previous shown column, and a hidden column takes no step.
    const double d = 0.9167, s = 1.0625;
    const Case cases[] = {
        {AgingDetail::Detailed,
         {},
         {3.6875, 3.6875 + d, 3.6875 + 2 * d, 3.6875 + 3 * d, 3.6875 + 4 * d, 3.6875 + 5 * d,
          3.6875 + 6 * d, 3.6875 + 7 * d, 3.6875 + 8 * d},
         3.6875 + 9 * d},
        {AgingDetail::Detailed,
         {Range2Column, Range3Column},
         {3.6875, 3.6875 + d, 0, 0, 3.6875 + 2 * d, 3.6875 + 3 * d, 3.6875 + 4 * d,
          3.6875 + 5 * d, 3.6875 + 6 * d},
         3.6875 + 7 * d},
        {AgingDetail::Summary,
         {NotDueColumn, DueColumn},
         {0, 2.75, 2.75 + s, 2.75 + 2 * s, 2.75 + 3 * s, 2.75 + 4 * s, 2.75 + 5 * s,
          2.75 + 6 * s, 0},
         2.75 + 7 * s},
    };
    for (const Case& c : cases) {
        AgingColumnFlags printed;
        printed.fill(true);
        for (int column : c.unticked)
            printed[column] = false;
        const AgingColumnArrangement arrangement = ArrangeColumns(c.layout, printed);
        for (int column = 0; column < AgingColumnCount; ++column) {
            const AgingColumnPlacement& placed = arrangement.columns[column];
            EXPECT_EQ(placed.visible, printed[column]) << column;
            EXPECT_NEAR(placed.left, c.left[column], 1e-9) << column;
        }
        // The total column follows the last shown column, so two hidden columns pull it back two
        // steps: 3.6875 + 7d instead of 3.6875 + 9d.
        EXPECT_NEAR(arrangement.totalLeft, c.totalLeft, 1e-9);
    }
}
