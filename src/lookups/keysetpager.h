// A list of one table (or view) shown a page at a time, in one of several orders, narrowed by a
// search pattern. Pages are found by key ranges, never by row offsets: every order is its column
// and then the key, two columns, so each row has a position of its own; a page begins strictly
// after the last row of the one before, and can be found again from the first row it had (its
// anchor). Positions are compared column by column from the values as stored, never as one
// text: a NULL, a trailing blank or a description that runs into the key cannot make a row
// fall between two pages. Written so, a server with an index on (column, key) seeks each page
// instead of sorting the table. The lookup dialogs and the master-file forms both list through
// it; what differs between them is in the settings.
#pragma once

#include "data/query.h"
#include "lookups/keysetcondition.h"

#include <QString>
#include <vector>

namespace tresvia {

class Connection;

struct KeySetPagerSettings {
    // What follows FROM; " WITH (NOLOCK) " is appended unless the text already holds a NOLOCK
    // hint or lockHint is off.
    QString tableName;
    bool lockHint = true;
    QString keyField;
    QString selectList = QStringLiteral(" * ");
    // Conditions every page carries: the member's own narrowing, then the active rows only.
    QString baseFilter;
    QString activeFilter;
    // Written before the column names in ORDER BY and in the page conditions, for lists over an
    // aliased table ("SP.").
    QString columnPrefix;
    int pageSize = 12;
    // Newest first and the like: the column and the key both descending. NULL then sorts last,
    // as SQL Server sorts it, so a server with an index on (column, key) reads it backwards.
    bool descending = false;
};

class KeySetPager {
public:
    explicit KeySetPager(Connection& connection);

    KeySetPagerSettings& settings() { return settings_; }
    const KeySetPagerSettings& settings() const { return settings_; }

    // The order of the rows: by the key alone (an empty column or the key itself), otherwise by
    // the column and then the key. A search matches searchColumn, or the order's column when
    // that is empty. Takes effect at the next search.
    void setSortOrder(const QString& column, const QString& searchColumn = {});
    const QString& orderColumn() const { return orderColumn_; }
    const QString& searchField() const { return searchField_; }
    // What follows ORDER BY, prefixed: "Descrip, CodClie" ("Descrip DESC, CodClie DESC").
    QString orderBy() const;

    // Lists the first page of the rows matching the text (upper-cased; see BuildSearchCondition),
    // forgetting the pages visited. Database errors reach the caller.
    void search(const QString& text);
    // The page after the one shown; false, with nothing changed, when there is none. The next
    // page is first tried on a query of its own, so an empty one leaves the page shown as it
    // was; a page found empty is remembered, so asking again sends nothing.
    bool nextPage();
    // The page before the one shown, found again from its anchor.
    void previousPage();

    bool canGoBack() const;
    // The page shown is full and the next one is not known to be empty.
    bool canGoForward() const;

    // The rows of the page shown; their cursor is the current row of the list.
    Query& page() { return page_; }
    const Query& page() const { return page_; }
    int pageIndex() const { return pageIndex_; }
    // The first page found empty; 0 while none is known.
    int lastPageIndex() const { return lastPageIndex_; }
    // The key of the very first row of the current search.
    const QString& firstCode() const { return firstCode_; }
    // The WHERE clause of the current search, without page conditions.
    const QString& listWhere() const { return listWhere_; }
    // The trimmed key of the current row; empty on an empty page.
    QString currentKey() const;

    // The statements, for the pages after and before the one shown.
    // Reading them moves nothing: the current row stays.
    QString nextPageCondition();
    QString previousPageCondition(int anchorIndex);
    QString pageStatement(const QString& where) const;

private:
    KeySetAnchor rowAnchor(int row);
    KeySetCondition condition() const;
    QString tableText() const;
    QString prefixed(const QString& column) const { return settings_.columnPrefix + column; }
    QString pagedWhere(const QString& condition) const;
    void rememberPage();

    Connection* connection_;
    KeySetPagerSettings settings_;
    QString orderColumn_;
    QString searchField_;
    QString listWhere_;
    QString firstCode_;
    int pageIndex_ = 0;
    int lastPageIndex_ = 0;
    std::vector<KeySetAnchor> anchors_;
    Query page_;
};

}  // namespace tresvia
