/*
 * Lays out and paints a banded report in two walks over the same rows. The constructor resolves
 * the definition against the data source's fields into bands of items measured in dots, with
 * shared fonts and accumulators. paginate() walks the rows with a Measurer, which records one
 * Entry for each band the rows call for; it also keeps the group and report totals and then
 * chooses page breaks over those entries. paint() walks again with a Painter that must meet the
 * same bands in the same order and breaks pages where the first pass decided. paint() refuses to
 * run before paginate().
 */
#include "report/reportengine.h"

#include "platform/error.h"
#include "report/displayformat.h"
#include "report/textwrap.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

namespace tresvia {

namespace {

// Layout happens in twentieths of a point, so that every font size to half a point is a whole
// pixel size and the layout does not depend on the device's resolution.
constexpr double kDotsPerInch = 1440.0;
// About 56.69 dots per millimetre, so a page 210 mm wide is about 11906 dots.
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
// Exactly 20 dots per point: an 8 pt font is 160 pixels and an 8.5 pt font is 170.
constexpr double kDotsPerPoint = kDotsPerInch / 72.0;
// Slack added to the page bottom so that heights summed in floating point which land exactly on it
// still fit.
constexpr double kTolerance = 0.01;

// Group bands follow the fixed ones, two per level. Level 0 has header 5 and footer 6, level 1 has
// header 7 and footer 8, and levelOf(8) is (8 - 5) / 2 = 1.
enum BandId : int { TitleBand, PageHeaderBand, DetailBand, PageFooterBand, SummaryBand, FirstGroupBand };
int headerId(int level) { return FirstGroupBand + 2 * level; }
int footerId(int level) { return FirstGroupBand + 2 * level + 1; }
int levelOf(int band) { return (band - FirstGroupBand) / 2; }
bool isHeader(int band) { return band >= FirstGroupBand && (band - FirstGroupBand) % 2 == 0; }
bool isFooter(int band) { return band >= FirstGroupBand && (band - FirstGroupBand) % 2 == 1; }

// One printed band as the first pass measured it; the whole report is a list of these, a few
// bytes per row.
struct Entry {
    // An index into the resolved bands, numbered as BandId lays out.
    quint16 band;
    bool visible;
    // In dots; 0 when the band was hidden, so it takes no room.
    float height;
};

// A font built once for each distinct FontSpec, together with the metrics both passes measure and
// paint by.
struct FontEntry {
    FontSpec spec;
    QFont font;
    QFontMetricsF metrics;
    double ascent;
    double lineHeight;
};

// A running sum or count, shared by every item that asks for the same function, field, scope and
// group level.
struct Accumulator {
    Calculation::Function function;
    int field;  // -1 for a count
    Calculation::Scope scope;
    int level;  // group level for group totals, else -1
    double value = 0.0;
};

struct ResolvedItem {
    const Item* item = nullptr;
    QRectF box;  // dots, from the band's top left corner
    // An index into fonts; it stays -1 for lines and rectangles, which return before a font is
    // assigned.
    int font = -1;
    // The column of the data field; -1 for a count, or for a Field item that has only valueOf.
    int field = -1;
    int accumulator = -1;
    std::vector<int> percentOf;  // report accumulators whose sum is 100 %
    QPen pen;
};

struct ResolvedBand {
    const Band* band = nullptr;
    double height = 0.0;  // dots
    // True when any text item wraps, so the band's height must be measured for each row.
    bool grows = false;
    std::vector<ResolvedItem> items;
};

// Integer and floating types only; dates and other values are formatted elsewhere.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace

struct ReportEngine::Private {
    const ReportDefinition& definition;
    DataSource& source;
    int tag;
    QDateTime printTime;
    QLocale locale;

    // Lower-cased field names mapped to column indices, so field lookups ignore case.
    QHash<QString, int> fieldIndex;
    // The column of each group's break field, outermost first.
    std::vector<int> breakFields;
    std::vector<FontEntry> fonts;
    std::vector<ResolvedBand> bands;
    std::vector<Accumulator> accumulators;
    std::vector<std::vector<int>> groupAccumulators;  // per level
    // Flattened per level: instance i keeps its totals from i * groupAccumulators[level].size()
    // onward. They are appended each time a group closes in the first pass.
    std::vector<std::vector<double>> groupTotals;     // per level: the totals of each instance
    std::vector<double> reportTotals;                 // per accumulator
    // Set to -1 at the start of each walk, so the first group opened is instance 0, matching the
    // order in which groupTotals were stored.
    std::vector<int> instance;                        // per level: the current group, from 0

