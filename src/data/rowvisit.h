// Puts a query on one row for a moment and back where it was: reading a row for a grid's cell
// or a list's paging condition leaves the list's current row alone.
#pragma once

#include "data/query.h"

namespace tresvia {

class RowVisit {
public:
    RowVisit(Query& rows, int row) : rows_(rows), saved_(rows.recordNumber()) { rows_.moveTo(row); }
    ~RowVisit() { rows_.moveTo(saved_); }
    RowVisit(const RowVisit&) = delete;
    RowVisit& operator=(const RowVisit&) = delete;

private:
    Query& rows_;
    int saved_;
};

}  // namespace tresvia
