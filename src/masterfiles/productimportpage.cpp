/*
 * Edits a product's import costings as grid rows of SAPRIM, keyed by product code and the current
 * row's NroUnico. Each row holds a supplier, an exchange factor, ten foreign cost amounts, three
 * prices with margins, a document and a date. show and leave feed ComputeCosts, which works out
 * the C & F, final and national costs. They then call showMargins, which needs the final cost
 * already set. save writes the row at once and then hands the accepted costing, converted at the
 * factor, to the callback given to the constructor.
 */
#include "masterfiles/productimportpage.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfProv.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/productpricerules.h"
#include "masterfiles/productpricing.h"
#include "ui/codeedits.h"
#include "ui/dateedit.h"
#include "ui/pushedittext.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace tresvia {
namespace {

// Column for the product code, used both in the key condition and among the saved columns.
const QString kProduct = QStringLiteral("CodProd");

}  // namespace

ProductImportPage::ProductImportPage(TfmArchiv& form, std::function<void(const ImportCosting&)> accepted)
    : RowPage(form, 5, QStringLiteral("I&mportación"),
              {{QStringLiteral("CodProv"), QStringLiteral("Proveedor"), 79, ColumnKind::Text},
               {QStringLiteral("FechaE"), QStringLiteral("F. compra"), 70, ColumnKind::Date},
               {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 54, ColumnKind::Number},
               {QStringLiteral("CostAct"), QStringLiteral("Costo M/Extranjera"), 116, ColumnKind::Amount},
               {QStringLiteral("CostNac"), QStringLiteral("Costo M/Nacional"), 116, ColumnKind::Amount}},
              QStringLiteral("NroUnico"), 6),
      accepted_(std::move(accepted))
{
    // A costing's many amounts leave room for a short grid only.
    FieldRows rows(&form, page());
    // Boxes are laid out below the top that RowPage leaves for them.
    const int top = boxesTop();
    const auto place = [&](const QString& caption, QWidget* box, int column, int line) {
        QLabel* label = rows.label(caption);
        const int left = 6 + column * 232;
        label->setGeometry(left, top + line * 25 + 3, 100, 17);
        box->move(left + 102, top + line * 25);
        return label;
    };
    edSupplier = rows.edit(SupplierTag, 15, 100, true);
    place(QStringLiteral("Proveedor"), edSupplier, 0, 0);
    btnSupplier = lookupFor(edSupplier, SupplierTag);
    lbSupplier = descriptionFor(btnSupplier, 250);
    edFactor = rows.numberEdit(FactorTag, 12, 100);
    place(QStringLiteral("Factor cambio"), edFactor, 0, 1);
    const char* costs[] = {"Valor F.O.B.", "Fletes", "Seguro", "Costo C & F", "Aranceles",
                           "Nacionalización", "Aduana", "Comisiones", "Gasto aduanal", "Otros gastos"};
    // The supplier on a line of its own; below it the costs in the order they add up, then the
    // national cost, the prices and the document.
    for (int i = 0; i < 10; ++i) {
        edCost[i] = rows.numberEdit(CostTag + i, 15, 100);
        place(QString::fromUtf8(costs[i]), edCost[i], i < 4 ? 0 : 1, i < 4 ? i + 2 : i - 3);
    }
    edFinal = rows.numberEdit(FinalTag, 15, 100);
    place(QStringLiteral("Costo final"), edFinal, 1, 7);
    edNational = rows.numberEdit(NationalTag, 15, 100);
    place(QStringLiteral("Costo nacional"), edNational, 2, 1);
    for (int i = 0; i < 3; ++i) {
        edPrice[i] = rows.numberEdit(PriceTag + i, 15, 100);
        place(QStringLiteral("Precio %1").arg(i + 1), edPrice[i], 2, 2 + i);
        edMargin[i] = rows.numberEdit(MarginTag + i, 6, 52);
        // Each margin sits 4 pixels right of its price, on the same line.
        edMargin[i]->move(edPrice[i]->geometry().right() + 4, edPrice[i]->y());
    }
    edDocument = rows.edit(DocumentTag, 20, 100, true);
    place(QStringLiteral("Documento"), edDocument, 2, 5);
    edDate = rows.date(DateTag);
    place(QStringLiteral("Fecha"), edDate, 2, 6);
    lbAverageCost = rows.valueLabel(0, 100);
    place(QStringLiteral("Costo promedio"), lbAverageCost, 2, 7);
    TfmArchiv* owner = &form;
    // Only the factor and the document signal a change as they are typed. Together with the final
    // cost they decide filled(), and the final cost signals through ComputeCosts instead.
    for (QLineEdit* box : {edFactor, edDocument})
        QObject::connect(box, &QLineEdit::textChanged, owner, [owner] { owner->ObligChange(); });
}