    std::vector<Entry> entries;
    std::vector<std::size_t> pageStarts;  // the entry that opens each page after the first
    // paginate() sets this to at least 1, so 0 means paginate() has not run.
    int pages = 0;

    std::vector<QVariant> rowA;
    std::vector<QVariant> rowB;
    // The row being printed and the one before it, which is the last row printed on the page
    // whenever a page ends.
    std::vector<QVariant>* current = &rowA;
    std::vector<QVariant>* previous = &rowB;
    const std::vector<QVariant>* shownRow = nullptr;  // the row the bands see
    // What visibleIf, valueOf and the system values read: the shown row, the page and the tag.
    BandContext context;

    Private(const ReportDefinition& definition, DataSource& source, int tag, const QDateTime& printTime)
        : definition(definition), source(source), tag(tag), printTime(printTime)
    {
    }

    int groupCount() const { return static_cast<int>(definition.groups.size()); }

    // --- resolving the definition against the data ---------------------------------------

    int field(const QString& name) const
    {
        // Names are lower-cased on both sides, so "Amount" finds a column named "AMOUNT".
        const int index = fieldIndex.value(name.toLower(), -1);
        if (index < 0)
            throw Error(QStringLiteral("El campo %1 no existe en los datos del reporte").arg(name));
        return index;
    }

    int groupLevel(const QString& name) const
    {
        if (definition.groups.empty())
            throw Error(QStringLiteral("El reporte no tiene grupos para el total de %1").arg(name));
        // An empty group name means the innermost group, which is the last in the list.
        if (name.isEmpty())
            return groupCount() - 1;
        for (int level = 0; level < groupCount(); ++level) {
            const Group& group = definition.groups[level];
            // A group without a name is found by its break field.
            const QString& groupName = group.name.isEmpty() ? group.breakField : group.name;
            if (groupName.compare(name, Qt::CaseInsensitive) == 0)
                return level;
        }
        throw Error(QStringLiteral("El grupo %1 no existe en el reporte").arg(name));
    }

