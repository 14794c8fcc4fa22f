#include "report/definitionjson.h"

#include "platform/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tresvia {

namespace {

template <typename Enum>
struct Name {
    Enum value;
    const char* text;
};

const Name<Item::Kind> kKinds[] = {{Item::Kind::Label, "label"},       {Item::Kind::Field, "field"},
                                   {Item::Kind::System, "system"},     {Item::Kind::Computed, "computed"},
                                   {Item::Kind::Line, "line"},         {Item::Kind::Rectangle, "rectangle"}};
const Name<SystemValue> kSystemValues[] = {{SystemValue::PageNumber, "pageNumber"},
                                           {SystemValue::PageCount, "pageCount"},
                                           {SystemValue::PageSet, "pageSet"},
                                           {SystemValue::PageSetDescription, "pageSetDescription"},
                                           {SystemValue::PrintDate, "printDate"},
                                           {SystemValue::PrintTime, "printTime"},
                                           {SystemValue::Tag, "tag"}};
const Name<Alignment> kAlignments[] = {{Alignment::Left, "left"}, {Alignment::Center, "center"}, {Alignment::Right, "right"}};
const Name<Calculation::Function> kFunctions[] = {{Calculation::Function::Sum, "sum"}, {Calculation::Function::Count, "count"}};
const Name<Calculation::Scope> kScopes[] = {{Calculation::Scope::Group, "group"},
                                            {Calculation::Scope::Page, "page"},
                                            {Calculation::Scope::Report, "report"}};
const Name<Orientation> kOrientations[] = {{Orientation::Portrait, "portrait"}, {Orientation::Landscape, "landscape"}};

template <typename Enum, std::size_t N>
const char* nameOf(const Name<Enum> (&names)[N], Enum value)
{
    for (const auto& n : names) {
        if (n.value == value)
            return n.text;
    }
    return "";
}

QString child(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + u'.' + key;
}

// Reads one JSON object, checking each value's type and refusing keys it does not know, so
// that a misspelt key is reported instead of silently ignored.
class ObjectReader {
public:
    ObjectReader(const QJsonValue& value, QString path, double scale, std::initializer_list<const char*> keys)
        : path_(std::move(path)), scale_(scale)
    {
        if (!value.isObject())
            fail(path_, QStringLiteral("se esperaba un objeto"));
        object_ = value.toObject();
        for (auto key = object_.begin(); key != object_.end(); ++key) {
            const bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key.key() == QLatin1String(k); });
            if (!known)
                fail(child(path_, key.key()), QStringLiteral("clave desconocida"));
        }
    }

    [[noreturn]] static void fail(const QString& path, const QString& message)
    {
        throw Error(path.isEmpty() ? message : path + QStringLiteral(": ") + message);
    }

    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }
    QString path(const char* key) const { return child(path_, QLatin1String(key)); }
    double scale() const { return scale_; }

    QString string(const char* key, const QString& fallback = {}) const
    {
        if (!has(key))
            return fallback;
        if (!value(key).isString())
            fail(path(key), QStringLiteral("se esperaba un texto"));
        return value(key).toString();
    }

    QString required(const char* key) const
    {
        if (!has(key))
            fail(path(key), QStringLiteral("falta"));
        return string(key);
    }

    double number(const char* key, double fallback) const
    {
        if (!has(key))
            return fallback;
        if (!value(key).isDouble())
            fail(path(key), QStringLiteral("se esperaba un número"));
        return value(key).toDouble();
    }

    double length(const char* key, double fallback) const { return has(key) ? number(key, 0.0) * scale_ : fallback; }

    bool boolean(const char* key, bool fallback) const
    {
        if (!has(key))
            return fallback;
        if (!value(key).isBool())
            fail(path(key), QStringLiteral("se esperaba true o false"));
        return value(key).toBool();
    }

    QColor color(const char* key, const QColor& fallback) const
    {
        if (!has(key))
            return fallback;
        const QColor color = QColor::fromString(string(key));
        if (!color.isValid())
            fail(path(key), QStringLiteral("se esperaba un color como \"#336699\""));
        return color;
    }

    template <typename Enum, std::size_t N>
    Enum choice(const char* key, const Name<Enum> (&names)[N], Enum fallback) const
    {
        if (!has(key))
            return fallback;
        const QString text = string(key);
        QStringList allowed;
        for (const auto& n : names) {
            if (text == QLatin1String(n.text))
                return n.value;
            allowed.append(QLatin1String(n.text));
        }
        fail(path(key), QStringLiteral("se esperaba uno de: ") + allowed.join(QStringLiteral(", ")));
    }

    QJsonArray array(const char* key) const
    {
        if (!has(key))
            return {};
        if (!value(key).isArray())
            fail(path(key), QStringLiteral("se esperaba una lista"));
        return value(key).toArray();
    }

