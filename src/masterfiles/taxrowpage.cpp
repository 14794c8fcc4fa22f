#include "masterfiles/taxrowpage.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfTaxs.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/requiredmark.h"
#include "ui/gridpainting.h"
#include "ui/pushedittext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tresvia {
namespace {

const QString kTaxCode = QStringLiteral("CodTaxs");

// The amount column reads from the row whether it is a rate or a fixed amount.
class TaxCellDelegate : public GridCellDelegate {
public:
    TaxCellDelegate(QueryGrid* grid, std::function<bool()> greyed, int amountColumn)
        : GridCellDelegate(grid, greyed), grid_(grid), greyed_(std::move(greyed)), amountColumn_(amountColumn)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != amountColumn_) {
            GridCellDelegate::paint(painter, option, index);
            return;
        }
        Query& rows = grid_->model()->rows();
        QString text;
        if (rows.isOpen()) {
            const int saved = rows.recordNumber();
            rows.moveTo(index.row());
            if (!rows.eof())
                text = TaxAmountText(FieldNumber(rows, QStringLiteral("Monto")), FieldNumber(rows, QStringLiteral("EsPorct")) > 0);
            rows.moveTo(saved);
        }
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, greyed_ && greyed_());
        PaintGridCellText(*painter, option.rect, text, true);
        painter->restore();
    }

private:
    QueryGrid* grid_;
    std::function<bool()> greyed_;
    int amountColumn_;
};

