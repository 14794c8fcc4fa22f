#include "masterfiles/productbarcodespage.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/masterfileform.h"

#include <QLineEdit>

namespace tresvia {
namespace {

const QString kTable = QStringLiteral("SACODBAR");
const QString kProduct = QStringLiteral("CodProd");
const QString kCode = QStringLiteral("CodAlte");

}  // namespace

ProductBarCodesPage::ProductBarCodesPage(TfmArchiv& form)
    : RowPage(form, 10, QStringLiteral("Codigos de &barra"), {{kCode, QStringLiteral("Códigos de barra"), 414, ColumnKind::Text}}, kCode)
{
    edCode = codeBox(CodeTag, 15, QStringLiteral("Código"));
}

QString ProductBarCodesPage::statement(const QString& code) const
{
    return QStringLiteral("SELECT * FROM SACODBAR WITH (NOLOCK) WHERE CODPROD=") + SqlLiteral(TypedValue::text(code)) +
           QStringLiteral(" AND CODPROD<>CODALTE ORDER BY CODALTE");
}

void ProductBarCodesPage::clear()
{
    edCode->clear();
}

void ProductBarCodesPage::show(const Query& row)
{
    edCode->setText(FieldText(row, kCode));
}

QWidget* ProductBarCodesPage::enable(bool on, bool)
{
    edCode->setEnabled(on);
    return edCode;
}

bool ProductBarCodesPage::filled() const
{
    return !edCode->text().trimmed().isEmpty();
}

void ProductBarCodesPage::save(const QString& code, bool adding)
{
    const QString barCode = edCode->text().trimmed();
    if (barCode.isEmpty()) {
        BeginStatement(QString(), QString());
        return;
    }
    const TypedValue product = TypedValue::text(code);
    BeginStatement(kTable, adding ? QString() : SqlCondition({kProduct, kCode}, {product, TypedValue::text(currentId())}));
    AddColumns({kProduct, kCode}, {product, TypedValue::text(barCode)});
}

void ProductBarCodesPage::remove(const QString& code)
{
    if (!currentId().isEmpty())
        ExecuteCommand(SqlDelete(kTable, SqlCondition({kProduct, kCode}, {TypedValue::text(code), TypedValue::text(currentId())})));
}

void ProductBarCodesPage::leave(QWidget* box)
{
    if (box != edCode)
        return;
    const QString typed = edCode->text().trimmed();
    if (!typed.isEmpty() && typed != form_.EnterText && RecordExists(kTable, {kCode}, {TypedValue::text(typed)}))
        edCode->setText(form_.EnterText);
}

}  // namespace tresvia
