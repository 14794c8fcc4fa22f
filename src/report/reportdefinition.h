// A banded report layout: page, bands and the items on them. All lengths are millimetres; the
// page's from the paper's edges, an item's from the top left corner of its band, whose left
// edge is the left margin. `inches()` converts layouts designed in inches.
#pragma once

#include "report/bandcontext.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace tresvia {

constexpr double inches(double value) { return value * 25.4; }

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    // The paper as it comes out of the printer; the orientation decides which side is the width.
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10.0;
    double marginTop = 10.0;
    double marginRight = 10.0;
    double marginBottom = 10.0;

    // "A4", "Letter" or "Legal", without regard to case; throws Error for any other name.
    static PageSetup named(const QString& paper, Orientation orientation = Orientation::Portrait);
    // The page as it is read, after turning it for the orientation.
    QSizeF pageSize() const;
};

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class Alignment { Left, Center, Right };

enum class SystemValue {
    PageNumber,          // "3"
    PageCount,           // "12"
    PageSet,             // "3 de 12"
    PageSetDescription,  // "Página 3 de 12"
    PrintDate,           // the date the report started printing, "dd/mm/yyyy" unless formatted
    PrintTime,           // "hh:nn" unless formatted
    Tag,                 // the number the caller handed to the report
};

// A total over the rows. Each row counts once, when its detail band comes, whether that band is
// shown or not.
struct Calculation {
    enum class Function { Sum, Count };
    enum class Scope {
        Group,   // since the current group of `group` began
        Page,    // since the current page began
        Report,  // since the first row
    };
    Function function = Function::Sum;
    QString field;  // summed field
    Scope scope = Scope::Report;
    QString group;  // the group's name; empty means the innermost group
    // The total of the whole group or report, known from the first pass, for the places that
    // print before the rows they sum (a group header, the title); not for the page.
    bool whole = false;
    // When set: the value as a percentage (12.5 for 12.5 %) of the sum of these fields over the
    // whole report; blank when that sum is zero.
    QStringList percentOf;

    static Calculation sum(const QString& field, Scope scope = Scope::Report, const QString& group = {})
    {
        Calculation c;
        c.field = field;
        c.scope = scope;
        c.group = group;
        return c;
    }
    static Calculation count(Scope scope = Scope::Report, const QString& group = {})
    {
        Calculation c = sum({}, scope, group);
        c.function = Function::Count;
        return c;
    }
};

struct Item {
    enum class Kind { Label, Field, System, Computed, Line, Rectangle };

    Kind kind = Kind::Label;
    QString name;  // how code finds the item, e.g. to move or hide it
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    QString text;               // Label
    QString field;              // Field; Computed sums it
    SystemValue system = SystemValue::PageNumber;
    Calculation calculation;    // Computed
    QString format;             // display format of numbers and dates
    bool blankWhenZero = false;
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;      // wraps at the width and lets the band grow with the lines
    FontSpec font;
    QColor color = Qt::black;   // text or line colour
    QColor fill;                // rectangle fill; none when invalid
    double lineWidth = 0.2;     // lines and rectangle borders

    bool visible = true;
    // Asked each time the item would print; a hidden item takes no part in the band's growth.
    std::function<bool(const BandContext&)> visibleIf;
    // Replaces the value of the data field (a Field item without a field may have only this).
    std::function<QVariant(const BandContext&)> valueOf;

    static Item label(const QString& text, double left, double top, double width, double height);
    static Item dataField(const QString& field, double left, double top, double width, double height,
                          const QString& format = {});
    static Item systemValue(SystemValue value, double left, double top, double width, double height);
    static Item computed(const Calculation& calculation, double left, double top, double width, double height,
                         const QString& format = {});
    // From (left, top) to (left + width, top + height): a rule across has height 0.
    static Item line(double left, double top, double width, double height);
    static Item rectangle(double left, double top, double width, double height);
};

struct Band {
    double height = 0.0;  // a band without height and items takes no room
    std::vector<Item> items;
    bool visible = true;
    std::function<bool(const BandContext&)> visibleIf;
    bool printOnLastPage = true;  // page footer: false leaves the last page without it

    Item& add(Item item);
    bool isEmpty() const { return height <= 0.0 && items.empty(); }
};

struct Group {
    QString name;        // defaults to the break field
    QString breakField;  // a new group starts whenever its value changes
    bool keepTogether = false;  // a group that does not fit below starts on a new page
    bool reprintHeader = false; // the header again at the top of each page the group goes on
    Band header;
    Band footer;
};

// Where the rows of a stored layout come from; code that hands its own rows leaves it empty.
struct DataView {
    QString name;  // the name search criteria use for the main data
    QString sql;
};

struct ReportDefinition {
    QString name;
    PageSetup page;
    DataView dataView;
    Band title;        // once, on the first page below the page header
    Band pageHeader;   // top of every page, fixed height
    Band detail;       // once per row
    Band pageFooter;   // bottom of every page, fixed height
    Band summary;      // once, after the last row
    std::vector<Group> groups;  // outermost first

    // Every item of that name, in band order: the items of one column share a name prefix or
    // are named alike so that code can show, hide and move them together.
    std::vector<Item*> items(const QString& name);
    Item* item(const QString& name);  // the first of that name, nullptr when none
    // The bands in print order: title, page header, group headers, detail, group footers,
    // page footer, summary.
    std::vector<Band*> bands();
    std::vector<const Band*> bands() const;
};

}  // namespace tresvia
