/*
 * Tests the JSON form of report definitions. A definition built in code is written, read back and
 * written again, and the two texts must be identical; a few fields are then checked directly as
 * well. Other tests check that lengths given in inches are read in millimetres, and that each
 * parse error names the path of the faulty key, with array indices counted from zero. An Error
 * thrown by definitionFromJson carries that message.
 */
#include "report/definitionjson.h"

#include "platform/error.h"

#include "qtprinters.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// Sets non-default values across the page, four section kinds, a group and several item kinds, so
// the round trip has something to lose in each part.
ReportDefinition sample()
{
    ReportDefinition d;
    d.name = QStringLiteral("Pedido");
    d.page = PageSetup::named(QStringLiteral("Letter"), Orientation::Landscape);
    d.page.marginLeft = 6.35;
    d.dataView = {QStringLiteral("Pedido"), QStringLiteral("SELECT * FROM SAFACT")};
    d.pageHeader.height = 12.0;
    // add returns a reference to the item held in the section, so the changes made through title
    // reach the definition that is serialized.
    Item& title = d.pageHeader.add(Item::label(QStringLiteral("Pedido N° "), 0, 0, 80, 6));
    title.font.size = 12.0;
    title.font.bold = true;
    title.color = QColor(0x33, 0x66, 0x99);
    // The returned reference lets a single property be set in the same statement.
    d.pageHeader.add(Item::systemValue(SystemValue::PageSetDescription, 100, 0, 40, 5)).alignment = Alignment::Right;
    d.pageHeader.add(Item::rectangle(0, 7, 190, 4)).fill = QColor(0xEE, 0xEE, 0xEE);
    Group group;
    group.breakField = QStringLiteral("CodClie");
    group.keepTogether = true;
    group.footer.height = 5.0;
    Calculation share = Calculation::sum(QStringLiteral("Monto"), Calculation::Scope::Group);
    share.whole = true;
    share.percentOf = {QStringLiteral("MontoPV"), QStringLiteral("MontoV")};
    // The last argument is the item's display mask; blankWhenZero is set on the stored item
    // through the returned reference.
    group.footer.add(Item::computed(share, 100, 0, 20, 5, QStringLiteral("0.00 %"))).blankWhenZero = true;
    d.groups.push_back(group);
    d.detail.height = 4.0;
    Item& text = d.detail.add(Item::dataField(QStringLiteral("Descrip"), 0, 0, 60, 4));
    text.wordWrap = true;
    text.name = QStringLiteral("descripcion");
    d.detail.add(Item::line(0, 4, 190, 0)).lineWidth = 0.1;
    d.pageFooter.height = 5.0;
    d.pageFooter.printOnLastPage = false;
    return d;
}

TEST(DefinitionJson, WhatIsWrittenReadsBackTheSame)
{
    const QByteArray json = definitionToJson(sample());
    const ReportDefinition read = definitionFromJson(json);
    // The texts are compared rather than the structures, so any field lost or changed in either
    // direction alters the second text.
    EXPECT_EQ(definitionToJson(read), json);
    // A few values checked on their own, in case both directions dropped the same thing.
    EXPECT_EQ(read.dataView.sql, QStringLiteral("SELECT * FROM SAFACT"));
    EXPECT_EQ(read.page.orientation, Orientation::Landscape);
    // EXPECT_DOUBLE_EQ accepts the few units of rounding a decimal value like 6.35 can pick up in
    // text form.
    EXPECT_DOUBLE_EQ(read.page.marginLeft, 6.35);
    EXPECT_FALSE(read.pageFooter.printOnLastPage);
    EXPECT_TRUE(read.groups.at(0).keepTogether);
    EXPECT_EQ(read.groups[0].footer.items.at(0).calculation.percentOf, (QStringList{QStringLiteral("MontoPV"), QStringLiteral("MontoV")}));
    EXPECT_TRUE(read.groups[0].footer.items[0].calculation.whole);
    EXPECT_EQ(read.pageHeader.items.at(0).color, QColor(0x33, 0x66, 0x99));
    EXPECT_TRUE(read.pageHeader.items[0].font.bold);
    EXPECT_TRUE(read.detail.items.at(0).wordWrap);
}

TEST(DefinitionJson, InchesAreReadAsMillimetres)
{
    const ReportDefinition d = definitionFromJson(R"({"units": "in",
        "page": {"width": 15, "height": 8.5, "orientation": "landscape", "margins": 0.25},
        "detail": {"height": 0.17, "items": [{"type": "field", "field": "Total", "left": 3.6875, "width": 0.9167}]}})");
    // 15 inches times 25.4 is 381 mm. The width keeps that value even though the orientation is
    // landscape.
    EXPECT_DOUBLE_EQ(d.page.paperWidth, 381.0);
    // A single margins value sets every side: 0.25 × 25.4 = 6.35, checked here on the bottom
    // margin.
    EXPECT_DOUBLE_EQ(d.page.marginBottom, 6.35);
    // Comparing with the same product instead of a rounded literal means the reader must apply
    // exactly this scale.
    EXPECT_DOUBLE_EQ(d.detail.height, 0.17 * 25.4);
    EXPECT_DOUBLE_EQ(d.detail.items.at(0).left, 3.6875 * 25.4);
}

TEST(DefinitionJson, ErrorsNameThePlaceOfTheFault)
{
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"detail": {"items": [{"type": "label"}, {"type": "field", "format": 2}]}})",
         "detail.items[1].format: se esperaba un texto"},
        {R"({"groups": [{"breakField": "A"}, {"breakField": "B", "header": {"items": [{"type": "box"}]}}]})",
         "groups[1].header.items[0].type: se esperaba uno de: label, field, system, computed, line, rectangle"},
        {R"({"groups": [{"header": {}}]})", "groups[0].breakField: falta"},
        {R"({"detail": {"items": [{"left": 3}]}})", "detail.items[0].type: falta"},
        {R"({"detail": {"heigth": 3}})", "detail.heigth: clave desconocida"},
        {R"({"detail": {"height": "3"}})", "detail.height: se esperaba un número"},
        {R"({"pageFooter": {"printOnLastPage": 0}})", "pageFooter.printOnLastPage: se esperaba true o false"},
        {R"({"page": {"paper": "A3"}})", "page.paper: Tamaño de papel desconocido: A3"},
        {R"({"units": "cm"})", "units: se esperaba uno de: mm, in"},
        {R"({"summary": {"items": [{"type": "computed", "calculation": {"percentOf": ["A", 1]}}]}})",
         "summary.items[0].calculation.percentOf[1]: se esperaba un texto"},
        {R"({"title": {"items": [{"type": "label", "color": "azulado"}]}})",
         "title.items[0].color: se esperaba un color como \"#336699\""},
        {R"([1, 2])", "se esperaba un objeto"},
        {"{\n  \"name\": \"x\",\n  \"detail\": {\"height\": 3,}\n}", "JSON no válido en la línea 3, columna 27: object is missing after a comma"},
    };
    // Each case must throw. ADD_FAILURE records a miss and moves on, so every case is tried.
    for (const Case& c : cases) {
        try {
            definitionFromJson(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.json;
        }
    }
}

}  // namespace
}  // namespace tresvia
