// The key-set conditions that find a page of a list: the rows after a given row, and the rows
// from one row up to another. A row's position is its order column's value and then its key,
// compared column by column as stored, so a NULL or a trailing blank cannot move a row between
// pages. Built from literals alone, the conditions need no server: what a stored value can do
// to them is checked without one.
#pragma once

#include <QString>

namespace tresvia {

class Query;

// A row's position in the order, as literals of its stored values.
struct KeySetAnchor {
    QString key;           // trimmed, as a pick returns it
    QString keyLiteral;
    QString orderLiteral;  // empty for NULL, and in the key order
};

// The position of one row of rows; the cursor stays where it was. An empty anchor past the end.
KeySetAnchor AnchorOfRow(Query& rows, int row, const QString& keyField, const QString& orderColumn);

class KeySetCondition {
public:
    // The columns as the statement names them (prefixed); an empty order column orders by the key.
    KeySetCondition(QString keyColumn, QString orderColumn, bool descending);

    // The rows after the last row of a page: the next page.
    QString after(const KeySetAnchor& last) const;
    // The rows from a page's anchor up to the first row of the page after it: that page again.
    QString between(const KeySetAnchor& from, const KeySetAnchor& upTo) const;

private:
    QString rowsAfter(const KeySetAnchor& anchor, bool anchorIncluded) const;
    QString rowsBefore(const KeySetAnchor& anchor) const;
    // The rows beyond the anchor on the side where the values lie, or where the NULLs lie; the
    // operators compare the key and the column.
    QString towardValues(const KeySetAnchor& anchor, const char* keyOperator, const char* columnOperator) const;
    QString towardNulls(const KeySetAnchor& anchor, const char* keyOperator, const char* columnOperator) const;
    QString keyComparison(const char* keyOperator, const KeySetAnchor& anchor) const;

    QString keyColumn_;
    QString orderColumn_;
    bool descending_;
};

}  // namespace tresvia