// The final cost starts from the C & F sum just worked out, not from the fourth box, and adds
// costs 5 to 10. Example: F.O.B. 100, freight 10 and insurance 5 give C & F 115. Duties of 20 and
// nothing else give a final cost of 135, and factor 4 gives a national cost of 540. The form is
// told of the change at the end, since filled() reads the final cost.
void ProductImportPage::ComputeCosts()
{
    const auto amount = [](QLineEdit* box) { return ReadNumber(box->text()); };
    const double costAndFreight = amount(edCost[0]) + amount(edCost[1]) + amount(edCost[2]);
    edCost[3]->setText(CostText(costAndFreight));
    double final = costAndFreight;
    for (int i = 4; i < 10; ++i)
        final += amount(edCost[i]);
    edFinal->setText(CostText(final));
    edNational->setText(FormatAmount(final * amount(edFactor)));
    form_.ObligChange();
}

// Each margin comes from the foreign final cost and its price, so edFinal must be up to date
// first.
void ProductImportPage::showMargins()
{
    for (int i = 0; i < 3; ++i)
        edMargin[i]->setText(FormatAmount(MarginFromPrice(ReadNumber(edFinal->text()), ReadNumber(edPrice[i]->text()))));
}

QString ProductImportPage::statement(const QString& code) const
{
    // CostNac is not stored: it is CostAct, which save fills with the final cost, times Factor.
    // The newest purchases come first, and ties are broken by NroUnico.
    return QStringLiteral("SELECT *, CostAct*Factor AS CostNac FROM SAPRIM WITH (NOLOCK) WHERE CODPROD=") +
           SqlLiteral(TypedValue::text(code)) + QStringLiteral(" ORDER BY FECHAE DESC, NROUNICO");
}

void ProductImportPage::clear()
{
    edSupplier->clear();
    lbSupplier->clear();
    edDocument->clear();
    // A new costing is dated on the working date.
    edDate->setDate(contextGlobals().workingDate);
    for (QLineEdit* amount : edCost)
        amount->setText(CostText(0));
    for (int i = 0; i < 3; ++i) {
        edPrice[i]->setText(CostText(0));
        edMargin[i]->setText(FormatAmount(0));
    }
    // A zero factor keeps filled() false until an exchange rate is typed.
    edFactor->setText(QStringLiteral("0"));
    edFinal->setText(CostText(0));
    edNational->setText(FormatAmount(0));
    lbAverageCost->setText(CostText(0));
}

void ProductImportPage::show(const Query& row)
{
    edSupplier->setText(FieldText(row, QStringLiteral("CodProv")));
    ShowCodeDescription(QStringLiteral("SAPROV"), edSupplier->text(), QStringLiteral("CodProv"), lbSupplier);
    edFactor->setText(FormatCompact(FieldNumber(row, QStringLiteral("Factor"))));
    for (int i = 0; i < 10; ++i)
        edCost[i]->setText(CostText(FieldNumber(row, QStringLiteral("Costo%1").arg(i + 1))));
    for (int i = 0; i < 3; ++i)
        edPrice[i]->setText(CostText(FieldNumber(row, QStringLiteral("Precio%1").arg(i + 1))));
    edDocument->setText(FieldText(row, QStringLiteral("NumeroD")));
    edDate->setDate(FieldDate(row, QStringLiteral("FechaE")));
    lbAverageCost->setText(CostText(FieldNumber(row, QStringLiteral("CostPro"))));
    // The C & F, final and national costs are rebuilt from the stored Costo columns rather than
    // read from CostAct. The margins come after that, because they use the final cost.
    ComputeCosts();
    showMargins();
}

QWidget* ProductImportPage::enable(bool on, bool)
{
    // The adding flag is ignored, so a new costing and an edited one get the same boxes.
    for (QWidget* box : {static_cast<QWidget*>(edSupplier), static_cast<QWidget*>(btnSupplier), static_cast<QWidget*>(edFactor),
                         static_cast<QWidget*>(edDocument), static_cast<QWidget*>(edDate)})
        box->setEnabled(on);
    // The C & F cost is computed, as are the final and national costs.
    for (int i = 0; i < 10; ++i)
        edCost[i]->setEnabled(on && i != 3);
    edFinal->setEnabled(false);
    edNational->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        edPrice[i]->setEnabled(on);
        edMargin[i]->setEnabled(on);
    }
    return edSupplier;
}

bool ProductImportPage::filled() const
{
    // The supplier may be left blank. A costing needs a positive factor, a positive final cost and
    // a non-blank document.
    return ReadNumber(edFactor->text()) > 0 && ReadNumber(edFinal->text()) > 0 && !edDocument->text().trimmed().isEmpty();
}

