#include "masterfiles/productsupplierspage.h"

#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfProv.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "ui/codeedits.h"
#include "ui/gridpainting.h"
#include "ui/pushedittext.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace tresvia {
namespace {

const QString kProduct = QStringLiteral("CodProd");

// Two lines to a cell, the second 16 pixels below the first.
class SupplierCellDelegate : public GridCellDelegate {
public:
    SupplierCellDelegate(QueryGrid* grid, std::function<bool()> greyed, const ProductSuppliersPage& page)
        : GridCellDelegate(grid, greyed), grid_(grid), greyed_(std::move(greyed)), page_(page)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Query& rows = grid_->model()->rows();
        std::array<QString, 2> lines;
        if (rows.isOpen()) {
            const int saved = rows.recordNumber();
            rows.moveTo(index.row());
            if (!rows.eof())
                lines = SupplierCellLines(rows, index.column(), page_.costShown());
            rows.moveTo(saved);
        }
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, greyed_ && greyed_());
        const QRect first(option.rect.left(), option.rect.top(), option.rect.width(), 16);
        const QRect second(option.rect.left(), option.rect.top() + 16, option.rect.width(), 16);
        PaintGridCellText(*painter, first, lines[0], false);
        PaintGridCellText(*painter, second, lines[1], index.column() == 2);
        painter->restore();
    }

private:
    QueryGrid* grid_;
    std::function<bool()> greyed_;
    const ProductSuppliersPage& page_;
};

}  // namespace

std::array<QString, 2> SupplierCellLines(const Query& row, int column, bool costShown)
{
    const double cost = FieldNumber(row, QStringLiteral("Costo"));
    const double quantity = FieldNumber(row, QStringLiteral("Cantidad"));
    switch (column) {
    // The date of the purchase without its time.
    case 0: return {FieldText(row, QStringLiteral("CodProv")), GridCellText(ColumnKind::Date, row.field(QStringLiteral("FechaE")))};
    case 1: {
        QString detail = QStringLiteral("Número: ") + FieldText(row, QStringLiteral("NumeroD")) + QStringLiteral(" Cant: ") +
                         FormatCompact(quantity);
        if (costShown)
            detail += QStringLiteral(" Costo: ") + FormatAmount(cost);
        return {FieldText(row, QStringLiteral("Descrip")), detail};
    }
    case 2: return {FieldText(row, QStringLiteral("Refere")), costShown ? FormatAmount(cost * quantity) : QString()};
    default: return {};
    }
}

ProductSuppliersPage::ProductSuppliersPage(TfmArchiv& form)
    : RowPage(form, 4, QStringLiteral("Pro&veedores"),
              {{QStringLiteral("CodProv"), QStringLiteral("Código"), 100, ColumnKind::Text},
               {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 238, ColumnKind::Text},
               {QStringLiteral("Refere"), QStringLiteral("Referencia"), 111, ColumnKind::Text}},
              QStringLiteral("NroUnico"))
{
    grid()->setItemDelegate(new SupplierCellDelegate(grid(), greyed(), *this));
    grid()->verticalHeader()->setDefaultSectionSize(RowHeight);
    edCode = codeBox(CodeTag, 15, QStringLiteral("Código"));
    btnLookup = lookupFor(edCode, CodeTag);
    lbDescription = descriptionFor(btnLookup);
    edReference = FieldRows(&form, page()).edit(ReferenceTag, 15, 120, true);
    placeLine(QStringLiteral("Referencia"), edReference, 1);
}

void ProductSuppliersPage::setSuppliersExist(bool exist)
{
    btnLookup->setVisible(exist);
}

QString ProductSuppliersPage::statement(const QString& code) const
{
    return QStringLiteral("SELECT * FROM VW_ADM_PROVINVENT WITH (NOLOCK) WHERE CODPROD=") + SqlLiteral(TypedValue::text(code)) +
           QStringLiteral(" ORDER BY FECHAE DESC, NROUNICO");
}

void ProductSuppliersPage::clear()
{
    edCode->clear();
    edReference->clear();
    lbDescription->clear();
}

void ProductSuppliersPage::show(const Query& row)
{
    edCode->setText(FieldText(row, QStringLiteral("CodProv")));
    lbDescription->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
    edReference->setText(FieldText(row, QStringLiteral("Refere")));
}

QWidget* ProductSuppliersPage::enable(bool on, bool)
{
    edCode->setEnabled(on);
    btnLookup->setEnabled(on);
    edReference->setEnabled(on);
    return edCode;
}

bool ProductSuppliersPage::filled() const
{
    return !edCode->text().trimmed().isEmpty();
}

void ProductSuppliersPage::save(const QString& code, bool adding)
{
    const TypedValue product = TypedValue::text(code);
    BeginStatement(QStringLiteral("SAPVPR"), adding ? QString()
                                                    : SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                   {product, TypedValue::integer(currentId().toInt())}));
    AddColumns({kProduct, QStringLiteral("CodProv"), QStringLiteral("Refere")},
               {product, TypedValue::text(edCode->text().trimmed()), TypedValue::text(edReference->text())});
}

void ProductSuppliersPage::remove(const QString& code)
{
    if (!currentId().isEmpty())
        ExecuteCommand(SqlDelete(QStringLiteral("SAPVPR"), SqlCondition({kProduct, QStringLiteral("NroUnico")},
                                                                        {TypedValue::text(code), TypedValue::integer(currentId().toInt())})));
}

void ProductSuppliersPage::leave(QWidget* box)
{
    if (box == edCode)
        ValidateCodeEdit(QStringLiteral("SAPROV"), edCode, lbDescription, 0, 0, form_.EnterText, QStringLiteral("CodProv"));
}

bool ProductSuppliersPage::pick(QWidget* box)
{
    if (box != edCode)
        return false;
    if (!btnLookup->isEnabled())
        return true;
    QString code;
    PickSupplier(0, code);
    PushEditText(edCode, code);
    return true;
}

}  // namespace tresvia