private:
    QJsonObject object_;
    QString path_;
    double scale_;
};

QString indexed(const QString& path, qsizetype index)
{
    return path + QStringLiteral("[%1]").arg(index);
}

FontSpec readFont(const ObjectReader& parent)
{
    FontSpec font;
    if (!parent.has("font"))
        return font;
    const ObjectReader r(parent.value("font"), parent.path("font"), parent.scale(), {"family", "size", "bold", "italic", "underline"});
    font.family = r.string("family", font.family);
    font.size = r.number("size", font.size);
    font.bold = r.boolean("bold", false);
    font.italic = r.boolean("italic", false);
    font.underline = r.boolean("underline", false);
    return font;
}

Calculation readCalculation(const ObjectReader& parent)
{
    Calculation c;
    if (!parent.has("calculation"))
        return c;
    const ObjectReader r(parent.value("calculation"), parent.path("calculation"), parent.scale(),
                         {"function", "field", "scope", "group", "whole", "percentOf"});
    c.function = r.choice("function", kFunctions, c.function);
    c.field = r.string("field");
    c.scope = r.choice("scope", kScopes, c.scope);
    c.group = r.string("group");
    c.whole = r.boolean("whole", false);
    const QJsonArray fields = r.array("percentOf");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields[i].isString())
            ObjectReader::fail(indexed(r.path("percentOf"), i), QStringLiteral("se esperaba un texto"));
        c.percentOf.append(fields[i].toString());
    }
    return c;
}

Item readItem(const QJsonValue& value, const QString& path, double scale)
{
    const ObjectReader r(value, path, scale,
                         {"type", "name", "left", "top", "width", "height", "text", "field", "system", "calculation", "format",
                          "blankWhenZero", "alignment", "wordWrap", "font", "color", "fill", "lineWidth", "visible"});
    if (!r.has("type"))
        ObjectReader::fail(r.path("type"), QStringLiteral("falta"));
    Item item;
    item.kind = r.choice("type", kKinds, item.kind);
    item.name = r.string("name");
    item.left = r.length("left", 0.0);
    item.top = r.length("top", 0.0);
    item.width = r.length("width", 0.0);
    item.height = r.length("height", 0.0);
    item.text = r.string("text");
    item.field = r.string("field");
    item.system = r.choice("system", kSystemValues, item.system);
    item.calculation = readCalculation(r);
    item.format = r.string("format");
    item.blankWhenZero = r.boolean("blankWhenZero", false);
    item.alignment = r.choice("alignment", kAlignments, item.alignment);
    item.wordWrap = r.boolean("wordWrap", false);
    item.font = readFont(r);
    item.color = r.color("color", item.color);
    item.fill = r.color("fill", item.fill);
    item.lineWidth = r.length("lineWidth", item.lineWidth);
    item.visible = r.boolean("visible", true);
    return item;
}

Band readBand(const ObjectReader& parent, const char* key)
{
    Band band;
    if (!parent.has(key))
        return band;
    const ObjectReader r(parent.value(key), parent.path(key), parent.scale(), {"height", "visible", "printOnLastPage", "items"});
    band.height = r.length("height", 0.0);
    band.visible = r.boolean("visible", true);
    band.printOnLastPage = r.boolean("printOnLastPage", true);
    const QJsonArray items = r.array("items");
    for (qsizetype i = 0; i < items.size(); ++i)
        band.items.push_back(readItem(items[i], indexed(r.path("items"), i), r.scale()));
    return band;
}

