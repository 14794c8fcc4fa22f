/*
 * Edits a product's lots as rows of SALOTE, keyed by product code and NroUnico. The grid starts
 * with no columns. buildColumns sets them, and which boxes show, from the Product callbacks.
 * statement, filled and save read those callbacks again each time. The page writes only the lot
 * number, the cost, the prices and, for an expiring product, the expiry date. save prepares the
 * statement without running it.
 */
#include "masterfiles/productlotspage.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/numberentry.h"
#include "ui/dateedit.h"

#include <QLabel>
#include <QLineEdit>

namespace tresvia {
namespace {

// Column for the product code, used in the key condition and the saved columns.
const QString kProduct = QStringLiteral("CodProd");

}  // namespace

// No grid columns are given here; they come from buildColumns.
ProductLotsPage::ProductLotsPage(TfmArchiv& form, Product product)
    : RowPage(form, 8, QStringLiteral("&Lotes"), {}, QStringLiteral("NroUnico"), 8), product_(std::move(product))
{
    edNumber = codeBox(NumberTag, 20, QStringLiteral("Nº de lote"));
    FieldRows rows(&form, page());
    edCost = rows.numberEdit(CostTag, 15, 110);
    placeLine(QStringLiteral("Costo"), edCost, 1);
    edPrice = rows.numberEdit(PriceTag, 15, 110);
    placeLine(QStringLiteral("Precio"), edPrice, 2);
    edDetailedPrice = rows.numberEdit(DetailedPriceTag, 15, 110);
    lbDetailedPrice = placeLine(QStringLiteral("Precio detallado"), edDetailedPrice, 3);
    edExpiry = rows.date(ExpiryTag);
    lbExpiry = placeLine(QStringLiteral("Vencimiento"), edExpiry, 4);
    TfmArchiv* owner = &form;
    // Each amount box marks the form changed as it is typed in.
    for (QLineEdit* amount : {edCost, edPrice, edDetailedPrice})
        QObject::connect(amount, &QLineEdit::textChanged, owner, [owner] { owner->ObligChange(); });
}

// The packaged and expiry answers are read once, so the grid and the boxes agree. A product that
// is neither gets six columns and one that is both gets nine. Units and detailed price follow
// Precio, and expiry comes last.
void ProductLotsPage::buildColumns()
{
    const bool packaged = product_.packaged();
    const bool expires = product_.expires();
    std::vector<GridColumn> columns{{QStringLiteral("NroLote"), QStringLiteral("Número"), 140, ColumnKind::Text},
                                    // Wide enough for their titles.
                                    {QStringLiteral("CodUbic"), QStringLiteral("Depósito"), 62, ColumnKind::Text},
                                    {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 62, ColumnKind::Number},
                                    {QStringLiteral("Costo"), QStringLiteral("Costo"), 100, ColumnKind::Amount},
                                    {QStringLiteral("Precio"), QStringLiteral("Precio"), 100, ColumnKind::Amount}};
    if (packaged) {
        columns.push_back({QStringLiteral("CantidadU"), QStringLiteral("Unidades"), 62, ColumnKind::Number});
        columns.push_back({QStringLiteral("PrecioU"), QStringLiteral("Precio") + QStringLiteral(" detallado"), 100, ColumnKind::Amount});
    }
    columns.push_back({QStringLiteral("FechaE"), QStringLiteral("Emisión"), 70, ColumnKind::Date});
    if (expires)
        columns.push_back({QStringLiteral("FechaV"), QStringLiteral("Vencimiento"), 70, ColumnKind::Date});
    grid()->setColumns(std::move(columns));
    showDetailedPrice(packaged);
    lbExpiry->setVisible(expires);
    edExpiry->setVisible(expires);
}

void ProductLotsPage::showDetailedPrice(bool packaged)
{
    lbDetailedPrice->setVisible(packaged);
    edDetailedPrice->setVisible(packaged);
}

QString ProductLotsPage::statement(const QString& code) const
{
    // A product that does not handle lots gets an empty statement. Otherwise its lots are listed
    // oldest first, with ties broken by NroUnico.
    return product_.handlesLots()
               ? QStringLiteral("SELECT * FROM SALOTE WITH (NOLOCK) WHERE CODPROD=") + SqlLiteral(TypedValue::text(code)) +
                     QStringLiteral(" ORDER BY FECHAE, NROUNICO")
               : QString();
}

void ProductLotsPage::clear()
{
    edNumber->clear();
    for (QLineEdit* amount : {edCost, edPrice, edDetailedPrice})
        amount->setText(QStringLiteral("0"));
    // The expiry starts on the working date.
    edExpiry->setDate(contextGlobals().workingDate);
}

void ProductLotsPage::show(const Query& row)
{
    edNumber->setText(FieldText(row, QStringLiteral("NroLote")));
    edCost->setText(FormatAmount(FieldNumber(row, QStringLiteral("Costo"))));
    edPrice->setText(FormatAmount(FieldNumber(row, QStringLiteral("Precio"))));
    edDetailedPrice->setText(FormatAmount(FieldNumber(row, QStringLiteral("PrecioU"))));
    // The expiry is read even when its box is hidden.
    edExpiry->setDate(FieldDate(row, QStringLiteral("FechaV")));
}

QWidget* ProductLotsPage::enable(bool on, bool)
{
    for (QWidget* box : {static_cast<QWidget*>(edNumber), static_cast<QWidget*>(edCost), static_cast<QWidget*>(edPrice),
                         static_cast<QWidget*>(edDetailedPrice), static_cast<QWidget*>(edExpiry)})
        box->setEnabled(on);
    return edNumber;
}

bool ProductLotsPage::filled() const
{
    const double cost = ReadNumber(edCost->text());
    // Needs a lot number, a cost of zero or more and a price no lower than the cost, so cost 10
    // with price 9 fails and price 10 passes. The detailed price must be positive only for a
    // packaged product.
    return !edNumber->text().trimmed().isEmpty() && cost >= 0 && ReadNumber(edPrice->text()) >= cost &&
           (!product_.packaged() || ReadNumber(edDetailedPrice->text()) > 0);
}

void ProductLotsPage::save(const QString& code, bool adding)
{
    const TypedValue product = TypedValue::text(code);
    BeginStatement(QStringLiteral("SALOTE"), adding ? QString()
                                                    : SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                   {product, TypedValue::integer(currentId().toInt())}));
    // Quantity, deposit and issue date are not written. The detailed price is written even for a
    // product that is not packaged, taken from its hidden box.
    AddColumns({kProduct, QStringLiteral("NroLote"), QStringLiteral("Costo"), QStringLiteral("Precio"), QStringLiteral("PrecioU")},
               {product, TypedValue::text(edNumber->text().trimmed()), TypedValue::number(ReadNumber(edCost->text())),
                TypedValue::number(ReadNumber(edPrice->text())), TypedValue::number(ReadNumber(edDetailedPrice->text()))});
    // The expiry column is added only for a product that expires.
    if (product_.expires())
        AddColumns({QStringLiteral("FechaV")}, {TypedValue::dateTime(edExpiry->date())});
}

void ProductLotsPage::remove(const QString& code)
{
    // Only a row with an id is deleted.
    if (!currentId().isEmpty())
        ExecuteCommand(SqlDelete(QStringLiteral("SALOTE"), SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                        {TypedValue::text(code), TypedValue::integer(currentId().toInt())})));
}

void ProductLotsPage::leave(QWidget* box)
{
    // Only the three amount boxes are reformatted, with implied decimals from their typed length.
    // The lot number and expiry pass unchanged.
    if (box == edCost || box == edPrice || box == edDetailedPrice) {
        auto* amount = static_cast<QLineEdit*>(box);
        amount->setText(FormatAmount(ReadNumber(WithImpliedDecimals(amount->text(), TypedLength(amount)))));
    }
}

}  // namespace tresvia
