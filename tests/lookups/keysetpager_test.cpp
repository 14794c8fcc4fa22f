#include "lookups/keysetpager.h"

#include "context/fieldreads.h"
#include "lookups/searchcondition.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

struct PatternCase {
    const char* pattern;
    const char* condition;
};

TEST(BuildSearchCondition, TurnsPatternsIntoLikeConditions)
{
    const PatternCase cases[] = {
        {"AB", "CodZona LIKE 'AB%'"},
        {"*AB", "CodZona LIKE '%AB%'"},
        {"A*B", "CodZona LIKE 'A%' AND CodZona LIKE '%B%'"},
        {"?", "CodZona LIKE '_%'"},
        {"A?C*D*", "CodZona LIKE 'A_C%' AND CodZona LIKE '%D%'"},
        {"O'H", "CodZona LIKE 'O''H%'"},
        {"*", ""},
        {"**", ""},
        {"", ""},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(BuildSearchCondition(QStringLiteral("CodZona"), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.condition))
            << c.pattern;
}

// The zones replaced by 40 rows: Z01 to Z40, of which every seventh is inactive. Descriptions
// run against the codes and repeat in pairs, so the description order differs from the key
// order and needs the key to break ties; the classes cycle through three values.
class KeySetPagerTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        ConnectedDatabaseTest::SetUp();
        std::string batch = "DELETE FROM SAZONA\n";
        for (int i = 1; i <= 40; ++i) {
            char row[200];
            std::snprintf(row, sizeof row, "INSERT INTO SAZONA (CodZona, Descrip, Clase, Activo) VALUES ('Z%02d', 'ZONA %02d', 'C%d', %d)\n",
                          i, (41 - i + 1) / 2, i % 3, i % 7 == 0 ? 0 : 1);
            batch += row;
        }
        db.execute(batch);
        pager.settings().tableName = QStringLiteral("SAZONA");
        pager.settings().keyField = QStringLiteral("CodZona");
        pager.settings().activeFilter = QStringLiteral("(ACTIVO=1)");
        pager.setSortOrder(QStringLiteral("CodZona"));
    }

    // The keys of the page shown, in order.
    QStringList pageKeys()
    {
        QStringList keys;
        Query& rows = pager.page();
        for (rows.first(); !rows.eof(); rows.next())
            keys << FieldText(rows, QStringLiteral("CodZona"));
        rows.first();
        return keys;
    }

    // Every active key in the order the pager uses, as the server sorts them.
    QStringList allKeysInOrder(const QString& orderBy)
    {
        Query rows(fmDataM().SrvConnection);
        rows.setSql(QStringLiteral("SELECT CodZona FROM SAZONA WHERE Activo=1 ORDER BY ") + orderBy);
        rows.open();
        QStringList keys;
        for (; !rows.eof(); rows.next())
            keys << FieldText(rows, QStringLiteral("CodZona"));
        return keys;
    }

    KeySetPager pager{fmDataM().SrvConnection};
};

TEST_F(KeySetPagerTest, FirstPageStatementCarriesTheFiltersInTheirPlaces)
{
    pager.search({});
    EXPECT_EQ(pager.page().sql(), QStringLiteral("SET DATEFORMAT YMD \rSELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)   WHERE (ACTIVO=1) ORDER BY CodZona"));

    pager.settings().baseFilter = QStringLiteral("(Clase='C1')");
    pager.search(QStringLiteral("z1"));
    EXPECT_EQ(pager.listWhere(), QStringLiteral("WHERE (Clase='C1') AND CodZona LIKE 'Z1%'  AND (ACTIVO=1)"));
    EXPECT_EQ(pageKeys(), QStringList({"Z10", "Z13", "Z16", "Z19"}));

    // Without an active filter the clause ends after the search condition.
    pager.settings().activeFilter.clear();
    pager.search(QStringLiteral("z1"));
    EXPECT_EQ(pager.listWhere(), QStringLiteral("WHERE (Clase='C1') AND CodZona LIKE 'Z1%' "));

    // An aliased view: the prefix goes before the ORDER BY columns, a hint already given stays.
    pager.settings().tableName = QStringLiteral("SAZONA SZ WITH (NOLOCK) ");
    pager.settings().columnPrefix = QStringLiteral("SZ.");
    pager.setSortOrder(QStringLiteral("Descrip"));
    EXPECT_EQ(pager.pageStatement(QStringLiteral("WHERE x ")),
              QStringLiteral("SELECT TOP 12  *  FROM SAZONA SZ WITH (NOLOCK)  WHERE x  ORDER BY SZ.Descrip+SZ.CodZona"));
}

TEST_F(KeySetPagerTest, PageConditionsAreKeyRangesFromTheRowsShown)
{
    pager.setSortOrder(QStringLiteral("Descrip"));
    pager.search({});
    EXPECT_EQ(pager.nextPageCondition(), QStringLiteral("(Descrip+CodZona >'ZONA 07Z27') "));
    ASSERT_TRUE(pager.nextPage());
    EXPECT_EQ(pager.page().sql(),
              QStringLiteral("SET DATEFORMAT YMD \rSELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)   WHERE (ACTIVO=1) AND "
                             "(Descrip+CodZona >'ZONA 07Z27')  ORDER BY Descrip+CodZona"));
    EXPECT_EQ(pager.previousPageCondition(0), QStringLiteral("('ZONA 01Z39'<=Descrip+CodZona) And (Descrip+CodZona<'ZONA 08Z25') "));
}

