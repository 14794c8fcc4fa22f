#include "lookups/sqInfConsig.h"

#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "lookups/consignmentpage.h"
#include "lookups/lookupgrid.h"
#include "lookups/stockstatements.h"
#include "lookups/titlebar.h"
#include "platform/error.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tresvia {

TfmInfoConsig::TfmInfoConsig(const StockDetailRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), stock_(fmDataM().SrvConnection)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("fmInfoExistencia"));
    FlatTitlebar1 = new FlatTitleBar(this);
    FlatTitlebar1->caption()->setText(QStringLiteral("INFORMACION ADICIONAL"));
    PageD = new QTabWidget(this);
    StockGrid = new QueryGrid(stock_, PageD);
    PageD->addTab(StockGrid, QString());
    ConsignedPage = new ConsignmentPage(ConsignmentSide::ToClients, PageD);
    PageD->addTab(ConsignedPage, QStringLiteral("Consignadas"));
    ConsignmentReceivedPage = new ConsignmentPage(ConsignmentSide::FromSuppliers, PageD);
    PageD->addTab(ConsignmentReceivedPage, QStringLiteral("Consignación"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FlatTitlebar1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(PageD);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    connect(FlatTitlebar1->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    resize(560, 340);
}

TfmInfoConsig::~TfmInfoConsig() = default;

void TfmInfoConsig::FormShow()
{
    for (int page : {StockPage, ConsignedToClientsPage, ReceivedFromSuppliersPage})
        PageD->setTabVisible(page, false);
    if (request_.consignment)
        showConsignments();
    else
        showStock();
}

void TfmInfoConsig::guardedPage(int page, const std::function<bool()>& load)
{
    bool shown = false;
    try {
        shown = load();
    } catch (const Error& error) {
        StatusBar1->showMessage(QLatin1Char(' ') + error.message());
    }
    PageD->setTabVisible(page, shown);
}

void TfmInfoConsig::showStock()
{
    QString statement;
    if (request_.serials) {
        statement = SerialsStatement(request_.product, request_.warehouse);
        PageD->setTabText(StockPage, QStringLiteral("Seriales"));
        StockGrid->setColumns({{QStringLiteral("NroSerial"), QStringLiteral("Número"), 280, ColumnKind::Text}});
        StockGrid->horizontalHeader()->setStretchLastSection(true);
        resize(300, height());
    } else if (request_.lots) {
        statement = LotsStatement(request_.product, request_.warehouse);
        PageD->setTabText(StockPage, QStringLiteral("Lotes"));
        // The price column is as wide as the amounts the installation shows.
        const int priceWidth = QFontMetrics(font()).horizontalAdvance(contextGlobals().amountDisplayMask) + 4;
        std::vector<GridColumn> columns = {{QStringLiteral("NroLote"), QStringLiteral("Número"), 66, ColumnKind::Text},
                                           {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 66, ColumnKind::Number},
                                           {QStringLiteral("Precio"), QStringLiteral("Precio"), priceWidth, ColumnKind::Amount}};
        if (request_.withExpiry)
            columns.push_back({QStringLiteral("FechaV"), QStringLiteral("Vencimiento"), 66, ColumnKind::Date});
        StockGrid->setColumns(std::move(columns));
    } else {
        return;
    }
    guardedPage(StockPage, [&] {
        const bool found = OpenQuery(stock_, statement);
        StockGrid->refresh();
        return found;
    });
}

void TfmInfoConsig::showConsignments()
{
    const QString narrowing = ConsignmentRowNarrowing(request_.warehouse, request_.uniqueNumber);
    guardedPage(ConsignedToClientsPage, [&] {
        return ConsignedPage->load(ConsignmentStatement(ConsignmentSide::ToClients, request_.product, narrowing),
                                   request_.serials);
    });
    guardedPage(ReceivedFromSuppliersPage, [&] {
        return ConsignmentReceivedPage->load(ConsignmentStatement(ConsignmentSide::FromSuppliers, request_.product, narrowing),
                                             request_.serials);
    });
}

void ShowStockDetail(const QString& product, const QString& warehouse, int uniqueNumber, bool withExpiry, bool lots,
                     bool consignment, bool serials)
{
    TfmInfoConsig window({product, warehouse, uniqueNumber, withExpiry, lots, consignment, serials});
    window.FormShow();
    window.exec();
}

}  // namespace tresvia
