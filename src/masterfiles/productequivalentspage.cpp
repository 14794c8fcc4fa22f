#include "masterfiles/productequivalentspage.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfProd.h"
#include "masterfiles/masterfileform.h"
#include "ui/codeedits.h"
#include "ui/pushedittext.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tresvia {
namespace {

const QString kTable = QStringLiteral("SAEQUI");
const QString kProduct = QStringLiteral("CodProd");
const QString kEquivalent = QStringLiteral("CodAlte");

QString pairCondition(const QString& product, const QString& equivalent)
{
    return SqlCondition({kProduct, kEquivalent}, {TypedValue::text(product), TypedValue::text(equivalent)});
}

}  // namespace

ProductEquivalentsPage::ProductEquivalentsPage(TfmArchiv& form)
    : RowPage(form, 2, QStringLiteral("E&quivalentes "),
              {{kEquivalent, QStringLiteral("Código"), 92, ColumnKind::Text},
               {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 322, ColumnKind::Text}},
              kEquivalent)
{
    edCode = codeBox(CodeTag, 15, QStringLiteral("Equivalente"));
    btnLookup = lookupFor(edCode, CodeTag);
    lbDescription = descriptionFor(btnLookup);
}

QString ProductEquivalentsPage::statement(const QString& code) const
{
    return QStringLiteral("SELECT * FROM VW_ADM_EQUIVALENTES WITH (NOLOCK) WHERE CODPROD=") + SqlLiteral(TypedValue::text(code)) +
           QStringLiteral(" ORDER BY CODALTE");
}

void ProductEquivalentsPage::clear()
{
    edCode->clear();
    lbDescription->clear();
}

void ProductEquivalentsPage::show(const Query& row)
{
    edCode->setText(FieldText(row, kEquivalent));
    lbDescription->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
}

QWidget* ProductEquivalentsPage::enable(bool on, bool)
{
    edCode->setEnabled(on);
    btnLookup->setEnabled(on);
    return edCode;
}

bool ProductEquivalentsPage::filled() const
{
    return !edCode->text().trimmed().isEmpty();
}

void ProductEquivalentsPage::save(const QString& code, bool adding)
{
    const QString other = edCode->text().trimmed();
    const TypedValue product = TypedValue::text(code);
    const TypedValue equivalent = TypedValue::text(other);
    if (adding) {
        ExecuteCommand(SqlInsertIfMissing(kTable, {kProduct, kEquivalent}, {product, equivalent}) + QLatin1Char('\n') +
                       SqlInsertIfMissing(kTable, {kProduct, kEquivalent}, {equivalent, product}));
    } else {
        // The row and its mirror become the pair of the new equivalent.
        const QString previous = currentId();
        ExecuteCommand(SqlUpdate(kTable, QStringLiteral("CodAlte=") + SqlLiteral(equivalent), pairCondition(code, previous)) +
                       QLatin1Char('\n') +
                       SqlUpdate(kTable, QStringLiteral("CodProd=") + SqlLiteral(equivalent), pairCondition(previous, code)));
    }
    // Nothing is left for the caller to run.
    BeginStatement(QString(), QString());
}

void ProductEquivalentsPage::remove(const QString& code)
{
    const QString other = currentId();
    if (other.isEmpty())
        return;
    ExecuteCommand(SqlDelete(kTable, pairCondition(code, other)) + QLatin1Char('\r') + SqlDelete(kTable, pairCondition(other, code)));
}

void ProductEquivalentsPage::leave(QWidget* box)
{
    if (box != edCode)
        return;
    // A product is no equivalent of itself, nor twice of another.
    const QString typed = edCode->text().trimmed();
    if (!typed.isEmpty() && typed != form_.EnterText &&
        (typed == form_.CurrentCode || RecordExists(kTable, {kProduct, kEquivalent}, {TypedValue::text(form_.CurrentCode), TypedValue::text(typed)})))
        edCode->setText(form_.EnterText);
    ValidateCodeEdit(QStringLiteral("SAPROD"), edCode, lbDescription, 0, 0, form_.EnterText, kProduct);
}

bool ProductEquivalentsPage::pick(QWidget* box)
{
    if (box != edCode)
        return false;
    if (!btnLookup->isEnabled())
        return true;
    QString code;
    PickProduct(1, code);
    PushEditText(edCode, code);
    return true;
}

}  // namespace tresvia