    int font(const FontSpec& spec)
    {
        // A linear search; equal specs share one index and one QFont.
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i].spec == spec)
                return static_cast<int>(i);
        }
        QFont font(spec.family);
        // Converts points to dots at 20 per point, with at least one pixel. Turning hinting off
        // keeps the metrics the same whatever the device.
        font.setPixelSize(std::max(1, qRound(spec.size * kDotsPerPoint)));
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        font.setUnderline(spec.underline);
        font.setHintingPreference(QFont::PreferNoHinting);
        QFontMetricsF metrics(font);
        fonts.push_back({spec, font, metrics, metrics.ascent(), metrics.lineSpacing()});
        return static_cast<int>(fonts.size()) - 1;
    }

    int accumulator(Calculation::Function function, int field, Calculation::Scope scope, int level)
    {
        // Equal requests share one accumulator, so a total printed in several places is summed
        // only once per row.
        for (std::size_t i = 0; i < accumulators.size(); ++i) {
            const Accumulator& a = accumulators[i];
            if (a.function == function && a.field == field && a.scope == scope && a.level == level)
                return static_cast<int>(i);
        }
        accumulators.push_back({function, field, scope, level});
        // groupAccumulators must already have a slot for each level; resolve() sizes it before it
        // resolves any band.
        if (scope == Calculation::Scope::Group)
            groupAccumulators[level].push_back(static_cast<int>(accumulators.size()) - 1);
        return static_cast<int>(accumulators.size()) - 1;
    }

    ResolvedItem resolveItem(const Item& item)
    {
        ResolvedItem resolved;
        resolved.item = &item;
        // Converts millimetres to dots, measured from the band's top left corner.
        resolved.box = QRectF(item.left * kDotsPerMm, item.top * kDotsPerMm, item.width * kDotsPerMm,
                              item.height * kDotsPerMm);
        switch (item.kind) {
        case Item::Kind::Line:
        case Item::Kind::Rectangle:
            // A line width of 0 or less draws nothing for lines and leaves rectangles without a
            // border.
            resolved.pen = item.lineWidth > 0.0
                ? QPen(item.color, item.lineWidth * kDotsPerMm, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)
                : QPen(Qt::NoPen);
            // These items return without a font, so they never count as growing text.
            return resolved;
        case Item::Kind::Field:
            // A Field item with valueOf and no field name needs no column. Any other Field item
            // must name a column that exists, or Error is thrown.
            if (!item.valueOf || !item.field.isEmpty())
                resolved.field = field(item.field);
            break;
        case Item::Kind::Computed: {
            const Calculation& c = item.calculation;
            const bool sum = c.function == Calculation::Function::Sum;
            // A count sums no field and uses -1. Group scope resolves its level, which throws when
            // the report has no groups.
            const int summed = sum ? field(c.field) : -1;
            const int level = c.scope == Calculation::Scope::Group ? groupLevel(c.group) : -1;
            // A whole-page total is refused because the page breaks are only known after the first
            // pass ends.
            if (c.whole && c.scope == Calculation::Scope::Page)
                throw Error(QStringLiteral("El total de la página completa no se conoce antes de su última línea"));
            resolved.accumulator = accumulator(c.function, summed, c.scope, level);
            // Each percentage base is a report-wide sum of its field; text() adds the bases
            // together.
            for (const QString& name : c.percentOf)
                resolved.percentOf.push_back(
                    accumulator(Calculation::Function::Sum, field(name), Calculation::Scope::Report, -1));
            break;
        }
        case Item::Kind::Label:
        case Item::Kind::System:
            break;
        }
        resolved.font = font(item.font);
        resolved.pen = QPen(item.color);
        return resolved;
    }

    void resolve()
    {
        // fieldIndex is filled first because every later lookup goes through field().
        for (int i = 0; i < source.fieldCount(); ++i)
            fieldIndex.insert(source.fieldName(i).toLower(), i);
        // This is sized before any band is resolved, because accumulator() files group totals by
        // level.
        groupAccumulators.assign(definition.groups.size(), {});
        for (const Group& group : definition.groups)
            breakFields.push_back(field(group.breakField));

        // Five fixed bands plus a header and a footer for each group, matching BandId.
        bands.resize(FirstGroupBand + 2 * definition.groups.size());
        auto resolveBand = [this](int id, const Band& band) {
            ResolvedBand& resolved = bands[id];
            resolved.band = &band;
            resolved.height = band.height * kDotsPerMm;
            for (const Item& item : band.items) {
                resolved.items.push_back(resolveItem(item));
                // Only wrapping items that have a font, which means text items, make the band
                // measured per row.
                resolved.grows = resolved.grows || (item.wordWrap && resolved.items.back().font >= 0);
            }
        };
        resolveBand(TitleBand, definition.title);
        resolveBand(PageHeaderBand, definition.pageHeader);
        resolveBand(DetailBand, definition.detail);
        resolveBand(PageFooterBand, definition.pageFooter);
        resolveBand(SummaryBand, definition.summary);
        for (int level = 0; level < groupCount(); ++level) {
            resolveBand(headerId(level), definition.groups[level].header);
            resolveBand(footerId(level), definition.groups[level].footer);
        }
        // Both row buffers hold one value per column, indexed the same way as fieldIndex.
        rowA.resize(source.fieldCount());
        rowB.resize(source.fieldCount());
        context.setFields(&fieldIndex);
        context.setTag(tag);
    }

    // --- values ---------------------------------------------------------------------------

    bool shows(const Band& band) const
    {
        // An empty band never shows, whatever visibleIf says; visibleIf is only asked when visible
        // is set.
        return !band.isEmpty() && band.visible && (!band.visibleIf || band.visibleIf(context));
    }

    bool shows(const Item& item) const { return item.visible && (!item.visibleIf || item.visibleIf(context)); }

    QString numberText(const Item& item, double value) const
    {
        // With blankWhenZero, a value whose text equals the text of zero is also blank. Only
        // values under 1 in size pay for the second formatting, and exact zeros skip it.
        QString text = formatNumber(item.format, value, locale);
        // Sums of amounts that cancel out leave residues such as 1e-13; what shows as zero is zero.
        if (item.blankWhenZero && (value == 0.0 || (std::fabs(value) < 1.0 && text == formatNumber(item.format, 0.0, locale))))
            return {};
        return text;
    }

    QString valueText(const Item& item, const QVariant& value) const
    {
        // A null QVariant prints nothing, whatever blankWhenZero says.
        if (value.isNull())
            return {};
        if (isNumber(value)) {
            // Integers without a format print as plain digits with no locale grouping; floating
            // values and formatted numbers go through numberText.
            if (item.format.isEmpty() && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
                return item.blankWhenZero && value.toLongLong() == 0 ? QString() : value.toString();
            return numberText(item, value.toDouble());
        }
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            // Dates default to day/month/year when the item has no format.
            const QString mask = item.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : item.format;
            return formatDateTime(mask, value.toDateTime(), locale);
        }
        return value.toString();
    }

    double accumulated(const ResolvedItem& resolved) const
    {
        // Without whole, this is the running value: the total so far in the current pass.
        const Accumulator& a = accumulators[resolved.accumulator];
        if (!resolved.item->calculation.whole)
            return a.value;
        if (a.scope == Calculation::Scope::Report)
            return reportTotals.empty() ? a.value : reportTotals[resolved.accumulator];
        const std::vector<int>& ofLevel = groupAccumulators[a.level];
        const std::vector<double>& totals = groupTotals[a.level];
        const std::size_t position =
            std::find(ofLevel.begin(), ofLevel.end(), resolved.accumulator) - ofLevel.begin();
        // For instance 3 at a level with 2 group accumulators, the second of them reads totals[3 *
        // 2 + 1], which is totals[7].
        const std::size_t at = static_cast<std::size_t>(instance[a.level]) * ofLevel.size() + position;
        return at < totals.size() ? totals[at] : a.value;  // the first pass knows only the running value
    }

    QString text(const ResolvedItem& resolved) const
    {
        const Item& item = *resolved.item;
        switch (item.kind) {
        case Item::Kind::Label:
            return item.text;
        case Item::Kind::Field: {
            // When valueOf is set, it replaces the column entirely.
            const QVariant value = item.valueOf ? item.valueOf(context) : (*shownRow)[resolved.field];
            return valueText(item, value);
        }
        case Item::Kind::System:
            return systemText(item);
        case Item::Kind::Computed: {
            double value = accumulated(resolved);
            // Gives the value as a share of the summed bases: 25 against bases that sum to 200
            // gives 12.5.
            if (!resolved.percentOf.empty()) {
                double whole = 0.0;
                for (int a : resolved.percentOf)
                    whole += reportTotals.empty() ? accumulators[a].value : reportTotals[a];
                // A zero base leaves the item blank instead of dividing by zero.
                if (whole == 0.0)
                    return {};
                value = value / whole * 100.0;
            }
            return numberText(item, value);
        }
        case Item::Kind::Line:
        case Item::Kind::Rectangle:
            break;
        }
        return {};
    }

    QString systemText(const Item& item) const
    {
        // During the first pass the context holds page 0 of 0, set by paginate(), so measured page
        // numbers are zeros.
        const int page = context.pageNumber();
        const int count = context.pageCount();
        switch (item.system) {
        case SystemValue::PageNumber:
            return QString::number(page);
        case SystemValue::PageCount:
            return QString::number(count);
        case SystemValue::PageSet:
            return QStringLiteral("%1 de %2").arg(page).arg(count);
        case SystemValue::PageSetDescription:
            return QStringLiteral("Página %1 de %2").arg(page).arg(count);
        case SystemValue::PrintDate:
            return formatDateTime(item.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : item.format, printTime, locale);
        case SystemValue::PrintTime:
            return formatDateTime(item.format.isEmpty() ? QStringLiteral("hh:nn") : item.format, printTime, locale);
        case SystemValue::Tag:
            return QString::number(context.tag());
        }
        return {};
    }

    // --- the walk over the rows, shared by both passes --------------------------------------

    // What a pass does with each band the rows call for, in print order.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void beforeBand() {}  // the page breaks here, if it is due
        // id is a BandId or a group band id.
        virtual void band(int id) = 0;
    };

    void showRow(const std::vector<QVariant>* row)
    {
        shownRow = row;
        // The context follows shownRow, so visibleIf and valueOf read the same row the fields
        // print.
        context.setRow(row);
    }

    void readRow(std::vector<QVariant>& row)
    {
        // Copies every column of the source's current record.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = source.value(static_cast<int>(i));
    }

    void accumulate(const std::vector<QVariant>& row)
    {
        // Every accumulator takes every row: a count adds 1 and a sum adds the field as a double.
        for (Accumulator& a : accumulators)
            a.value += a.field < 0 ? 1.0 : row[a.field].toDouble();
    }

    // Clears only the accumulators of that scope and level; page totals use level -1.
    void reset(Calculation::Scope scope, int level)
    {
        for (Accumulator& a : accumulators) {
            if (a.scope == scope && a.level == level)
                a.value = 0.0;
        }
    }

    void emitBand(Sink& sink, int id)
    {
        // Any page break comes before the band, so the band opens the new page.
        sink.beforeBand();
        sink.band(id);
    }

    void openGroup(Sink& sink, int level)
    {
        // Group totals restart with the group, before its first row is added.
        reset(Calculation::Scope::Group, level);
        ++instance[level];
        emitBand(sink, headerId(level));
    }

    void closeGroup(Sink& sink, int level, bool keepTotals)
    {
        // The footer prints before its totals are stored, while they still include the group's
        // last row.
        emitBand(sink, footerId(level));
        // Only the first pass stores totals, so the second pass does not append another set after
        // them.
        if (keepTotals) {
            for (int a : groupAccumulators[level])
                groupTotals[level].push_back(accumulators[a].value);
        }
    }

    // The outermost group whose break field differs between two rows, or -1.
    int firstBreak(const std::vector<QVariant>& before, const std::vector<QVariant>& after) const
    {
        for (int level = 0; level < groupCount(); ++level) {
            if (before[breakFields[level]] != after[breakFields[level]])
                return level;
        }
        return -1;
    }

    void walk(Sink& sink, bool keepTotals)
    {
        // Each walk starts from zero, so both passes see the same running totals.
        for (Accumulator& a : accumulators)
            a.value = 0.0;
        instance.assign(definition.groups.size(), -1);
        current = &rowA;
        previous = &rowB;
        // Cleared so that, when there are no rows, the title and summary see an all-null row
        // instead of values left by an earlier walk.
        std::fill(current->begin(), current->end(), QVariant());
        std::fill(previous->begin(), previous->end(), QVariant());
        source.first();
        const bool any = !source.eof();
        if (any)
            readRow(*current);
        // The title sees the first row, or the cleared row when there are none.
        showRow(current);
        emitBand(sink, TitleBand);
        if (any) {
            // The first row opens every group, outermost first.
            for (int level = 0; level < groupCount(); ++level)
                openGroup(sink, level);
            for (;;) {
                // The break comes before the row is added, so a row that moves to a new page
                // counts in that page's totals.
                sink.beforeBand();
                // The row is added before its detail band, so the detail's totals include its own
                // row.
                accumulate(*current);
                sink.band(DetailBand);
                source.next();
                // After the swap, previous holds the row just printed and the next read fills the
                // other buffer.
                std::swap(current, previous);
                if (source.eof())
                    break;
                readRow(*current);
                // A change at one level closes that level and every level inside it, innermost
                // first, then reopens them outermost first.
                const int level = firstBreak(*previous, *current);
                if (level >= 0) {
                    // The footers show the last row of the group that is closing.
                    showRow(previous);
                    for (int l = groupCount() - 1; l >= level; --l)
                        closeGroup(sink, l, keepTotals);
                    // The headers show the first row of the new group.
                    showRow(current);
                    for (int l = level; l < groupCount(); ++l)
                        openGroup(sink, l);
                } else {
                    showRow(current);
                }
            }
            // The last row stays shown for the final footers and the summary.
            showRow(previous);
            for (int l = groupCount() - 1; l >= 0; --l)
                closeGroup(sink, l, keepTotals);
        }
        // The summary is emitted even when there are no rows.
        emitBand(sink, SummaryBand);
    }

    // --- first pass -------------------------------------------------------------------------

    double measure(const ResolvedBand& band) const
    {
        // A band without wrapping text keeps its designed height.
        if (!band.grows)
            return band.height;
        double growth = 0.0;
        for (const ResolvedItem& resolved : band.items) {
            const Item& item = *resolved.item;
            if (!item.wordWrap || resolved.font < 0 || !shows(item))
                continue;
            const FontEntry& f = fonts[resolved.font];
            const qsizetype lines = wrapText(text(resolved), resolved.box.width(), f.metrics).size();
            // Growth is the overflow of the tallest wrapped item and is never negative. For
            // example, 3 lines of 190 dots in a box 283.5 dots high grow the band by 286.5 dots.
            growth = std::max(growth, lines * f.lineHeight - resolved.box.height());
        }
        return band.height + growth;
    }

    class Measurer : public Sink {
    public:
        explicit Measurer(Private& p) : p_(p) {}
        void band(int id) override
        {
            const ResolvedBand& band = p_.bands[id];
            const bool visible = p_.shows(*band.band);
            // Hidden bands are still recorded, with height 0, so the second pass stays in step
            // with them.
            p_.entries.push_back({static_cast<quint16>(id), visible, visible ? static_cast<float>(p_.measure(band)) : 0.0f});
        }

    private:
        Private& p_;
    };

    // The body starts below the page header, whose height is fixed and never measured.
    double bodyTop() const { return definition.page.marginTop * kDotsPerMm + bands[PageHeaderBand].height; }

    double bodyBottom() const
    {
        // Page height less the bottom margin and the footer. An A4 portrait page with a 10 mm
        // margin ends at 287 mm, about 16270 dots, before the footer is taken off.
        return (definition.page.pageSize().height() - definition.page.marginBottom) * kDotsPerMm
            - bands[PageFooterBand].height;
    }

    // The height of a group from its header to its footer, nested groups included.
    double groupHeight(std::size_t header) const
    {
        const int level = levelOf(entries[header].band);
        double height = 0.0;
        // Sums up to the first footer of the same level; the footers of inner groups have other
        // ids and are passed over.
        for (std::size_t i = header; i < entries.size(); ++i) {
            height += entries[i].height;
            if (entries[i].band == footerId(level))
                break;
        }
        return height;
    }

    double reprintedHeaders(const std::vector<std::ptrdiff_t>& openHeaders) const
    {
        double height = 0.0;
        for (int level = 0; level < groupCount(); ++level) {
            // Only the headers of groups still open that ask to be reprinted take room at the top
            // of a new page.
            if (openHeaders[level] >= 0 && definition.groups[level].reprintHeader)
                height += entries[openHeaders[level]].height;
        }
        return height;
    }

    void paginateEntries()
    {
        pageStarts.clear();
        const double top = bodyTop();
        const double bottom = bodyBottom() + kTolerance;
        // The header entry of each open group by level, -1 when closed; the Painter tracks the
        // same thing.
        std::vector<std::ptrdiff_t> openHeaders(definition.groups.size(), -1);
        double y = top;
        // Whether the page holds anything with height yet. A page never breaks while it is empty,
        // so a band taller than the page goes alone on a page instead of leaving a blank one.
        bool content = false;
        auto newPage = [&](std::size_t at) {
            pageStarts.push_back(at);
            // A new page starts below the headers that will be reprinted, but those headers do not
            // count as content.
            y = top + reprintedHeaders(openHeaders);
            content = false;
        };
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            // A keepTogether group whose whole height does not fit below moves to a new page. On
            // an empty page it starts where it is, even if it is taller than the page.
            if (isHeader(e.band) && content && definition.groups[levelOf(e.band)].keepTogether
                && y + groupHeight(i) > bottom)
                newPage(i);
            // Any band with height that would cross the bottom starts a new page, unless the page
            // has nothing on it yet.
            if (e.height > 0.0f && content && y + e.height > bottom)
                newPage(i);
            y += e.height;
            content = content || e.height > 0.0f;
            // Headers are tracked after the break test, so a header that starts a page is not
            // reprinted above itself.
            if (isHeader(e.band))
                openHeaders[levelOf(e.band)] = static_cast<std::ptrdiff_t>(i);
            else if (isFooter(e.band))
                openHeaders[levelOf(e.band)] = -1;
        }
        // One page more than there are breaks, so a report with no entries still has one page.
        pages = static_cast<int>(pageStarts.size()) + 1;
    }

    // --- second pass ------------------------------------------------------------------------

    class Painter : public Sink {
    public:
        Painter(Private& p, QPainter& painter, QPagedPaintDevice& device)
            : p_(p), painter_(painter), device_(device), openHeaders_(p.definition.groups.size(), -1)
        {
        }

        void start() { startPage(); }
        void finish() { endPage(); }

        void beforeBand() override
        {
            // Breaks exactly where paginateEntries recorded them, by position in the entry list.
            if (nextStart_ < p_.pageStarts.size() && p_.pageStarts[nextStart_] == position_) {
                const std::vector<QVariant>* shown = p_.shownRow;
                // The ending page's footer sees the last row printed on that page; the shown row
                // is restored afterwards.
                p_.showRow(p_.previous);
                endPage();
                p_.showRow(shown);
                // A failed newPage() is reported with the number of the page that would have come
                // next.
                if (!device_.newPage())
                    throw Error(QStringLiteral("No se pudo comenzar la página %1").arg(page_ + 1));
                ++nextStart_;
                startPage();
            }
        }

        void band(int id) override
        {
            // Rows that change between the passes would paint over the page breaks just decided.
            if (position_ >= p_.entries.size() || p_.entries[position_].band != id)
                throw Error(QStringLiteral("Los datos del reporte cambiaron mientras se imprimía"));
            const Entry& e = p_.entries[position_];
            // A hidden band paints nothing and advances by its recorded height of 0.
            if (e.visible)
                paintBand(p_.bands[id], y_);
            // y_ advances by the first pass's height, not by a new measurement, so painting
            // follows the chosen breaks.
            y_ += e.height;
            // Mirrors paginateEntries, so startPage reprints exactly the headers that room was
            // left for.
            if (isHeader(id))
                openHeaders_[levelOf(id)] = static_cast<std::ptrdiff_t>(position_);
            else if (isFooter(id))
                openHeaders_[levelOf(id)] = -1;
            ++position_;
        }

    private:
        void startPage()
        {
            ++page_;
            // Page totals restart on each page, before the row that opened it is added.
            p_.reset(Calculation::Scope::Page, -1);
            p_.context.setPage(page_, p_.pages);
            // The page header always starts at the top margin and takes its fixed height, whether
            // it is shown or not.
            y_ = p_.definition.page.marginTop * kDotsPerMm;
            const ResolvedBand& header = p_.bands[PageHeaderBand];
            if (p_.shows(*header.band))
                paintBand(header, y_);
            y_ += header.height;
            for (int level = 0; level < p_.groupCount(); ++level) {
                const std::ptrdiff_t at = openHeaders_[level];
                if (at >= 0 && p_.definition.groups[level].reprintHeader) {
                    // A reprinted header uses the visibility and height measured when it first
                    // printed, but the row shown now.
                    if (p_.entries[at].visible)
                        paintBand(p_.bands[headerId(level)], y_);
                    y_ += p_.entries[at].height;
                }
            }
        }

        void endPage()
        {
            const ResolvedBand& footer = p_.bands[PageFooterBand];
            // On the last page the footer prints only when printOnLastPage is set. It sits at
            // bodyBottom, the same place on every page however full the page is.
            if ((page_ < p_.pages || footer.band->printOnLastPage) && p_.shows(*footer.band))
                paintBand(footer, p_.bodyBottom());
        }

        void paintBand(const ResolvedBand& band, double top)
        {
            // Items are placed from the left margin.
            const double left = p_.definition.page.marginLeft * kDotsPerMm;
            for (const ResolvedItem& resolved : band.items) {
                if (!p_.shows(*resolved.item))
                    continue;
                const QRectF box = resolved.box.translated(left, top);
                switch (resolved.item->kind) {
                case Item::Kind::Line:
                    painter_.setPen(resolved.pen);
                    // Drawn corner to corner, so a height of 0 gives a horizontal rule.
                    painter_.drawLine(box.topLeft(), box.bottomRight());
                    break;
                case Item::Kind::Rectangle:
                    painter_.setPen(resolved.pen);
                    // An invalid fill colour leaves the rectangle unfilled.
                    painter_.setBrush(resolved.item->fill.isValid() ? QBrush(resolved.item->fill) : QBrush());
                    painter_.drawRect(box);
                    break;
                default:
                    paintText(resolved, box);
                    break;
                }
            }
        }

        void paintText(const ResolvedItem& resolved, const QRectF& box)
        {
            const QString text = p_.text(resolved);
            // Empty text draws nothing and leaves the painter's font unchanged.
            if (text.isEmpty())
                return;
            const FontEntry& f = p_.fonts[resolved.font];
            // The painter's font changes only when this item's font differs from the one last set.
            if (font_ != resolved.font) {
                painter_.setFont(f.font);
                font_ = resolved.font;
            }
            painter_.setPen(resolved.pen);
            const Item& item = *resolved.item;
            if (!item.wordWrap) {
                // One measurement tells whether the text fits and where an aligned one starts.
                const double width = f.metrics.horizontalAdvance(text);
                if (width <= box.width()) {
                    paintLine(text, width, item.alignment, box, box.top() + f.ascent);
                } else {
                    // Text wider than the box goes through fitText, which is given the box width
                    // and whether the item is right-aligned.
                    const QString fitting = fitText(text, box.width(), f.metrics, item.alignment == Alignment::Right);
                    paintLine(fitting, f.metrics.horizontalAdvance(fitting), item.alignment, box, box.top() + f.ascent);
                }
                return;
            }
            // The first baseline sits one ascent below the top of the box.
            double baseline = box.top() + f.ascent;
            for (const QString& line : wrapText(text, box.width(), f.metrics)) {
                // Left-aligned lines skip the measurement, since paintLine would not use it.
                const double width = item.alignment == Alignment::Left ? 0.0 : f.metrics.horizontalAdvance(line);
                paintLine(line, width, item.alignment, box, baseline);
                // Lines are not clipped to the box; the first pass grew the band to hold them.
                baseline += f.lineHeight;
            }
        }

        void paintLine(const QString& text, double width, Alignment alignment, const QRectF& box, double baseline)
        {
            double x = box.left();
            if (alignment != Alignment::Left) {
                // In a box 1000 dots wide, text 400 dots wide starts at 600 when right-aligned and
                // at 300 when centred.
                const double room = box.width() - width;
                x += alignment == Alignment::Right ? room : room / 2.0;
            }
            painter_.drawText(QPointF(x, baseline), text);
        }

        Private& p_;
        QPainter& painter_;
        QPagedPaintDevice& device_;
        std::vector<std::ptrdiff_t> openHeaders_;
        // The next entry to paint, which must stay in step with the first pass.
        std::size_t position_ = 0;
        // The next entry of pageStarts to break at.
        std::size_t nextStart_ = 0;
        // Counts from 1 once start() has run.
        int page_ = 0;
        // The font last set on the painter, or -1 for none.
        int font_ = -1;
        double y_ = 0.0;
    };
};