void ProductImportPage::save(const QString& code, bool adding)
{
    const TypedValue product = TypedValue::text(code);
    // An empty condition when adding makes this a new row. Otherwise the row is matched by product
    // code and the current row's NroUnico.
    BeginStatement(QStringLiteral("SAPRIM"), adding ? QString()
                                                    : SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                   {product, TypedValue::integer(currentId().toInt())}));
    QStringList columns{kProduct, QStringLiteral("CodProv"), QStringLiteral("Factor"), QStringLiteral("CostAct"),
                        QStringLiteral("NumeroD"), QStringLiteral("FechaE")};
    // CostAct receives the foreign final cost. The computed C & F cost is stored as Costo4,
    // alongside the typed amounts.
    TypedValues values{product, TypedValue::text(edSupplier->text().trimmed()), TypedValue::number(ReadNumber(edFactor->text())),
                       TypedValue::number(ReadNumber(edFinal->text())), TypedValue::text(edDocument->text().trimmed()),
                       TypedValue::dateTime(edDate->date())};
    for (int i = 0; i < 10; ++i) {
        columns << QStringLiteral("Costo%1").arg(i + 1);
        values.push_back(TypedValue::number(ReadNumber(edCost[i]->text())));
    }
    for (int i = 0; i < 3; ++i) {
        columns << QStringLiteral("Precio%1").arg(i + 1);
        values.push_back(TypedValue::number(ReadNumber(edPrice[i]->text())));
    }
    AddColumns(columns, values);
    // Unlike the lots and parts pages, the statement runs here, before the costing is handed on.
    ExecuteCommand(EndStatement());
    // Nothing is left for the caller to run.
    BeginStatement(QString(), QString());

    const double factor = ReadNumber(edFactor->text());
    ImportCosting costing;
    // The national cost and the prices reach the product in local currency: a price of 150 at
    // factor 4 becomes 600. The margins are passed on as the text shown.
    costing.nationalCost = ReadNumber(edFinal->text()) * factor;
    for (int i = 0; i < 3; ++i) {
        costing.prices[i] = ReadNumber(edPrice[i]->text()) * factor;
        costing.margins[i] = edMargin[i]->text();
    }
    accepted_(costing);
}

void ProductImportPage::remove(const QString& code)
{
    // Only a row with an id is deleted; with no current id nothing happens.
    if (!currentId().isEmpty())
        ExecuteCommand(SqlDelete(QStringLiteral("SAPRIM"), SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                        {TypedValue::text(code), TypedValue::integer(currentId().toInt())})));
}

void ProductImportPage::enter(QWidget* box)
{
    // The base handling runs first. A price that reads as zero counts as empty.
    RowPage::enter(box);
    // An empty foreign price starts from the final cost.
    for (QLineEdit* price : edPrice)
        if (box == price && ReadNumber(price->text()) == 0)
            price->setText(edFinal->text());
}

void ProductImportPage::leave(QWidget* box)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (edit == nullptr)
        return;
    if (edit == edSupplier) {
        // The supplier code is checked against SAPROV by CodProv, and its description goes to
        // lbSupplier.
        ValidateCodeEdit(QStringLiteral("SAPROV"), edit, lbSupplier, 0, 0, form_.EnterText, QStringLiteral("CodProv"));
        return;
    }
    if (edit == edFactor || std::find(edCost.begin(), edCost.end(), edit) != edCost.end()) {
        // Typed digits get their implied decimals from the box's typed length before formatting.
        // The factor is shown compact and the costs as costs, then every derived cost and margin
        // is redone.
        const double value = ReadNumber(WithImpliedDecimals(edit->text(), TypedLength(edit)));
        edit->setText(edit == edFactor ? FormatCompact(value) : CostText(value));
        ComputeCosts();
        showMargins();
        return;
    }
    // A price or margin passed through keeps the price typed: the margin shown is rounded, and
    // the price reckoned back from it would not be the one typed.
    if (edit->text().trimmed() == form_.EnterText)
        return;
    // A typed price gives its margin over the foreign final cost. A typed margin gives the price,
    // worked out from the raw text before the margin is reformatted, so rounding the display does
    // not change the price.
    for (int i = 0; i < 3; ++i) {
        if (edit == edPrice[i]) {
            edit->setText(CostText(ReadNumber(edit->text())));
            edMargin[i]->setText(FormatAmount(MarginFromPrice(ReadNumber(edFinal->text()), ReadNumber(edit->text()))));
        } else if (edit == edMargin[i]) {
            edPrice[i]->setText(CostText(PriceFromMargin(ReadNumber(edFinal->text()), ReadNumber(edit->text()))));
            edit->setText(FormatAmount(ReadNumber(edit->text())));
        }
    }
}

bool ProductImportPage::pick(QWidget* box)
{
    // Any other box returns false. For the supplier box a disabled button still returns true, but
    // no lookup opens.
    if (box != edSupplier)
        return false;
    if (!btnSupplier->isEnabled())
        return true;
    QString code;
    PickSupplier(0, code);
    PushEditText(edSupplier, code);
    return true;
}

}  // namespace tresvia
