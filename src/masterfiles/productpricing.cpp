#include "masterfiles/productpricing.h"

#include "context/numberformat.h"

#include <algorithm>

namespace tresvia {

double DetailedCost(double packageCost, double unitsPerPackage)
{
    return SafeRatio(unitsPerPackage, packageCost);
}

double PriceFromMargin(double cost, double margin)
{
    margin = std::max(margin, 0.0);
    // The margin is a share of the price: at 100 % or more no price leaves the cost covered, and
    // the formula would give a negative price above 100.
    if (margin >= 100.0)
        return 0.0;
    return cost / ((100.0 - margin) / 100.0);
}

double MarginFromPrice(double cost, double price)
{
    price = std::max(price, cost);
    if (price == 0.0)
        return 0.0;
    return std::max((price - cost) / price * 100.0, 0.0);
}

CompositeTotals SumParts(const std::vector<ProductPart>& parts)
{
    CompositeTotals totals;
    for (const ProductPart& part : parts) {
        const bool perUnit = part.inDetailedUnits && part.unitsPerPackage > 0.0;
        if (!part.isService || !part.costIsPercentage)
            for (int i = 0; i < 3; ++i) {
                const double cost = (!part.isService && perUnit) ? part.costs[i] / part.unitsPerPackage : part.costs[i];
                totals.costs[i] += part.quantity * cost;
            }
        const auto& prices = part.inDetailedUnits ? part.detailedPrices : part.prices;
        for (int i = 0; i < 3; ++i)
            totals.prices[i] += part.quantity * prices[i];
    }
    return totals;
}

QString ProductDeleteRefusal(double stock, double detailedStock, const QString& publication)
{
    const QString refused = QStringLiteral("No se puede eliminar.");
    if (stock != 0.0 || detailedStock != 0.0) {
        QString text = QStringLiteral("Producto tiene existencia: \r\r");
        if (stock > 0.0)
            text += QStringLiteral("Existencia actual: ") + FormatCompact(stock) + QLatin1Char('\r');
        if (detailedStock > 0.0)
            text += QStringLiteral("Existencia unidades: ") + FormatCompact(detailedStock) + QLatin1Char('\r');
        return text + QLatin1Char('\r') + refused;
    }
    if (!publication.trimmed().isEmpty())
        return QStringLiteral("Producto publicado o asociado.\r") + refused;
    return {};
}

namespace {

// The condition with the digit after every column name "Descrip" (in any case), in parentheses.
// Only the SQL is changed: a pattern that holds the word keeps it, quoted as it was.
QString WithDescriptionNumber(const QString& condition, QChar digit)
{
    const QString marker = QStringLiteral("DESCRIP ");
    QString result;
    bool quoted = false;
    for (qsizetype at = 0; at < condition.size(); ++at) {
        const QChar c = condition.at(at);
        if (c == QLatin1Char('\''))
            quoted = !quoted;  // a doubled quote inside a literal toggles twice
        if (!quoted && QStringView(condition).mid(at).startsWith(marker, Qt::CaseInsensitive)) {
            result += condition.mid(at, marker.size() - 1) + digit;
            at += marker.size() - 2;
            continue;
        }
        result += c;
    }
    return QLatin1Char('(') + result + QLatin1Char(')');
}

}  // namespace

QString WidenDescriptionSearch(const QString& condition, const QString& searchField)
{
    const qsizetype quote = condition.indexOf(QLatin1Char('\''));
    const bool contains = quote >= 0 && quote + 1 < condition.size() && condition.at(quote + 1) == QLatin1Char('%');
    if (searchField.compare(QStringLiteral("Descrip"), Qt::CaseInsensitive) != 0 || !contains)
        return condition;
    return QLatin1Char('(') + condition + QStringLiteral(" OR ") + WithDescriptionNumber(condition, QLatin1Char('2')) +
           QStringLiteral(" OR ") + WithDescriptionNumber(condition, QLatin1Char('3')) + QLatin1Char(')');
}

}  // namespace tresvia
