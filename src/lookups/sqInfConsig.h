// The stock detail window: for one product in one warehouse, its serials or lots, or the
// quantities it has consigned to clients or received in consignment from suppliers.
#pragma once

#include "data/query.h"

#include <QDialog>

class QStatusBar;
class QTabWidget;

namespace tresvia {

class ConsignmentPage;
class FlatTitleBar;
class QueryGrid;

struct StockDetailRequest {
    QString product;
    QString warehouse;
    int uniqueNumber = 0;  // the consignment row
    bool withExpiry = false;
    bool lots = false;
    bool consignment = false;
    bool serials = false;
};

class TfmInfoConsig : public QDialog {
public:
    explicit TfmInfoConsig(const StockDetailRequest& request, QWidget* parent = nullptr);
    ~TfmInfoConsig() override;

    enum Page { StockPage, ConsignedToClientsPage, ReceivedFromSuppliersPage };

    FlatTitleBar* FlatTitlebar1;
    QTabWidget* PageD;
    QueryGrid* StockGrid;
    ConsignmentPage* ConsignedPage;
    ConsignmentPage* ConsignmentReceivedPage;
    QStatusBar* StatusBar1;
    Query& StockQry() { return stock_; }

    // Runs the queries of the request and shows the pages that found rows. Database errors
    // leave their page hidden and are told in the status bar.
    void FormShow();

private:
    void showStock();
    void showConsignments();
    void guardedPage(int page, const std::function<bool()>& load);

    StockDetailRequest request_;
    Query stock_;
};

void ShowStockDetail(const QString& product, const QString& warehouse, int uniqueNumber, bool withExpiry, bool lots,
                     bool consignment, bool serials);

}  // namespace tresvia
