// What the two aging layouts share: the paper, the page header, the way an amount column is
// made of items that are shown, hidden and moved together, and the rows of sums under a band.
#pragma once

#include "aging/agingcolumns.h"
#include "aging/agingrequest.h"
#include "aging/agingtotals.h"
#include "report/reportdefinition.h"

#include <QString>

namespace tresvia {

// Every item of amount column n is named columnItems(n), its percentage percentageItem(n);
// the items of the total column are named totalItems().
QString AgingColumnItems(int column);
QString AgingPercentageItem(int column);
QString AgingTotalItems();

// Landscape, a quarter of an inch on every side, on paper this many inches wide and 8.5 high.
PageSetup AgingPage(double widthInches);

// The names the two layouts give the header items they fill.
struct AgingHeaderNames {
    QString company;
    QString subtitle1;
    QString subtitle2;
    QString address1;
    QString address2;
    QString filterSummary;
    QString fiscalIdentifier;
};
// Page set, print date, title, and the request's titles under the given names. Returns the
// height used, in millimetres, so the layout can put its own items below.
double AddAgingPageHeader(Band& band, const AgingTitles& titles, const AgingHeaderNames& names);

// A layout's amount columns from the model's placement: hidden when not printed, packed from
// the left otherwise, the total column after the last one printed.
void ApplyAgingColumns(ReportDefinition& definition, const AgingColumnArrangement& arrangement);

// Where a layout's column items sit before ApplyAgingColumns moves them: what matters here is
// each item's width and its vertical position.
struct AgingColumnGeometry {
    double firstLeft;               // inches, the layout's left edge of column 0
    double step;                    // inches between two columns
    double width() const;           // millimetres of an amount or header item
    double left(int column) const;  // millimetres; column AgingColumnCount is the total column
};

// Items of one kind made in one place so that every band aligns its amounts alike.
Item AgingAmountItem(Item item, const QString& name);
Item AgingRule(const AgingColumnGeometry& geometry, int column, double top, const QString& name);

// The headers of the amount columns and of the total column, each with a rule under it.
void AddAgingColumnHeaders(Band& band, const AgingColumnGeometry& geometry,
                           const AgingColumnHeaders& headers, double top);

// One line's amounts: each column's field, then `totalField` in the total column.
void AddAgingAmountFields(Band& band, const AgingColumnGeometry& geometry, const QString& totalField);

// A rule and a sum under each amount column and under the total column, at `top`.
void AddAgingSums(Band& band, const AgingColumnGeometry& geometry, Calculation::Scope scope,
                  double top, const QString& totalField);

// Under each amount column its share of the grand total, where the model shows one.
void AddAgingPercentages(Band& band, const AgingColumnGeometry& geometry,
                         const AgingPercentages& percentages, double top);

inline constexpr double AgingLineHeight = 3.6;  // millimetres of one line of 8-point text

}  // namespace tresvia