PageSetup readPage(const ObjectReader& parent)
{
    PageSetup page;
    if (!parent.has("page"))
        return page;
    const ObjectReader r(parent.value("page"), parent.path("page"), parent.scale(),
                         {"paper", "width", "height", "orientation", "margins"});
    if (r.has("paper")) {
        try {
            page = PageSetup::named(r.string("paper"));
        } catch (const Error& error) {
            ObjectReader::fail(r.path("paper"), error.message());
        }
    }
    page.paperWidth = r.length("width", page.paperWidth);
    page.paperHeight = r.length("height", page.paperHeight);
    page.orientation = r.choice("orientation", kOrientations, page.orientation);
    if (r.value("margins").isDouble()) {
        page.marginLeft = page.marginTop = page.marginRight = page.marginBottom = r.length("margins", 0.0);
    } else if (r.has("margins")) {
        const ObjectReader m(r.value("margins"), r.path("margins"), r.scale(), {"left", "top", "right", "bottom"});
        page.marginLeft = m.length("left", page.marginLeft);
        page.marginTop = m.length("top", page.marginTop);
        page.marginRight = m.length("right", page.marginRight);
        page.marginBottom = m.length("bottom", page.marginBottom);
    }
    return page;
}

// --- writing ---------------------------------------------------------------------------------

QJsonObject writeFont(const FontSpec& font)
{
    const FontSpec plain;
    QJsonObject o;
    if (font.family != plain.family)
        o[QStringLiteral("family")] = font.family;
    if (font.size != plain.size)
        o[QStringLiteral("size")] = font.size;
    if (font.bold)
        o[QStringLiteral("bold")] = true;
    if (font.italic)
        o[QStringLiteral("italic")] = true;
    if (font.underline)
        o[QStringLiteral("underline")] = true;
    return o;
}

QJsonObject writeCalculation(const Calculation& c)
{
    QJsonObject o;
    o[QStringLiteral("function")] = QLatin1String(nameOf(kFunctions, c.function));
    if (!c.field.isEmpty())
        o[QStringLiteral("field")] = c.field;
    o[QStringLiteral("scope")] = QLatin1String(nameOf(kScopes, c.scope));
    if (!c.group.isEmpty())
        o[QStringLiteral("group")] = c.group;
    if (c.whole)
        o[QStringLiteral("whole")] = true;
    if (!c.percentOf.isEmpty())
        o[QStringLiteral("percentOf")] = QJsonArray::fromStringList(c.percentOf);
    return o;
}

QJsonObject writeItem(const Item& item)
{
    const Item plain;
    QJsonObject o;
    o[QStringLiteral("type")] = QLatin1String(nameOf(kKinds, item.kind));
    auto text = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            o[QLatin1String(key)] = value;
    };
    text("name", item.name);
    o[QStringLiteral("left")] = item.left;
    o[QStringLiteral("top")] = item.top;
    o[QStringLiteral("width")] = item.width;
    o[QStringLiteral("height")] = item.height;
    text("text", item.text);
    text("field", item.field);
    if (item.kind == Item::Kind::System)
        o[QStringLiteral("system")] = QLatin1String(nameOf(kSystemValues, item.system));
    if (item.kind == Item::Kind::Computed)
        o[QStringLiteral("calculation")] = writeCalculation(item.calculation);
    text("format", item.format);
    if (item.blankWhenZero)
        o[QStringLiteral("blankWhenZero")] = true;
    if (item.alignment != plain.alignment)
        o[QStringLiteral("alignment")] = QLatin1String(nameOf(kAlignments, item.alignment));
    if (item.wordWrap)
        o[QStringLiteral("wordWrap")] = true;
    const QJsonObject font = writeFont(item.font);
    if (!font.isEmpty())
        o[QStringLiteral("font")] = font;
    if (item.color != plain.color)
        o[QStringLiteral("color")] = item.color.name(item.color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    if (item.fill.isValid())
        o[QStringLiteral("fill")] = item.fill.name(item.fill.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
    if (item.lineWidth != plain.lineWidth)
        o[QStringLiteral("lineWidth")] = item.lineWidth;
    if (!item.visible)
        o[QStringLiteral("visible")] = false;
    return o;
}

QJsonObject writeBand(const Band& band)
{
    QJsonObject o;
    o[QStringLiteral("height")] = band.height;
    if (!band.visible)
        o[QStringLiteral("visible")] = false;
    if (!band.printOnLastPage)
        o[QStringLiteral("printOnLastPage")] = false;
    QJsonArray items;
    for (const Item& item : band.items)
        items.append(writeItem(item));
    if (!items.isEmpty())
        o[QStringLiteral("items")] = items;
    return o;
}

QJsonObject writePage(const PageSetup& page)
{
    QJsonObject o;
    o[QStringLiteral("width")] = page.paperWidth;
    o[QStringLiteral("height")] = page.paperHeight;
    o[QStringLiteral("orientation")] = QLatin1String(nameOf(kOrientations, page.orientation));
    if (page.marginLeft == page.marginTop && page.marginLeft == page.marginRight && page.marginLeft == page.marginBottom) {
        o[QStringLiteral("margins")] = page.marginLeft;
    } else {
        o[QStringLiteral("margins")] = QJsonObject{{QStringLiteral("left"), page.marginLeft},
                                                   {QStringLiteral("top"), page.marginTop},
                                                   {QStringLiteral("right"), page.marginRight},
                                                   {QStringLiteral("bottom"), page.marginBottom}};
    }
    return o;
}

}  // namespace