int amountColumnOf(const std::vector<GridColumn>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(QStringLiteral("Monto"), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

QString TaxAmountText(double amount, bool percentage)
{
    return percentage ? FormatCompact(amount) + QLatin1Char('%') : FormatAmount(amount) + QLatin1Char(' ');
}

void SaveRecordTaxes(const TaxRows& where, const QString& code, bool exempt)
{
    const QString condition = SqlCondition({where.keyColumn}, {TypedValue::text(code)});
    if (exempt) {
        ExecuteCommand(QStringLiteral("DELETE ") + where.table + QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND ") +
                       QStringLiteral("not exists(select codtaxs from sataxes where codtaxs=") + where.table +
                       QStringLiteral(".codtaxs and esreten=1)"));
        return;
    }
    // Nothing loads the company's default tax in every installation: without one there is
    // nothing to add (a row with an empty code could not even be deleted from the page).
    const RegIdEmpresa& company = contextGlobals().company;
    const QString defaultTax = company.defaultTaxCode.trimmed();
    if (defaultTax.isEmpty())
        return;
    Query taxes(fmDataM().SrvConnection);
    if (OpenQuery(taxes, SqlSelect(where.view, kTaxCode,
                                   SqlCondition({where.keyColumn, QStringLiteral("EsReten")}, {TypedValue::text(code), TypedValue::integer(0)}))))
        return;
    const TypedValues key{TypedValue::text(code), TypedValue::text(defaultTax)};
    ExecuteCommand(SqlInsertIfMissing(where.table, {where.keyColumn, kTaxCode}, key));
    BeginStatement(where.table, SqlCondition({where.keyColumn, kTaxCode}, key));
    AddColumns({QStringLiteral("Monto"), QStringLiteral("EsPorct")}, {TypedValue::number(company.defaultTaxAmount), TypedValue::boolean(true)});
    ExecuteCommand(EndStatement());
}

TaxRowPage::TaxRowPage(TfmArchiv& form, TaxRows where, Setup setup)
    : RowPage(form, setup.pageTag, setup.caption, setup.columns, kTaxCode, setup.gridRows), where_(std::move(where)),
      setup_(std::move(setup))
{
    if (const int amountColumn = amountColumnOf(setup_.columns); amountColumn >= 0)
        grid()->setItemDelegate(new TaxCellDelegate(grid(), greyed(), amountColumn));
    edCode = codeBox(setup_.codeTag, 5, QStringLiteral("Código"), setup_.codeWidth);
    btnLookup = lookupFor(edCode, setup_.codeTag);
    lbDescription = descriptionFor(btnLookup, 180);
    astCode = new RequiredMark(page());
    astCode->move(lbDescription->geometry().right() + 6, edCode->y());
    astCode->hide();
    if (!setup_.withholdings) {
        edAmount = FieldRows(&form, page()).numberEdit(setup_.amountTag, 15, 110);
        lbAmount = placeLine(QStringLiteral("Monto"), edAmount, 1);
    }
}

QString TaxRowPage::statement(const QString& code) const
{
    return QStringLiteral("SELECT * FROM ") + where_.view + QStringLiteral(" WITH (NOLOCK) WHERE ") + where_.keyColumn.toUpper() +
           QLatin1Char('=') + SqlLiteral(TypedValue::text(code)) +
           (setup_.withholdings ? QStringLiteral(" AND ESRETEN=1") : QStringLiteral(" AND ESRETEN=0")) +
           QStringLiteral(" ORDER BY CodTaxs");
}

void TaxRowPage::clear()
{
    edCode->clear();
    lbDescription->clear();
    if (edAmount != nullptr)
        edAmount->setText(QStringLiteral("0"));
    percentage_ = false;
    astCode->hide();
}

void TaxRowPage::show(const Query& row)
{
    edCode->setText(FieldText(row, kTaxCode));
    lbDescription->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
    if (edAmount != nullptr)
        edAmount->setText(FormatAmount(FieldNumber(row, QStringLiteral("Monto"))));
    percentage_ = FieldNumber(row, QStringLiteral("EsPorct")) > 0;
}

QWidget* TaxRowPage::enable(bool on, bool)
{
    // A modified row may take another tax: it is found by the tax it had.
    astCode->setVisible(on);
    edCode->setEnabled(on);
    btnLookup->setEnabled(on && taxesExist_);
    if (edAmount != nullptr)
        edAmount->setEnabled(on);
    return edCode;
}

bool TaxRowPage::filled() const
{
    return !edCode->text().trimmed().isEmpty();
}

void TaxRowPage::save(const QString& code, bool adding)
{
    const TypedValue record = TypedValue::text(code);
    BeginStatement(where_.table, adding ? QString() : SqlCondition({where_.keyColumn, kTaxCode}, {record, TypedValue::text(currentId())}));
    if (setup_.withholdings)
        AddColumns({where_.keyColumn, kTaxCode, QStringLiteral("EsPorct")},
                   {record, TypedValue::text(edCode->text().trimmed()), TypedValue::boolean(percentage_)});
    else
        AddColumns({where_.keyColumn, kTaxCode, QStringLiteral("Monto"), QStringLiteral("EsPorct")},
                   {record, TypedValue::text(edCode->text().trimmed()), TypedValue::number(ReadNumber(edAmount->text())),
                    TypedValue::boolean(percentage_)});
}

void TaxRowPage::remove(const QString& code)
{
    const QString tax = currentId();
    if (tax.isEmpty())
        return;
    ExecuteCommand(SqlDelete(where_.table, SqlCondition({where_.keyColumn}, {TypedValue::text(code)}) + QStringLiteral(" And ") +
                                               kTaxCode + QLatin1Char('=') + SqlLiteral(TypedValue::text(tax))));
}

void TaxRowPage::enter(QWidget* box)
{
    RowPage::enter(box);
    if (box == edAmount)
        form_.EnterNumber = ReadNumber(edAmount->text());
}

void TaxRowPage::leave(QWidget* box)
{
    if (box == edCode)
        leaveCode();
    else if (box == edAmount)
        leaveAmount();
}

void TaxRowPage::leaveCode()
{
    const QString code = edCode->text().trimmed();
    if (code.isEmpty()) {
        lbDescription->clear();
        edCode->clear();
        return;
    }
    if (code == form_.EnterText) {
        edCode->setText(code);
        return;
    }
    // A tax of the other page's kind belongs on the other page; a tax the record has is not
    // taken twice.
    Query tax(fmDataM().SrvConnection);
    const bool found = OpenQuery(tax, SqlSelect(QStringLiteral("SATAXES"), QStringLiteral("Descrip,EsPorct,MtoTax"),
                                                SqlCondition({kTaxCode, QStringLiteral("EsReten")},
                                                             {TypedValue::text(code), TypedValue::integer(setup_.withholdings ? 1 : 0)})));
    const bool taken =
        found && RecordExists(where_.table, {where_.keyColumn, kTaxCode}, {TypedValue::text(form_.CurrentCode), TypedValue::text(code)});
    if (!found || taken) {
        edCode->setText(form_.EnterText);
        return;
    }
    edCode->setText(code);
    lbDescription->setText(QLatin1Char(' ') + FieldText(tax, QStringLiteral("Descrip")));
    percentage_ = FieldNumber(tax, QStringLiteral("EsPorct")) > 0;
    if (edAmount != nullptr && (percentage_ || setup_.fixedAmountFromTax))
        edAmount->setText(FormatAmount(FieldNumber(tax, QStringLiteral("MtoTax"))));
}

void TaxRowPage::leaveAmount()
{
    // A rate is a share of the price: between 0 and 100; an amount is not negative.
    double value = ReadNumber(WithImpliedDecimals(edAmount->text(), TypedLength(edAmount)));
    if (value != form_.EnterNumber && (value < 0 || (percentage_ && value > 100)))
        value = 0;
    edAmount->setText(FormatAmount(value));
}

bool TaxRowPage::pick(QWidget* box)
{
    if (box != edCode && box != btnLookup)
        return false;
    if (!btnLookup->isEnabled())
        return true;
    QString code;
    PickTax(0, code, setup_.withholdings);
    PushEditText(edCode, code);
    return true;
}

}  // namespace tresvia
