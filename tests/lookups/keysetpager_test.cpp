#include "lookups/keysetpager.h"

#include "context/fieldreads.h"
#include "data/sqlliterals.h"
#include "lookups/searchcondition.h"
#include "platform/error.h"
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
              QStringLiteral("SELECT TOP 12  *  FROM SAZONA SZ WITH (NOLOCK)  WHERE x  ORDER BY SZ.Descrip, SZ.CodZona"));
}

// The conditions compare the order column and the key one by one, from the values as stored;
// a NULL anchor is written out, NULL sorting first.
TEST_F(KeySetPagerTest, PageConditionsAreKeyRangesFromTheRowsShown)
{
    db.execute("UPDATE SAZONA SET Clase = NULL WHERE CodZona <= 'Z26'\n"
               "UPDATE SAZONA SET Clase = 'C''1 ' WHERE CodZona > 'Z26'");
    struct Case {
        const char* order;
        const char* nextCondition;      // after the first page
        const char* previousCondition;  // back to the first page, from the second
    };
    const Case cases[] = {
        {"CodZona", "(CodZona >'Z13') ", "('Z01'<=CodZona) And (CodZona<'Z15') "},
        {"Descrip", "(Descrip > 'ZONA 07' OR (Descrip = 'ZONA 07' AND CodZona > 'Z27')) ",
         "(Descrip > 'ZONA 01' OR (Descrip = 'ZONA 01' AND CodZona >= 'Z39')) And "
         "(Descrip IS NULL OR Descrip < 'ZONA 08' OR (Descrip = 'ZONA 08' AND CodZona < 'Z25')) "},
        {"Clase", "(Clase IS NOT NULL OR CodZona > 'Z13') ", "(Clase IS NOT NULL OR CodZona >= 'Z01') And (Clase IS NULL AND CodZona < 'Z15') "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        pager.setSortOrder(QString::fromUtf8(c.order));
        pager.search({});
        EXPECT_EQ(pager.nextPageCondition(), QString::fromUtf8(c.nextCondition));
        ASSERT_TRUE(pager.nextPage());
        EXPECT_EQ(pager.page().sql(), QStringLiteral("SET DATEFORMAT YMD \rSELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)   WHERE (ACTIVO=1) AND ")
                                          + QString::fromUtf8(c.nextCondition) + QStringLiteral(" ORDER BY ") + pager.orderBy());
        EXPECT_EQ(pager.previousPageCondition(0), QString::fromUtf8(c.previousCondition));
    }
    // Past the NULLs the anchor is the stored text, its quote doubled and its blank kept.
    pager.setSortOrder(QStringLiteral("Clase"));
    pager.search({});
    ASSERT_TRUE(pager.nextPage());
    EXPECT_EQ(pager.nextPageCondition(), QStringLiteral("(Clase > 'C''1 ' OR (Clase = 'C''1 ' AND CodZona > 'Z27')) "));
}

TEST_F(KeySetPagerTest, ForwardThreeAndBackTwoReturnsTheSameRowsInEveryOrder)
{
    const QString orders[] = {QStringLiteral("CodZona"), QStringLiteral("Descrip"), QStringLiteral("Clase")};
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        pager.setSortOrder(order);
        pager.search({});
        const QStringList expected = allKeysInOrder(order == QLatin1String("CodZona") ? order : order + QLatin1String(", CodZona"));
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

// Newest first and the like: every order backwards, NULLs last as the server sorts them, each
// row reached once going forward and each page found again going back.
TEST_F(KeySetPagerTest, DescendingOrdersPageForwardAndBackOverEveryRowOnce)
{
    // 18 active rows without a class: the second page ends among them, the third holds only them.
    db.execute("UPDATE SAZONA SET Clase = NULL WHERE CodZona <= 'Z20'");
    pager.settings().descending = true;
    struct Case {
        const char* order;
        const char* serverOrder;
    };
    const Case cases[] = {{"CodZona", "CodZona DESC"}, {"Descrip", "Descrip DESC, CodZona DESC"}, {"Clase", "Clase DESC, CodZona DESC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        pager.setSortOrder(QString::fromUtf8(c.order));
        EXPECT_EQ(pager.orderBy(), QString::fromUtf8(c.serverOrder));
        pager.search({});
        const QStringList expected = allKeysInOrder(QString::fromUtf8(c.serverOrder));
        ASSERT_EQ(expected.size(), 35);
        QStringList pages[3];
        pages[0] = pageKeys();
        ASSERT_TRUE(pager.nextPage());
        pages[1] = pageKeys();
        ASSERT_TRUE(pager.nextPage());
        pages[2] = pageKeys();
        EXPECT_FALSE(pager.nextPage());
        EXPECT_EQ(pages[0] + pages[1] + pages[2], expected);
        pager.previousPage();
        EXPECT_EQ(pageKeys(), pages[1]);
        pager.previousPage();
        EXPECT_EQ(pageKeys(), pages[0]);
        EXPECT_FALSE(pager.canGoBack());
    }
    // The conditions: "<" toward the end, NULLs after every value, a NULL anchor before the
    // other NULLs of a lower key.
    pager.setSortOrder(QStringLiteral("CodZona"));
    pager.search({});
    EXPECT_EQ(pager.nextPageCondition(), QStringLiteral("(CodZona <'Z27') "));
    ASSERT_TRUE(pager.nextPage());
    EXPECT_EQ(pager.previousPageCondition(0), QStringLiteral("('Z40'>=CodZona) And (CodZona>'Z26') "));
    pager.setSortOrder(QStringLiteral("Clase"));
    pager.search({});
    ASSERT_TRUE(pager.nextPage());
    EXPECT_EQ(pager.nextPageCondition(), QStringLiteral("(Clase IS NULL AND CodZona < 'Z13') "));
    ASSERT_TRUE(pager.nextPage());
    EXPECT_EQ(pager.previousPageCondition(1),
              QStringLiteral("(Clase IS NULL OR Clase < 'C0' OR (Clase = 'C0' AND CodZona <= 'Z36')) And (Clase IS NOT NULL OR "
                             "CodZona > 'Z12') "));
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
    EXPECT_EQ(pager.orderBy(), QStringLiteral("Descrip, CodZona"));
}

// Rows that a page edge used to lose when the order was the text of the column followed by the
// key: each case puts them on the edges of 12-row pages. One table holds a column of each kind.
class PagingReachTest : public test::ConnectedDatabaseTest {
protected:
    struct Row {
        QString code;
        QString value;  // as SQL: a literal or NULL
    };
    using Rows = std::vector<Row>;

    // count rows coded prefix01, prefix02... all with the same value.
    static Rows repeated(const char* prefix, int count, const QString& value)
    {
        Rows rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0')), value});
        return rows;
    }
    static Rows joined(std::initializer_list<Rows> parts)
    {
        Rows rows;
        for (const Rows& part : parts)
            rows.insert(rows.end(), part.begin(), part.end());
        return rows;
    }

    void SetUp() override
    {
        ConnectedDatabaseTest::SetUp();
        db.execute("CREATE TABLE PAGED (Code VARCHAR(10) NOT NULL, Descrip VARCHAR(40) NULL, Fixed CHAR(10) NULL, "
                   "Amount DECIMAL(28,4) NULL, Ratio FLOAT NULL, Stamp DATETIME NULL, CONSTRAINT PK_PAGED PRIMARY KEY (Code))");
        pager.settings().tableName = QStringLiteral("PAGED");
        pager.settings().keyField = QStringLiteral("Code");
    }

    void fill(const QString& column, const Rows& rows)
    {
        QStringList values;
        for (const Row& row : rows)
            values << QStringLiteral("(%1, %2)").arg(SqlLiteral(TypedValue::text(row.code)), row.value);
        db.execute(QStringLiteral("DELETE FROM PAGED INSERT INTO PAGED (Code, %1) VALUES %2").arg(column, values.join(QLatin1Char(','))).toStdString());
    }

    QStringList pageKeys()
    {
        QStringList keys;
        Query& rows = pager.page();
        for (rows.first(); !rows.eof(); rows.next())
            keys << rows.field(QStringLiteral("Code")).asString();
        rows.first();
        return keys;
    }

    QStringList serverOrder(const QString& column)
    {
        Query rows(fmDataM().SrvConnection);
        rows.setSql(QStringLiteral("SELECT Code FROM PAGED ORDER BY %1, Code").arg(column));
        rows.open();
        QStringList keys;
        for (; !rows.eof(); rows.next())
            keys << rows.field(QStringLiteral("Code")).asString();
        return keys;
    }

    // Pages forward to the end, then back to the start: every row once, in the server's
    // order, and each page found again as it was.
    void reachesEveryRowOnce(const QString& column, const Rows& rows)
    {
        fill(column, rows);
        pager.setSortOrder(column);
        pager.search({});
        std::vector<QStringList> pages{pageKeys()};
        while (pages.size() <= rows.size() && pager.nextPage())
            pages.push_back(pageKeys());
        QStringList reached;
        for (const QStringList& page : pages)
            reached += page;
        EXPECT_EQ(reached.size(), static_cast<qsizetype>(rows.size()));
        EXPECT_EQ(reached, serverOrder(column));

        for (std::size_t page = pages.size() - 1; page-- > 0;) {
            ASSERT_TRUE(pager.canGoBack()) << "page " << page;
            pager.previousPage();
            EXPECT_EQ(pageKeys(), pages[page]) << "page " << page;
        }
        EXPECT_FALSE(pager.canGoBack());
    }

    KeySetPager pager{fmDataM().SrvConnection};
};

TEST_F(PagingReachTest, ForwardAndBackReachEveryRowOnceWhateverTheSortColumnHolds)
{
    const auto text = [](const char* value) { return QStringLiteral("'%1'").arg(QString::fromUtf8(value)); };
    const QString null = QStringLiteral("NULL");
    struct Case {
        const char* name;
        const char* column;
        Rows rows;
    };
    const Case cases[] = {
        // 13 NULLs: the first edge falls inside them, the second among the values.
        {"NULLs first", "Descrip", joined({repeated("N", 13, null), repeated("V", 14, text("VALOR"))})},
        {"trailing blanks", "Descrip",
         joined({repeated("A", 5, text("ALFA")), repeated("B", 7, text("BETA ")), repeated("C", 7, text("BETA")),
                 repeated("D", 8, text("BETA  "))})},
        {"leading blanks", "Descrip", joined({repeated("A", 13, text(" ALFA")), repeated("B", 12, text("ALFA"))})},
        // 'AB' + 'C1' and 'ABC' + '1' make the same text, on either side of the first edge.
        {"colliding concatenations", "Descrip",
         joined({repeated("K", 11, text("AA")), Rows{{"C1", text("AB")}, {"1", text("ABC")}}, repeated("Z", 12, text("ABD"))})},
        {"quotes", "Descrip", joined({repeated("O'", 13, text("O''HARA")), repeated("Q", 13, text("O''HARA 2"))})},
        // Keys of two lengths under one value, across two edges.
        {"duplicates across edges", "Descrip",
         joined({repeated("K", 20, text("IGUAL")), repeated("KK", 10, text("IGUAL")), repeated("M", 2, text("MAS"))})},
        {"padded char column", "Fixed",
         joined({repeated("K", 11, text("AA")), Rows{{"C1", text("AB")}, {"1", text("ABC")}}, repeated("N", 3, null),
                 repeated("Z", 12, text("ABD"))})},
        {"decimal numbers", "Amount",
         joined({repeated("N", 2, null), repeated("A", 12, QStringLiteral("0.3333")), repeated("B", 12, QStringLiteral("-12.5")),
                 repeated("C", 3, QStringLiteral("1000000"))})},
        // The sum and 0.3 differ only past the fifteenth digit.
        {"floating-point numbers", "Ratio",
         joined({repeated("A", 12, QStringLiteral("CAST(0.1 AS FLOAT) + CAST(0.2 AS FLOAT)")), repeated("B", 13, QStringLiteral("0.3"))})},
        {"date-times", "Stamp",
         joined({repeated("A", 12, text("2024-02-29 13:45:30.997")), repeated("N", 1, null),
                 repeated("B", 13, text("2024-02-29 13:45:31.000"))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            reachesEveryRowOnce(QString::fromUtf8(c.column), c.rows);
        } catch (const Error& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

}  // namespace
