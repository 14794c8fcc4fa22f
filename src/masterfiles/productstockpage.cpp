#include "masterfiles/productstockpage.h"

#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/fieldreads.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/sqInfConsig.h"
#include "lookups/sqInfDep.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/rowmark.h"
#include "ui/codeedits.h"
#include "ui/guardedhandler.h"
#include "ui/pushedittext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {
namespace {

const QString kProduct = QStringLiteral("CodProd");
const QString kWarehouse = QStringLiteral("CodUbic");

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

}  // namespace

ProductStockPage::ProductStockPage(TfmArchiv& form)
    : RowPage(form, 1, QStringLiteral("E&xistencias "),
              {{kWarehouse, QStringLiteral("Depósito"), 59, ColumnKind::Text},
               {QStringLiteral("Descrip"), QStringLiteral("Descripción"), 161, ColumnKind::Text},
               {QStringLiteral("Existen"), QStringLiteral("Existencia"), 62, ColumnKind::Number},
               {QStringLiteral("ExUnidad"), QStringLiteral("Unidades"), 62, ColumnKind::Number},
               {QStringLiteral("PuestoI"), QStringLiteral("Puesto"), 66, ColumnKind::Text}},
              kWarehouse, 10)
{
    // A consignment row carries the mark in its stock cell.
    grid()->setItemDelegate(new MarkedCellDelegate(grid(), greyed(), 2, QStringLiteral("EsConsig"), true));
    edCode = codeBox(CodeTag, 10, QStringLiteral("Código"), 90);
    btnLookup = lookupFor(edCode, CodeTag);
    lbDescription = descriptionFor(btnLookup);
    edPlace = FieldRows(&form, page()).edit(PlaceTag, 10, 90, true);
    placeLine(QStringLiteral("Puesto"), edPlace, 1);

    const int totalsTop = boxesTop() + 28 * 2 + 6;
    lbTotalExistencia = new QLabel(page());
    lbTotalExistencia->setGeometry(6, totalsTop, 300, 17);
    consignmentMark = new RowMark(page());
    consignmentMark->move(4, totalsTop + 21);
    lbConsignacion = new QLabel(QStringLiteral("Inventario en consignación"), page());
    lbConsignacion->setGeometry(consignmentMark->geometry().right() + 4, totalsTop + 20, 280, 17);
    lbConsignacion->hide();
    consignmentMark->hide();
    BtnDetalle = new QPushButton(QStringLiteral("Detalle"), page());
    BtnDetalle->setGeometry(320, totalsTop - 4, 90, 25);
    BtnDetalle->hide();
    QObject::connect(BtnDetalle, &QPushButton::clicked, &form, [this] { RunGuarded([this] { BtnDetalleClick(); }); });
    QObject::connect(form.PageD, &QTabWidget::currentChanged, &form, [this] { showDetailButton(); });
}

QString ProductStockPage::statement(const QString& code) const
{
    return QStringLiteral("SELECT 0 AS ESCONSIG, SE.CODUBIC, SD.DESCRIP, SE.EXISTEN, SE.EXUNIDAD, SE.PUESTOI, "
                          "'0' AS TIPOTRA, '' AS NUMEROD, '' AS CODALTE, 0 AS MONTO, 0 AS NROUNICO "
                          "FROM SAEXIS SE, SADEPO SD  WITH (NOLOCK)WHERE SE.CODUBIC=SD.CODUBIC AND SE.CODPROD=") +
           quoted(code) + QStringLiteral(" ") +
           QStringLiteral("UNION ALL(SELECT 1 AS ESCONSIG, SE.CODUBIC, SD.DESCRIP, "
                          "(CASE SE.ESUNID WHEN 0 THEN SE.CANTIDAD ELSE 0 END) AS EXISTEN, "
                          "(CASE SE.ESUNID WHEN 1 THEN SE.CANTIDAD ELSE 0 END) AS EXUNIDAD, "
                          "'' AS PUESTOI, SE.TIPOTRA, SE.NUMEROD, SE.CODALTE, SE.MONTO, "
                          "SE.NROUNICO "
                          "FROM SAEXISCON SE, DBO.SADEPO SD WITH (NOLOCK)"
                          "WHERE SE.CANTIDAD<>0 AND SE.CODUBIC=SD.CODUBIC AND "
                          "SE.CODPROD=") +
           quoted(code) + QStringLiteral(" ) ORDER BY ESCONSIG, CODUBIC, NROUNICO");
}

void ProductStockPage::opened()
{
    // Sums over every row, consignments included.
    Query& stock = rows();
    totalStock_ = totalDetailedStock_ = 0;
    consignmentRows_ = 0;
    for (stock.first(); !stock.eof(); stock.next()) {
        totalStock_ += FieldNumber(stock, QStringLiteral("Existen"));
        totalDetailedStock_ += FieldNumber(stock, QStringLiteral("ExUnidad"));
        consignmentRows_ += FieldInteger(stock, QStringLiteral("EsConsig")) == 1 ? 1 : 0;
    }
    stock.first();
    showTotals();
}

void ProductStockPage::clearTotals()
{
    totalStock_ = totalDetailedStock_ = 0;
    consignmentRows_ = 0;
    showTotals();
    BtnDetalle->hide();
}

void ProductStockPage::showTotals()
{
    const bool consignment = contextGlobals().company.consignment && consignmentRows_ > 0;
    lbConsignacion->setVisible(consignment);
    consignmentMark->setVisible(consignment);
    lbTotalExistencia->setText(QStringLiteral("Total existencia: ") + FormatCompact(totalStock_) + QStringLiteral("   ") +
                               FormatCompact(totalDetailedStock_));
    QPalette colours = lbTotalExistencia->palette();
    colours.setColor(QPalette::WindowText, totalStock_ < 0 || totalDetailedStock_ < 0 ? Qt::red : QColor(0, 0, 128));
    lbTotalExistencia->setPalette(colours);
}