ReportDefinition definitionFromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(parseError.offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
        throw Error(QStringLiteral("JSON no válido en la línea %1, columna %2: %3").arg(line).arg(column).arg(parseError.errorString()));
    }
    const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue();
    // The units decide how every length is read, so they are read before anything else.
    const double scale = root.toObject().value(QStringLiteral("units")) == QStringLiteral("in") ? 25.4 : 1.0;
    const ObjectReader r(root, QString(), scale,
                         {"name", "units", "page", "dataView", "title", "pageHeader", "detail", "pageFooter", "summary", "groups"});
    if (r.has("units") && r.string("units") != QLatin1String("mm") && r.string("units") != QLatin1String("in"))
        ObjectReader::fail(r.path("units"), QStringLiteral("se esperaba uno de: mm, in"));

    ReportDefinition d;
    d.name = r.string("name");
    d.page = readPage(r);
    if (r.has("dataView")) {
        const ObjectReader view(r.value("dataView"), r.path("dataView"), scale, {"name", "sql"});
        d.dataView.name = view.string("name");
        d.dataView.sql = view.string("sql");
    }
    d.title = readBand(r, "title");
    d.pageHeader = readBand(r, "pageHeader");
    d.detail = readBand(r, "detail");
    d.pageFooter = readBand(r, "pageFooter");
    d.summary = readBand(r, "summary");
    const QJsonArray groups = r.array("groups");
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const ObjectReader g(groups[i], indexed(r.path("groups"), i), scale,
                             {"name", "breakField", "keepTogether", "reprintHeader", "header", "footer"});
        Group group;
        group.name = g.string("name");
        group.breakField = g.required("breakField");
        group.keepTogether = g.boolean("keepTogether", false);
        group.reprintHeader = g.boolean("reprintHeader", false);
        group.header = readBand(g, "header");
        group.footer = readBand(g, "footer");
        d.groups.push_back(std::move(group));
    }
    return d;
}

QByteArray definitionToJson(const ReportDefinition& d)
{
    QJsonObject o;
    if (!d.name.isEmpty())
        o[QStringLiteral("name")] = d.name;
    o[QStringLiteral("units")] = QStringLiteral("mm");
    o[QStringLiteral("page")] = writePage(d.page);
    if (!d.dataView.name.isEmpty() || !d.dataView.sql.isEmpty())
        o[QStringLiteral("dataView")] = QJsonObject{{QStringLiteral("name"), d.dataView.name}, {QStringLiteral("sql"), d.dataView.sql}};
    const std::pair<const char*, const Band*> bands[] = {{"title", &d.title},       {"pageHeader", &d.pageHeader},
                                                        {"detail", &d.detail},     {"pageFooter", &d.pageFooter},
                                                        {"summary", &d.summary}};
    for (const auto& [key, band] : bands) {
        if (!band->isEmpty() || !band->visible)
            o[QLatin1String(key)] = writeBand(*band);
    }
    QJsonArray groups;
    for (const Group& group : d.groups) {
        QJsonObject g;
        if (!group.name.isEmpty())
            g[QStringLiteral("name")] = group.name;
        g[QStringLiteral("breakField")] = group.breakField;
        if (group.keepTogether)
            g[QStringLiteral("keepTogether")] = true;
        if (group.reprintHeader)
            g[QStringLiteral("reprintHeader")] = true;
        g[QStringLiteral("header")] = writeBand(group.header);
        g[QStringLiteral("footer")] = writeBand(group.footer);
        groups.append(g);
    }
    if (!groups.isEmpty())
        o[QStringLiteral("groups")] = groups;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

}  // namespace tresvia
