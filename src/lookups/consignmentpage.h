// A page of consignment rows with, under it, the serials of the row highlighted: the
// "Consignadas" and "Consignación" pages of the product lookup and of the stock detail window.
#pragma once

#include "data/query.h"
#include "lookups/lookupgrid.h"
#include "lookups/stockstatements.h"

#include <QWidget>

namespace tresvia {

class ConsignmentPage : public QWidget {
public:
    explicit ConsignmentPage(ConsignmentSide side, QWidget* parent = nullptr);

    // Lists the rows of the statement, with the serial grid when the product has serials; tells
    // whether there are rows. Database errors reach the caller, the page left empty.
    bool load(const QString& statement, bool withSerials);
    void clear();

    ConsignmentSide side() const { return side_; }
    Query& rows() { return rows_; }
    Query& serials() { return serials_; }
    QueryGrid* grid() const { return grid_; }
    QueryGrid* serialGrid() const { return serialGrid_; }

private:
    void showSerials();

    ConsignmentSide side_;
    Query rows_;
    Query serials_;
    QueryGrid* grid_;
    QueryGrid* serialGrid_;
    bool withSerials_ = false;
};

}  // namespace tresvia
