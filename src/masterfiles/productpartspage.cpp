/*
 * Edits the parts of a composite product as rows of SAPART, read through VW_ADM_PARTES and keyed
 * by product code and NroUnico. Each part is a product or a service, chosen in the kind list. The
 * list's index is stored as EsServ and decides which file the part's code is validated against and
 * looked up in. enableUnits checks SAPROD, whenever the page is enabled or the code box is left,
 * so the units box is enabled only for a packaged product part. Sum totals a product's saved parts
 * through SumParts.
 */
#include "masterfiles/productpartspage.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfProd.h"
#include "lookups/sqInfServ.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/rowmark.h"
#include "ui/codeedits.h"
#include "ui/pushedittext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tresvia {
namespace {

// Column for the product code, used in conditions, saved columns and the packaging lookup.
const QString kProduct = QStringLiteral("CodProd");

// Shared by statement and Sum, so the grid and the totals read the same rows in NroUnico order.
QString partsStatement(const QString& code)
{
    return QStringLiteral("SELECT * FROM VW_ADM_PARTES WITH (NOLOCK) WHERE CODPROD=") + SqlLiteral(TypedValue::text(code)) +
           QStringLiteral(" ORDER BY NROUNICO");
}

}  // namespace

ProductPartsPage::ProductPartsPage(TfmArchiv& form, std::function<bool()> composite)
    : RowPage(form, 3, QStringLiteral("Par&tes "),
              {{QStringLiteral("CodAlte"), QStringLiteral("Código"), 109, ColumnKind::Text},
               {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 218, ColumnKind::Text},
               {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 62, ColumnKind::Number},
               {QStringLiteral("EsUnid"), QStringLiteral("Uni"), 22, ColumnKind::Text}},
              QStringLiteral("NroUnico"), 10),
      composite_(std::move(composite))
{
    // "Uni" shows the mark, not the flag.
    grid()->setItemDelegate(new MarkedCellDelegate(grid(), greyed(), 3, QStringLiteral("EsUnid"), false));
    edCode = codeBox(CodeTag, 15, QStringLiteral("Código"));
    btnLookup = lookupFor(edCode, CodeTag);
    lbDescription = descriptionFor(btnLookup);
    FieldRows rows(&form, page());
    // Index 0 is a product and 1 a service; save stores the index itself as EsServ.
    cbKind = rows.list(KindTag, {QStringLiteral("Producto"), QStringLiteral("Servicio")});
    cbKind->setFixedWidth(120);
    placeLine(QStringLiteral("Tipo"), cbKind, 1);
    edQuantity = rows.numberEdit(QuantityTag, 12, 90);
    placeLine(QStringLiteral("Cantidad"), edQuantity, 2);
    ckUnits = rows.check(UnitsTag, QStringLiteral("Unidades"));
    ckUnits->move(edQuantity->geometry().right() + 16, edQuantity->y());
    // Another kind of part is looked up in another file.
    QObject::connect(cbKind, &QComboBox::activated, &form, [this] {
        edCode->clear();
        lbDescription->clear();
        ckUnits->setChecked(false);
        ckUnits->setEnabled(false);
    });
}

// Reads the parts stored in the database over the server connection, not the grid's unsaved edits,
// and turns each row into a ProductPart for SumParts. A part counts in detailed units only when
// EsUnid is above zero. Costs go in the order CostAct, CostPro, CostAnt.
CompositeTotals ProductPartsPage::Sum(const QString& code)
{
    Query parts(fmDataM().SrvConnection);
    OpenQuery(parts, partsStatement(code));
    std::vector<ProductPart> rows;
    for (; !parts.eof(); parts.next()) {
        const auto number = [&](const char* column) { return FieldNumber(parts, QString::fromLatin1(column)); };
        ProductPart part;
        part.isService = FieldInteger(parts, QStringLiteral("EsServ")) != 0;
        part.costIsPercentage = FieldInteger(parts, QStringLiteral("EsPorCost")) != 0;
        part.quantity = number("Cantidad");
        part.inDetailedUnits = FieldInteger(parts, QStringLiteral("EsUnid")) > 0;
        part.unitsPerPackage = number("CantEmpaq");
        part.costs = {number("CostAct"), number("CostPro"), number("CostAnt")};
        part.prices = {number("Precio1"), number("Precio2"), number("Precio3")};
        part.detailedPrices = {number("PrecioU"), number("PrecioU2"), number("PrecioU3")};
        rows.push_back(part);
    }
    return SumParts(rows);
}

QString ProductPartsPage::statement(const QString& code) const
{
    // Only a composite product is made of parts.
    return composite_() ? partsStatement(code) : QString();
}