ReportEngine::ReportEngine(const ReportDefinition& definition, DataSource& source, int tag, const QDateTime& printTime)
    : d(std::make_unique<Private>(definition, source, tag, printTime))
{
    // Unknown fields or groups make the constructor throw Error.
    d->resolve();
}

ReportEngine::~ReportEngine() = default;

int ReportEngine::paginate()
{
    d->entries.clear();
    // Totals from any earlier run are dropped, so instances are stored from the start.
    d->groupTotals.assign(d->definition.groups.size(), {});
    // An empty list makes accumulated() and text() use running values during this pass.
    d->reportTotals.clear();
    d->context.setPage(0, 0);
    // The default locale is read again at each pass.
    d->locale = QLocale();
    Private::Measurer measurer(*d);
    d->walk(measurer, true);
    // The final values become the report totals that whole and percentage items show in the second
    // pass.
    for (const Accumulator& a : d->accumulators)
        d->reportTotals.push_back(a.value);
    d->paginateEntries();
    return d->pages;
}

int ReportEngine::pageCount() const
{
    return d->pages;
}

void ReportEngine::paint(QPainter& painter, QPagedPaintDevice& device)
{
    // paginate() always leaves at least one page, so 0 means it has not run.
    if (d->pages == 0)
        throw Error(QStringLiteral("El reporte no se ha paginado"));
    d->locale = QLocale();
    // Scales dots to the device: at 300 dpi one dot is 300 / 1440, about 0.21 device pixels.
    painter.setTransform(QTransform::fromScale(device.logicalDpiX() / kDotsPerInch, device.logicalDpiY() / kDotsPerInch));
    Private::Painter pass(*d, painter, device);
    pass.start();
    // With keepTotals false, the group totals from the first pass stay unchanged while they are
    // read.
    d->walk(pass, false);
    // The last page gets its footer here, because no beforeBand follows it.
    pass.finish();
}

}  // namespace tresvia
