#include "lookups/lookupgrid.h"

#include "data/field.h"
#include "support/qstringprinting.h"
#include "support/scopedlocale.h"

#include <gtest/gtest.h>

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
        const Field field(QStringLiteral("F"), &c.value);
        EXPECT_EQ(GridCellText(c.kind, field), QString::fromUtf8(c.text)) << c.text;
    }
}

}  // namespace
