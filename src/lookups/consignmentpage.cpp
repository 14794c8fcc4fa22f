#include "lookups/consignmentpage.h"

#include "context/fieldreads.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace tresvia {
namespace {

std::vector<GridColumn> columnsOf(ConsignmentSide side)
{
    const bool clients = side == ConsignmentSide::ToClients;
    return {
        {QStringLiteral("CODALTE"), clients ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"), 80, ColumnKind::Text},
        {QStringLiteral("DESCRIP"), QStringLiteral("Descripción"), 180, ColumnKind::Text},
        {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 66, ColumnKind::Number},
        {QStringLiteral("FECHAE"), QStringLiteral("Fecha inicio"), 66, ColumnKind::Date},
        {QStringLiteral("FECHAV"), QStringLiteral("Fecha final"), 66, ColumnKind::Date},
        {QStringLiteral("MONTO"), clients ? QStringLiteral("Precio") : QStringLiteral("Costo"), 80, ColumnKind::Amount},
    };
}

}  // namespace

ConsignmentPage::ConsignmentPage(ConsignmentSide side, QWidget* parent)
    : QWidget(parent), side_(side), rows_(fmDataM().SrvConnection), serials_(fmDataM().SrvConnection)
{
    grid_ = new QueryGrid(rows_, this);
    grid_->setColumns(columnsOf(side));
    serialGrid_ = new QueryGrid(serials_, this);
    serialGrid_->setColumns({{QStringLiteral("NroSerial"), QStringLiteral("Número"), 200, ColumnKind::Text}});
    serialGrid_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_, 3);
    layout->addWidget(serialGrid_, 2);
    grid_->currentRowChanged = [this] { showSerials(); };
}

bool ConsignmentPage::load(const QString& statement, bool withSerials)
{
    withSerials_ = withSerials;
    clear();
    const bool found = OpenQuery(rows_, statement);
    grid_->refresh();
    showSerials();
    return found;
}

void ConsignmentPage::clear()
{
    CloseQuery(rows_);
    CloseQuery(serials_);
    grid_->refresh();
    serialGrid_->refresh();
    serialGrid_->setVisible(withSerials_);
}

void ConsignmentPage::showSerials()
{
    serialGrid_->setVisible(withSerials_);
    if (withSerials_ && rows_.isOpen() && !rows_.eof())
        OpenQuery(serials_, ConsignmentSerialsStatement(FieldInteger(rows_, QStringLiteral("NROUNICO"))));
    else
        CloseQuery(serials_);
    serialGrid_->refresh();
}

}  // namespace tresvia
