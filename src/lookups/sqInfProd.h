// The product lookup: the base's list over the products view, with an information panel on the
// right that shows the highlighted product's data, its prices with taxes, and its serials, lots
// or parts and consignments.
#pragma once

#include "data/query.h"
#include "lookups/sqInfMul.h"

#include <array>

class QGridLayout;
class QTabWidget;

namespace tresvia {

class ConsignmentPage;
class Error;

class TfmInfoProductos : public TfmMasterInfo {
public:
    TfmInfoProductos(int order, const QString& code, QWidget* parent = nullptr);
    ~TfmInfoProductos() override;

    // The panel, by its pages: "&Datos principales", the extra page (serials, lots or parts),
    // "Consignadas" and "Consignacion".
    QTabWidget* PageInfo;
    QueryGrid* DetailGrid;
    ConsignmentPage* ConsignedPage;
    ConsignmentPage* ConsignmentReceivedPage;
    // The value shown beside a caption of the main page ("Código", "Precio 1", ...); for a price,
    // the price with its taxes is the caption's second value.
    QString shownValue(const QString& caption, int which = 0) const;
    bool isCaptionShown(const QString& caption) const;

    Query& PriceQry() { return prices_; }
    Query& DetailQry() { return detail_; }

    enum Page { MainPage, ExtraPage, ConsignedToClientsPage, ReceivedFromSuppliersPage };

protected:
    void ConfigureLookup() override;
    void RowChanged() override;
    void ShowDetails() override;

private:
    struct InfoRow;
    void buildPanel();
    void addInfoRow(const QString& caption, int fieldNumber, int values);
    void showDetail();
    void showConsignments();
    void fillLabels();
    void clearPanel();
    // Runs a detail page's work; a failure leaves the page hidden and says why in the status bar.
    void guardedPage(int page, const std::function<bool()>& load);
    void showFailure(const Error& error);

    Query prices_;
    Query detail_;
    QGridLayout* infoLayout_ = nullptr;
    std::vector<InfoRow> infoRows_;
};

// Lets the person pick a product; `code` as for the other lookups. Nothing is shown, and the
// code comes back empty, when the products view has no row at all.
void PickProduct(int order, QString& code);

}  // namespace tresvia