void ProductStockPage::showDetailButton()
{
    const Query& stock = rows();
    const bool any = stock.isOpen() && !stock.eof();
    BtnDetalle->setVisible(any && (product_.serials || product_.lots) &&
                           FieldNumber(stock, QStringLiteral("Existen")) + product_.consigned != 0);
}

void ProductStockPage::BtnDetalleClick()
{
    const Query& stock = rows();
    if (!stock.isOpen() || stock.eof())
        return;
    ShowStockDetail(product_.code, FieldText(stock, kWarehouse), FieldInteger(stock, QStringLiteral("NroUnico")), product_.expiry,
                    product_.lots, FieldInteger(stock, QStringLiteral("EsConsig")) == 1, product_.serials);
}

void ProductStockPage::clear()
{
    edCode->clear();
    edPlace->clear();
    lbDescription->clear();
}

void ProductStockPage::show(const Query& row)
{
    edCode->setText(FieldText(row, kWarehouse));
    lbDescription->setText(QLatin1Char(' ') + FieldText(row, QStringLiteral("Descrip")));
    edPlace->setText(FieldText(row, QStringLiteral("PuestoI")));
    showDetailButton();
}

QWidget* ProductStockPage::enable(bool on, bool adding)
{
    // The warehouse of a row is its identity: typed for a new row only.
    edCode->setEnabled(on && adding);
    btnLookup->setEnabled(on && adding && warehousesExist_);
    edPlace->setEnabled(on);
    return adding ? static_cast<QWidget*>(edCode) : edPlace;
}

bool ProductStockPage::filled() const
{
    return !edCode->text().trimmed().isEmpty();
}

void ProductStockPage::save(const QString& code, bool adding)
{
    const TypedValue product = TypedValue::text(code);
    BeginStatement(QStringLiteral("SAEXIS"),
                   adding ? QString() : SqlCondition({kProduct, kWarehouse}, {product, TypedValue::text(currentId())}));
    AddColumns({kProduct, kWarehouse, QStringLiteral("PuestoI")},
               {product, TypedValue::text(edCode->text().trimmed()), TypedValue::text(edPlace->text().trimmed())});
}

namespace {

QString stockRefusal(double stock, double detailedStock)
{
    if (stock == 0 && detailedStock == 0)
        return {};
    return QStringLiteral("Registro posee existencia !\r\r") + QStringLiteral("No se puede eliminar.");
}

}  // namespace

bool ProductStockPage::mayRemove()
{
    const QString refusal = stockRefusal(totalStock_, totalDetailedStock_);
    if (!refusal.isEmpty())
        ShowLibraryMessage(refusal);
    return refusal.isEmpty();
}

QString ProductStockPage::removeRefusal(const QString& code)
{
    // The totals as stored now, over every warehouse and the consignments, as the page sums them.
    const QString product = SqlLiteral(TypedValue::text(code));
    Query totals(fmDataM().SrvConnection);
    totals.setSql(QStringLiteral("SELECT (SELECT ISNULL(SUM(Existen), 0) FROM SAEXIS WITH (UPDLOCK, HOLDLOCK) WHERE CodProd=") + product +
                  QStringLiteral(") + (SELECT ISNULL(SUM(CASE EsUnid WHEN 0 THEN Cantidad ELSE 0 END), 0) FROM SAEXISCON WITH (UPDLOCK, HOLDLOCK) WHERE CodProd=") +
                  product + QStringLiteral(") AS EXISTEN, (SELECT ISNULL(SUM(ExUnidad), 0) FROM SAEXIS WITH (UPDLOCK, HOLDLOCK) WHERE CodProd=") +
                  product + QStringLiteral(") + (SELECT ISNULL(SUM(CASE EsUnid WHEN 1 THEN Cantidad ELSE 0 END), 0) FROM SAEXISCON WITH (UPDLOCK, HOLDLOCK) WHERE CodProd=") +
                  product + QStringLiteral(") AS EXUNIDAD"));
    totals.open();
    return stockRefusal(FieldNumber(totals, QStringLiteral("EXISTEN")), FieldNumber(totals, QStringLiteral("EXUNIDAD")));
}

void ProductStockPage::remove(const QString& code)
{
    const QString warehouse = currentId();
    if (!warehouse.isEmpty())
        ExecuteCommand(SqlDelete(QStringLiteral("SAEXIS"),
                                 SqlCondition({kProduct, kWarehouse}, {TypedValue::text(code), TypedValue::text(warehouse)})));
}

void ProductStockPage::leave(QWidget* box)
{
    if (box != edCode)
        return;
    // A warehouse the product is already kept in is not added twice.
    const QString typed = edCode->text().trimmed();
    if (!typed.isEmpty() && typed != form_.EnterText &&
        RecordExists(QStringLiteral("SAEXIS"), {kProduct, kWarehouse}, {TypedValue::text(form_.CurrentCode), TypedValue::text(typed)}))
        edCode->setText(form_.EnterText);
    ValidateCodeEdit(QStringLiteral("SADEPO"), edCode, lbDescription, 0, 0, form_.EnterText, kWarehouse);
}

bool ProductStockPage::pick(QWidget* box)
{
    if (box != edCode)
        return false;
    if (!btnLookup->isEnabled())
        return true;
    QString code;
    PickWarehouse(0, code);
    PushEditText(edCode, code);
    return true;
}

}  // namespace tresvia
