#include "lookups/lookupgrid.h"

#include "data/connection.h"
#include "data/field.h"
#include "data/query.h"
#include "data/resultrows.h"
#include "support/qstringprinting.h"
#include "support/scopedlocale.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tresvia;

namespace {

TEST(GridCellText, WritesEachKindOfColumn)
{
    const test::ScopedLocale locale(test::pointLocale());
    struct Case {
        ColumnKind kind;
        QVariant value;
        const char* text;
    };
    const Case cases[] = {
        {ColumnKind::Text, QStringLiteral("  Zona Centro  "), "Zona Centro"},
        {ColumnKind::Number, 1234.5, "1234.5"},
        {ColumnKind::Number, 3.0, "3"},
        {ColumnKind::Amount, 1234.5, "1,234.50"},
        {ColumnKind::FirstWord, QStringLiteral("Ferretería El Águila"), "Ferretería"},
        {ColumnKind::Date, QVariant::fromValue(ErpDateTime::fromDate(QDate(2024, 3, 31))), "31/03/2024"},
        {ColumnKind::Amount, QVariant(), ""},
    };
    for (const Case& c : cases) {
        const Field field(QStringLiteral("F"), c.value);
        EXPECT_EQ(GridCellText(c.kind, field), QString::fromUtf8(c.text)) << c.text;
    }
}

// A form tears its widgets down after its own members: the grid is hidden, and asked for its
// rows, when the query it shows is already gone.
TEST(QueryGrid, ShowsNoRowsOnceItsQueryIsGone)
{
    Connection connection;  // never opened: the rows are given
    auto zones = std::make_unique<Query>(connection);
    ResultRows stored({{QStringLiteral("CodZona"), ResultRows::Kind::Text}});
    stored.appendText(u"Z01", 3);
    zones->openOver(std::move(stored));

    QueryGrid grid(*zones);
    grid.setColumns({{QStringLiteral("CodZona"), QStringLiteral("Código")}});
    grid.show();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), QStringLiteral("Z01"));

    zones.reset();
    grid.hide();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_FALSE(grid.model()->index(0, 0).data().isValid());
}

}  // namespace