void ProductPartsPage::clear()
{
    edCode->clear();
    lbDescription->clear();
    cbKind->setCurrentIndex(0);
    edQuantity->setText(QStringLiteral("0"));
    ckUnits->setChecked(false);
}

void ProductPartsPage::show(const Query& row)
{
    edCode->setText(FieldText(row, QStringLiteral("CodAlte")));
    // The description is shown with a leading space.
    lbDescription->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
    // Any non-zero EsServ selects the service kind.
    cbKind->setCurrentIndex(FieldInteger(row, QStringLiteral("EsServ")) != 0 ? 1 : 0);
    edQuantity->setText(FormatCompact(FieldNumber(row, QStringLiteral("Cantidad"))));
    ckUnits->setChecked(FieldInteger(row, QStringLiteral("EsUnid")) > 0);
}

QWidget* ProductPartsPage::enable(bool on, bool)
{
    for (QWidget* box : {static_cast<QWidget*>(edCode), static_cast<QWidget*>(btnLookup), static_cast<QWidget*>(cbKind),
                         static_cast<QWidget*>(edQuantity)})
        box->setEnabled(on);
    // The units box is set last, as it depends on the kind and code just enabled.
    enableUnits(on);
    return edCode;
}

void ProductPartsPage::enableUnits(bool on)
{
    // packaged stays empty, which reads as 0, unless the page is on, the kind is product and a
    // code is typed. Only then is EsEmpaque looked up in SAPROD. When on and not packaged, the
    // tick is removed. When off, the box is disabled but keeps its tick, so a row that is shown
    // keeps its mark.
    QVariant packaged;
    const QString code = edCode->text().trimmed();
    if (on && cbKind->currentIndex() == 0 && !code.isEmpty())
        LookupValues(QStringLiteral("SAPROD"), {kProduct}, {TypedValue::text(code)}, {QStringLiteral("EsEmpaque")}, packaged);
    const bool units = packaged.toInt() != 0;
    ckUnits->setEnabled(units);
    if (on && !units)
        ckUnits->setChecked(false);
}

bool ProductPartsPage::filled() const
{
    // Only a code is required; a quantity of zero passes.
    return !edCode->text().trimmed().isEmpty();
}

void ProductPartsPage::save(const QString& code, bool adding)
{
    const TypedValue product = TypedValue::text(code);
    BeginStatement(QStringLiteral("SAPART"), adding ? QString()
                                                    : SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                   {product, TypedValue::integer(currentId().toInt())}));
    // EsServ gets the kind list's index and EsUnid gets the tick. Nothing here runs the statement.
    AddColumns({kProduct, QStringLiteral("CodAlte"), QStringLiteral("EsServ"), QStringLiteral("Cantidad"), QStringLiteral("EsUnid")},
               {product, TypedValue::text(edCode->text().trimmed()), TypedValue::integer(cbKind->currentIndex()),
                TypedValue::number(ReadNumber(edQuantity->text())), TypedValue::boolean(ckUnits->isChecked())});
}

void ProductPartsPage::remove(const QString& code)
{
    if (!currentId().isEmpty())
        ExecuteCommand(SqlDelete(QStringLiteral("SAPART"), SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                        {TypedValue::text(code), TypedValue::integer(currentId().toInt())})));
}

void ProductPartsPage::leave(QWidget* box)
{
    if (box == edQuantity) {
        // The quantity gets implied decimals from its typed length and is shown compact.
        edQuantity->setText(FormatCompact(ReadNumber(WithImpliedDecimals(edQuantity->text(), TypedLength(edQuantity)))));
        return;
    }
    if (box != edCode)
        return;
    const bool service = cbKind->currentIndex() == 1;
    // A composite is not a part of itself.
    if (!service && edCode->text().trimmed() == form_.CurrentCode)
        edCode->setText(form_.EnterText);
    // The product's own code is replaced by form_.EnterText before validation. Services are
    // checked against SASERV by CodServ, and products against SAPROD by CodProd.
    ValidateCodeEdit(service ? QStringLiteral("SASERV") : QStringLiteral("SAPROD"), edCode, lbDescription, 0, 0, form_.EnterText,
                     service ? QStringLiteral("CodServ") : kProduct);
    // The units box is rechecked for the code just validated, and is enabled only while the form
    // is editing details.
    enableUnits(form_.DetailEditing);
}

bool ProductPartsPage::pick(QWidget* box)
{
    if (box != edCode)
        return false;
    if (!btnLookup->isEnabled())
        return true;
    QString code;
    // Kind 1 opens the services lookup; any other kind opens the products lookup.
    if (cbKind->currentIndex() == 1)
        PickService(1, code);
    else
        PickProduct(1, code);
    PushEditText(edCode, code);
    return true;
}

}  // namespace tresvia
