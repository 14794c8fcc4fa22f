/*
 * Keeps the price boxes of the costs and units pages in step as the user moves through them. enter
 * records the box's text and number and may propose a starting value; leave compares against that
 * text and then hands the box to priceExit or priceWithTaxesExit, or reformats a cost, after which
 * margins and prices with taxes are worked out again. Indices 0 to 2 are the package prices and 3
 * to 5 the detailed ones, and cost(i >= 3) picks the matching base. leave relies on enteredText_,
 * so enter must run on the same box first.
 */
#include "masterfiles/productpricerules.h"

#include "context/contextglobals.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "context/taxes.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/productpricing.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

namespace tresvia {

// std::max turns a negative cost into zero before formatting, so -2.5 shows as zero with four
// decimals.
QString CostText(double cost)
{
    // In the locale's marks, as the prices beside it are.
    return QLocale().toString(std::max(cost, 0.0), 'f', 4);
}

QString PriceText(double price)
{
    return FormatQuantity(contextGlobals().company.quantityTwoDecimals, price);
}

ProductPriceRules::ProductPriceRules(Boxes boxes, std::function<QString()> productCode)
    : boxes_(boxes), productCode_(std::move(productCode))
{
}

// For the detailed prices the average is shared by the units per package: an average of 120 with
// 12 units gives 10.
double ProductPriceRules::cost(bool detailed) const
{
    const double average = ReadNumber(boxes_.averageCost->text());
    return detailed ? DetailedCost(average, ReadNumber(boxes_.unitsPerPackage->text())) : average;
}

// A plain search; -1 means the box is not in the array, and callers test >= 0 for membership.
int ProductPriceRules::indexIn(const std::array<QLineEdit*, 6>& boxes, const QLineEdit* box) const
{
    for (int i = 0; i < 6; ++i)
        if (boxes[i] == box)
            return i;
    return -1;
}

// Called after the average cost or the units change, so each margin follows the new base while its
// price stays as typed.
void ProductPriceRules::MarginsFromPrices()
{
    for (int i = 0; i < 6; ++i)
        boxes_.margins[i]->setText(FormatAmount(MarginFromPrice(cost(i >= 3), ReadNumber(boxes_.prices[i]->text()))));
    ShowPricesWithTaxes();
}

void ProductPriceRules::ShowPricesWithTaxes()
{
    // With no code on screen no taxes are added, and each price with taxes shows the bare price;
    // retention taxes are left out by EsReten = 0.
    const QString code = productCode_();
    const QString condition = SqlCondition({QStringLiteral("CodProd"), QStringLiteral("EsReten")}, {TypedValue::text(code), TypedValue::integer(0)});
    for (int kind = 0; kind < 2; ++kind) {
        std::array<double, 3> prices{};
        for (int i = 0; i < 3; ++i)
            prices[i] = ReadNumber(boxes_.prices[kind * 3 + i]->text());
        // kind 0 covers the three package prices and kind 1 the three detailed ones, which
        // AddTaxes is told through its last argument.
        if (!code.isEmpty())
            AddTaxes(QStringLiteral("VW_ADM_TAXINVENT"), condition, prices, ReadNumber(boxes_.unitsPerPackage->text()), kind == 1);
        for (int i = 0; i < 3; ++i)
            boxes_.withTaxes[kind * 3 + i]->setText(FormatAmount(prices[i]));
    }
}

bool ProductPriceRules::enter(QLineEdit* box, double& enterNumber)
{
    // Taken before a starting value is proposed, so that a proposal left as it is still counts.
    enteredText_ = box->text();
    const int price = indexIn(boxes_.prices, box);
    if (price >= 0 && price < 3) {
        // A price below the average cost starts from the cost; an empty one from the first price
        // (the first one from the cost).
        enterNumber = ReadNumber(box->text());
        // The two steps run in this order. With an average of 50 and an empty second price, the
        // first step writes 50 and the second overwrites it with the first price. For the first
        // price itself, the second step copies back the 50 just written. enterNumber keeps the 0
        // typed, not the proposal.
        if (enterNumber < ReadNumber(boxes_.averageCost->text()))
            box->setText(boxes_.averageCost->text());
        if (enterNumber == 0)
            box->setText(boxes_.prices[0]->text());
        return true;
    }
    if (box == boxes_.averageCost || box == boxes_.previousCost) {
        enterNumber = ReadNumber(box->text());
        if (enterNumber == 0)
            box->setText(boxes_.currentCost->text());
        return true;
    }
    // The detailed prices, the margins and the prices with taxes propose nothing; only their
    // number is recorded.
    if (price >= 3 || indexIn(boxes_.margins, box) >= 0 || indexIn(boxes_.withTaxes, box) >= 0) {
        enterNumber = ReadNumber(box->text());
        return true;
    }
    // These two are recognised but leave enterNumber as it was.
    return box == boxes_.currentCost || box == boxes_.unitsPerPackage;
}

bool ProductPriceRules::leave(QLineEdit* box, double enterNumber)
{
    const bool derived = indexIn(boxes_.prices, box) >= 0 || indexIn(boxes_.margins, box) >= 0 || indexIn(boxes_.withTaxes, box) >= 0;
    if (derived && box->text() == enteredText_)
        return true;
    if (const int price = indexIn(boxes_.prices, box); price >= 0) {
        priceExit(price, false);
    } else if (const int margin = indexIn(boxes_.margins, box); margin >= 0) {
        priceExit(margin, true);
    } else if (const int withTaxes = indexIn(boxes_.withTaxes, box); withTaxes >= 0) {
        priceWithTaxesExit(withTaxes, enterNumber);
    } else if (box == boxes_.currentCost || box == boxes_.averageCost || box == boxes_.previousCost) {
        // Only the average cost is a base for the margins, so only a change to it recalculates
        // them.
        box->setText(CostText(ReadNumber(WithImpliedDecimals(box->text(), TypedLength(box)))));
        if (box == boxes_.averageCost)
            MarginsFromPrices();
    } else if (box == boxes_.unitsPerPackage) {
        // The units per package set the detailed cost, so every margin is recalculated.
        box->setText(FormatCompact(ReadNumber(box->text())));
        MarginsFromPrices();
    } else {
        return false;
    }
    return true;
}

void ProductPriceRules::priceExit(int index, bool fromMargin)
{
    // From a margin: a cost of 80 at a margin of 20 gives 80 / 0.8 = 100. The margin is then read
    // back from the rounded price text, so the margin shown matches the price shown.
    const double base = cost(index >= 3);
    QLineEdit* price = boxes_.prices[index];
    if (fromMargin)
        price->setText(PriceText(PriceFromMargin(base, ReadNumber(boxes_.margins[index]->text()))));
    else
        price->setText(PriceText(ReadNumber(price->text())));
    boxes_.margins[index]->setText(FormatAmount(MarginFromPrice(base, ReadNumber(price->text()))));
    ShowPricesWithTaxes();
}

void ProductPriceRules::priceWithTaxesExit(int index, double enterNumber)
{
    QLineEdit* box = boxes_.withTaxes[index];
    const double typed = ReadNumber(box->text());
    // A negative or unchanged value puts back the number the box was entered with.
    if (typed < 0 || typed == enterNumber) {
        box->setText(FormatAmount(enterNumber));
        return;
    }
    // The server function gets the code, the typed price, 0, and 1 for a detailed price. If the
    // query does not open or throws, the typed value stays as the base.
    double base = typed;
    try {
        Query query(fmDataM().SrvConnection);
        if (OpenQuery(query, QStringLiteral("SELECT DBO.FN_ADM_PRICEBASE(") + SqlLiteral(TypedValue::text(productCode_())) +
                                 QLatin1Char(',') + SqlLiteral(TypedValue::number(typed)) + QStringLiteral(",0,") +
                                 QString::number(index >= 3 ? 1 : 0) + QStringLiteral(") AS PRECIOB")))
            base = FieldNumber(query, QStringLiteral("PRECIOB"));
    } catch (const std::exception&) {
        // The typed value stands as the price: the person sees it and may correct it.
    }
    // The price and margin come from the base, and the box keeps the figure the person typed.
    boxes_.prices[index]->setText(PriceText(base));
    boxes_.margins[index]->setText(FormatAmount(MarginFromPrice(cost(index >= 3), base)));
    box->setText(FormatAmount(typed));
}

}  // namespace tresvia
