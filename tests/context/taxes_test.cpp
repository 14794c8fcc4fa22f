/*
 * Checks AddTaxes against the tax rows that a condition selects from SATAXPRD. Each price in the
 * span gains its percentage and fixed taxes in place, rounded to cents. A percentage always
 * applies to the price itself. A fixed amount is divided by the divisor only when perUnit is set
 * and the divisor is not 0.
 */
#include "context/taxes.h"

#include "support/connecteddatabase.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tresvia;

namespace {

using TaxesTest = test::ConnectedDatabaseTest;

}  // namespace

// Product P004 carries IVA at 16 % and ILA as a fixed 1.20.
TEST_F(TaxesTest, PercentagesApplyToEachPriceAndFixedAmountsPerUnit) {
    struct Case {
        double divisor;
        bool perUnit;
        std::vector<double> expected;
    };
    // Example: with divisor 6 and perUnit, 100 gains 16 plus 1.20 / 6 = 0.20, giving 116.2.
    // Without perUnit, or with divisor 0, the whole 1.20 is added, giving 117.2. 10.05 gains
    // 1.608, rounded to 1.61.
    for (const Case& c : std::vector<Case>{{6, true, {116.2, 11.86}},
                                           {6, false, {117.2, 12.86}},
                                           {0, true, {117.2, 12.86}}}) {
        // The prices are made fresh for each case because AddTaxes changes them in place.
        std::vector<double> prices = {100, 10.05};
        AddTaxes(QStringLiteral("SATAXPRD"), QStringLiteral("CodProd = 'P004'"), prices, c.divisor, c.perUnit);
        ASSERT_EQ(prices.size(), c.expected.size());
        for (std::size_t k = 0; k < prices.size(); ++k)
            EXPECT_DOUBLE_EQ(prices[k], c.expected[k]) << "divisor " << c.divisor << " price " << k;
    }
}

// A tax that comes to a half cent rounds it up, as the customer's receipt does.
TEST_F(TaxesTest, AHalfCentOfTaxRoundsUp) {
    db.execute("INSERT INTO SATAXPRD (CodProd, CodTaxs, Monto, EsPorct) VALUES ('P900', 'IVA', 10, 1)");
    std::vector<double> prices = {10.05, 4.35, -10.05};
    AddTaxes(QStringLiteral("SATAXPRD"), QStringLiteral("CodProd = 'P900'"), prices, 1, false);
    // 10 % of 10.05 is 1.005, which rounds to 1.01, and 0.435 rounds to 0.44. The negative price
    // gets -1.01, so halves round away from zero.
    EXPECT_EQ(prices, (std::vector<double>{10.05 + 1.01, 4.35 + 0.44, -10.05 - 1.01}));
}

TEST_F(TaxesTest, NoRowsOrNoPricesChangeNothing) {
    std::vector<double> prices = {100};
    AddTaxes(QStringLiteral("SATAXPRD"), QStringLiteral("CodProd = 'NONE'"), prices, 1, false);
    EXPECT_DOUBLE_EQ(prices[0], 100);
    // An empty span with matching rows must simply return.
    AddTaxes(QStringLiteral("SATAXPRD"), QStringLiteral("CodProd = 'P004'"), std::span<double>(), 1, false);
}
