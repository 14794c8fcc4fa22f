// The statements of the inventory detail that the product lookup and the stock detail window
// show: serials, lots, parts, consignments and the serials of a consignment. Codes go in as
// quoted literals.
#pragma once

#include <QString>

namespace tresvia {

// A warehouse narrows the serials to it and orders them by number within it.
QString SerialsStatement(const QString& product, const QString& warehouse = {});
// Without a warehouse the lots of every warehouse by price; with one, by lot number and price.
QString LotsStatement(const QString& product, const QString& warehouse = {});
QString PartsStatement(const QString& product);

enum class ConsignmentSide {
    ToClients,       // 'C': consigned to clients
    FromSuppliers,   // 'J': received in consignment from suppliers
};
// The consignment rows of a product that still hold a quantity; `narrowing` (" AND ...") is
// appended as it stands.
QString ConsignmentStatement(ConsignmentSide side, const QString& product, const QString& narrowing = {});
// The narrowing of the stock detail window: one warehouse, one consignment row.
QString ConsignmentRowNarrowing(const QString& warehouse, int uniqueNumber);
QString ConsignmentSerialsStatement(int consignmentRow);

// The product's prices with their taxes (PTX1 to PTX3, per detailed unit PTXU1 to PTXU3).
QString PricesWithTaxesStatement(const QString& product);

}  // namespace tresvia