TEST_F(KeySetPagerTest, ForwardThreeAndBackTwoReturnsTheSameRowsInEveryOrder)
{
    const QString orders[] = {QStringLiteral("CodZona"), QStringLiteral("Descrip"), QStringLiteral("Clase")};
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        pager.setSortOrder(order);
        pager.search({});
        const QStringList expected = allKeysInOrder(order == QLatin1String("CodZona") ? order : order + QLatin1String("+CodZona"));
        ASSERT_EQ(expected.size(), 35);

        QStringList pages[3];
        pages[0] = pageKeys();
        EXPECT_FALSE(pager.canGoBack());
        ASSERT_TRUE(pager.nextPage());
        pages[1] = pageKeys();
        ASSERT_TRUE(pager.nextPage());
        pages[2] = pageKeys();
        EXPECT_FALSE(pager.canGoForward()) << "the third page holds the last 11 rows";
        EXPECT_FALSE(pager.nextPage());
        EXPECT_EQ(pager.pageIndex(), 2);
        EXPECT_EQ(pages[0] + pages[1] + pages[2], expected);

        pager.previousPage();
        EXPECT_EQ(pageKeys(), pages[1]);
        EXPECT_TRUE(pager.canGoBack());
        EXPECT_TRUE(pager.canGoForward());
        pager.previousPage();
        EXPECT_EQ(pageKeys(), pages[0]);
        EXPECT_EQ(pager.pageIndex(), 0);
        EXPECT_FALSE(pager.canGoBack());
    }
}

TEST_F(KeySetPagerTest, AnExactlyFullPageFindsAnEmptyNextPageAndKeepsItsRows)
{
    db.execute("DELETE FROM SAZONA WHERE CodZona > 'Z13'");  // Z07 inactive: 12 active rows
    pager.search({});
    const QStringList first = pageKeys();
    ASSERT_EQ(first.size(), 12);
    EXPECT_TRUE(pager.canGoForward());
    const QString shown = pager.page().sql();

    EXPECT_FALSE(pager.nextPage());
    EXPECT_EQ(pageKeys(), first);
    EXPECT_EQ(pager.page().sql(), shown);
    EXPECT_EQ(pager.pageIndex(), 0);
    EXPECT_EQ(pager.lastPageIndex(), 1);
    EXPECT_FALSE(pager.canGoForward());

    // A new search forgets what it knew of the pages.
    pager.search({});
    EXPECT_EQ(pager.lastPageIndex(), 0);
    EXPECT_TRUE(pager.canGoForward());
}

TEST_F(KeySetPagerTest, APageFoundEmptyIsNotAskedForAgainAfterGoingBack)
{
    db.execute("DELETE FROM SAZONA WHERE CodZona > 'Z27'");  // Z07, Z14, Z21 inactive: 24 rows
    pager.search({});
    ASSERT_TRUE(pager.nextPage());
    EXPECT_FALSE(pager.nextPage());
    pager.previousPage();
    EXPECT_TRUE(pager.canGoForward());
    ASSERT_TRUE(pager.nextPage());
    EXPECT_FALSE(pager.canGoForward()) << "the page after this one is known to be empty";
}

TEST_F(KeySetPagerTest, PatternsMatchTheSearchColumnOfEachOrder)
{
    struct Case {
        const char* order;
        const char* pattern;
        QStringList keys;
    };
    const Case cases[] = {
        {"CodZona", "z3", {"Z30", "Z31", "Z32", "Z33", "Z34", "Z36", "Z37", "Z38", "Z39"}},
        {"CodZona", "*9", {"Z09", "Z19", "Z29", "Z39"}},
        {"CodZona", "z*5", {"Z05", "Z15", "Z25"}},
        {"CodZona", "??4", {"Z04", "Z24", "Z34"}},
        {"Descrip", "zona 0?", {"Z39", "Z40", "Z37", "Z38", "Z36", "Z33", "Z34", "Z31", "Z32", "Z29", "Z30", "Z27"}},
        {"Descrip", "*a 20", {"Z01", "Z02"}},
        {"Clase", "c0", {"Z03", "Z06", "Z09", "Z12", "Z15", "Z18", "Z24", "Z27", "Z30", "Z33", "Z36", "Z39"}},
        {"Clase", "nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " " + c.pattern);
        pager.setSortOrder(QString::fromUtf8(c.order));
        pager.search(QString::fromUtf8(c.pattern));
        EXPECT_EQ(pageKeys(), c.keys);
    }
}

TEST_F(KeySetPagerTest, ASearchColumnOtherThanTheOrderColumnIsMatchedWhileTheOrderStays)
{
    db.execute("UPDATE SAZONA SET Clase = 'ZONA 05' WHERE CodZona = 'Z02'");
    pager.setSortOrder(QStringLiteral("Descrip"), QStringLiteral("Clase"));
    pager.search(QStringLiteral("zona 05"));
    EXPECT_EQ(pageKeys(), QStringList({"Z02"}));
    EXPECT_EQ(pager.orderBy(), QStringLiteral("Descrip+CodZona"));
}

}  // namespace
