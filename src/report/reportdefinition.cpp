/*
 * Builds report layouts: page sizes from paper names, items of each kind through small factories,
 * and flat band lists for finding items by name. The band list follows the order the bands print
 * in, so a name search returns items in that order too.
 */
#include "report/reportdefinition.h"

#include "platform/error.h"

#include <algorithm>

namespace tresvia {

PageSetup PageSetup::named(const QString& paper, Orientation orientation)
{
    struct Paper {
        const char* name;
        double width;
        double height;
    };
    // Letter and Legal are given in inches and converted to millimetres: 8.5 in becomes 215.9 mm.
    static const Paper papers[] = {{"A4", 210.0, 297.0}, {"Letter", inches(8.5), inches(11.0)}, {"Legal", inches(8.5), inches(14.0)}};
    for (const Paper& p : papers) {
        // The comparison ignores case, and the first match wins.
        if (paper.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            PageSetup setup;
            setup.paperWidth = p.width;
            setup.paperHeight = p.height;
            setup.orientation = orientation;
            return setup;
        }
    }
    throw Error(QStringLiteral("Tamaño de papel desconocido: ") + paper);
}

QSizeF PageSetup::pageSize() const
{
    // Width and height may be stored in either order; only the orientation decides which one
    // becomes the page width. A4 in landscape gives 297 × 210.
    const double shorter = std::min(paperWidth, paperHeight);
    const double longer = std::max(paperWidth, paperHeight);
    return orientation == Orientation::Landscape ? QSizeF(longer, shorter) : QSizeF(shorter, longer);
}

namespace {

// Shared by every factory: sets the kind and geometry and leaves all other fields at their
// defaults.
Item itemOf(Item::Kind kind, double left, double top, double width, double height)
{
    Item item;
    item.kind = kind;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return item;
}

}  // namespace

Item Item::label(const QString& text, double left, double top, double width, double height)
{
    Item item = itemOf(Kind::Label, left, top, width, height);
    item.text = text;
    return item;
}

Item Item::dataField(const QString& field, double left, double top, double width, double height, const QString& format)
{
    Item item = itemOf(Kind::Field, left, top, width, height);
    item.field = field;
    item.format = format;
    return item;
}

Item Item::systemValue(SystemValue value, double left, double top, double width, double height)
{
    Item item = itemOf(Kind::System, left, top, width, height);
    item.system = value;
    return item;
}

Item Item::computed(const Calculation& calculation, double left, double top, double width, double height,
                    const QString& format)
{
    Item item = itemOf(Kind::Computed, left, top, width, height);
    item.calculation = calculation;
    item.format = format;
    return item;
}

Item Item::line(double left, double top, double width, double height)
{
    return itemOf(Kind::Line, left, top, width, height);
}

Item Item::rectangle(double left, double top, double width, double height)
{
    return itemOf(Kind::Rectangle, left, top, width, height);
}

// Returns a reference to the stored item so the caller can name or style it after adding; a later
// add that makes the vector reallocate invalidates that reference.
Item& Band::add(Item item)
{
    items.push_back(std::move(item));
    return items.back();
}

std::vector<Band*> ReportDefinition::bands()
{
    // Group headers go outermost first and footers innermost first, mirroring how nested groups
    // open and close.
    std::vector<Band*> all{&title, &pageHeader};
    for (Group& group : groups)
        all.push_back(&group.header);
    all.push_back(&detail);
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        all.push_back(&group->footer);
    all.push_back(&pageFooter);
    all.push_back(&summary);
    return all;
}

std::vector<const Band*> ReportDefinition::bands() const
{
    std::vector<const Band*> all;
    // Reuses the non-const version; the pointers only gain const on the way out, and nothing is
    // modified.
    for (Band* band : const_cast<ReportDefinition*>(this)->bands())
        all.push_back(band);
    return all;
}

std::vector<Item*> ReportDefinition::items(const QString& name)
{
    std::vector<Item*> found;
    for (Band* band : bands()) {
        for (Item& item : band->items) {
            // Names are compared exactly, with case.
            if (item.name == name)
                found.push_back(&item);
        }
    }
    return found;
}

Item* ReportDefinition::item(const QString& name)
{
    const std::vector<Item*> found = items(name);
    // The first match in band order.
    return found.empty() ? nullptr : found.front();
}

}  // namespace tresvia
