/*
 * Supplies the building blocks of the aging layouts: the landscape page, the page header, and the
 * amount, header, sum and percentage items of nine age columns plus a total. All items of a column
 * share one name, Columna with its index or ColumnaTotal; percentage items are Porcentaje with the
 * index. ApplyAgingColumns finds them by these names to hide or move a whole column at once.
 * Horizontal positions come from AgingColumnGeometry, which sets each column one fixed step after
 * the previous.
 */
#include "aging/agingreportlayout.h"

namespace tresvia {

namespace {

const QString kTitle = QStringLiteral("Reporte de Estado de Análisis de Vencimiento de Clientes");

// Naming an item lets it be found later by that name.
Item named(Item item, const QString& name) {
    item.name = name;
    return item;
}

}  // namespace

QString AgingColumnItems(int column) {
    return QStringLiteral("Columna%1").arg(column);
}

QString AgingPercentageItem(int column) {
    return QStringLiteral("Porcentaje%1").arg(column);
}

QString AgingTotalItems() {
    return QStringLiteral("ColumnaTotal");
}

// The caller chooses the width and the height is fixed; the margins are given directly, not
// through inches().
PageSetup AgingPage(double widthInches) {
    PageSetup page;
    page.paperWidth = inches(widthInches);
    page.paperHeight = inches(8.5);
    page.orientation = Orientation::Landscape;
    page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = 6.35;
    return page;
}

// Items named from AgingHeaderNames can be found by name later. The return value is the height the
// header occupies, so the caller can place what follows below it.
double AddAgingPageHeader(Band& band, const AgingTitles& titles, const AgingHeaderNames& names) {
    band.add(Item::label(QStringLiteral("Página :"), 290, 0, 14, AgingLineHeight));
    band.add(Item::systemValue(SystemValue::PageSet, 304, 0, 22, AgingLineHeight));
    band.add(Item::systemValue(SystemValue::PrintDate, 328, 0, 22, AgingLineHeight));
    Item title = Item::label(kTitle, 0, 0, 280, 6);
    title.font.size = 12.0;
    title.font.bold = true;
    band.add(title);
    Item company =
        named(Item::label(titles.companyName, 0, 6, 140, AgingLineHeight), names.company);
    company.font.bold = true;
    band.add(company);
    band.add(named(Item::label(titles.fiscalIdentifier, 150, 6, 140, AgingLineHeight),
                   names.fiscalIdentifier));
    band.add(named(Item::label(titles.subtitle1, 0, 10, 140, AgingLineHeight), names.subtitle1));
    band.add(
        named(Item::label(titles.addressLine1, 150, 10, 200, AgingLineHeight), names.address1));
    band.add(named(Item::label(titles.subtitle2, 0, 14, 140, AgingLineHeight), names.subtitle2));
    band.add(
        named(Item::label(titles.addressLine2, 150, 14, 200, AgingLineHeight), names.address2));
    band.add(
        named(Item::label(titles.filterSummary, 0, 18, 290, AgingLineHeight), names.filterSummary));
    return 23.0;
}

void ApplyAgingColumns(ReportDefinition& definition, const AgingColumnArrangement& arrangement) {
    for (int column = 0; column < AgingColumnCount; ++column) {
        const AgingColumnPlacement& placement = arrangement.columns[column];
        // A column's amount, header, rule and sum items share one name and its percentage another,
        // so this pass reaches them all. A hidden column keeps its old left.
        for (const QString& name : {AgingColumnItems(column), AgingPercentageItem(column)})
            for (Item* item : definition.items(name)) {
                item->visible = placement.visible;
                if (placement.visible)
                    item->left = inches(placement.left);
            }
    }
    // The total items are never hidden, only moved.
    for (Item* item : definition.items(AgingTotalItems()))
        item->left = inches(arrangement.totalLeft);
}

// The 1.5 left off each step is the gap between neighbouring columns.
double AgingColumnGeometry::width() const {
    return inches(step) - 1.5;
}

// With firstLeft 0.5 and step 0.9, column 2 starts at inches(2.3). The total uses index 9, the
// slot just past the last amount column.
double AgingColumnGeometry::left(int column) const {
    return inches(firstLeft + column * step);
}

Item AgingAmountItem(Item item, const QString& name) {
    item.name = name;
    item.alignment = Alignment::Right;
    // Blanking zeros keeps empty age columns from printing 0.
    item.blankWhenZero = true;
    return item;
}

// Named after its column, the rule hides and moves with it.
Item AgingRule(const AgingColumnGeometry& geometry, int column, double top, const QString& name) {
    return named(Item::line(geometry.left(column), top, geometry.width(), 0), name);
}

// The fields come in AgingAmountFields() order, which must match the column indexes; the total
// takes the slot after the last column.
void AddAgingAmountFields(Band& band, const AgingColumnGeometry& geometry, const QString& totalField) {
    const QStringList fields = AgingAmountFields();
    for (int column = 0; column < AgingColumnCount; ++column)
        band.add(AgingAmountItem(Item::dataField(fields[column], geometry.left(column), 0, geometry.width(),
                                                 AgingLineHeight, AgingAmountMask),
                                 AgingColumnItems(column)));
    band.add(AgingAmountItem(Item::dataField(totalField, geometry.left(AgingColumnCount), 0, geometry.width(),
                                             AgingLineHeight, AgingAmountMask),
                             AgingTotalItems()));
}

void AddAgingColumnHeaders(Band& band, const AgingColumnGeometry& geometry,
                           const AgingColumnHeaders& headers, double top) {
    // Runs one past the last column to add the total's header, captioned Total rather than taken
    // from headers.
    for (int column = 0; column <= AgingColumnCount; ++column) {
        const bool total = column == AgingColumnCount;
        const QString name = total ? AgingTotalItems() : AgingColumnItems(column);
        Item header =
            named(Item::label(total ? QStringLiteral("Total") : headers[column],
                              geometry.left(column), top, geometry.width(), AgingLineHeight),
                  name);
        header.alignment = Alignment::Right;
        header.font.bold = true;
        band.add(header);
        band.add(AgingRule(geometry, column, top + AgingLineHeight + 0.3, name));
    }
}

void AddAgingSums(Band& band, const AgingColumnGeometry& geometry, Calculation::Scope scope,
                  double top, const QString& totalField) {
    const QStringList fields = AgingAmountFields();
    for (int column = 0; column <= AgingColumnCount; ++column) {
        const bool total = column == AgingColumnCount;
        const QString name = total ? AgingTotalItems() : AgingColumnItems(column);
        band.add(AgingRule(geometry, column, top, name));
        // The scope decides which rows the sum covers, so one helper serves every sum band.
        const Calculation sum = Calculation::sum(total ? totalField : fields[column], scope);
        band.add(AgingAmountItem(Item::computed(sum, geometry.left(column), top + 0.6,
                                                geometry.width(), AgingLineHeight, AgingAmountMask),
                                 name));
    }
}

void AddAgingPercentages(Band& band, const AgingColumnGeometry& geometry,
                         const AgingPercentages& percentages, double top) {
    for (int column = 0; column < AgingColumnCount; ++column) {
        Item percentage =
            AgingAmountItem(Item::dataField({}, geometry.left(column), top, geometry.width(),
                                            AgingLineHeight, AgingPercentageMask),
                            AgingPercentageItem(column));
        const std::optional<double> share = percentages[column];
        // The share is copied into the closure when the layout is built and prints the same on
        // every page. A column without a share prints nothing, and the total column gets no
        // percentage.
        percentage.valueOf = [share](const BandContext&) {
            return share ? QVariant(*share) : QVariant();
        };
        band.add(percentage);
    }
}

}  // namespace tresvia
