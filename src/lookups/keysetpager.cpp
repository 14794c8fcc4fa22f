#include "lookups/keysetpager.h"

#include "context/fieldreads.h"
#include "data/field.h"
#include "data/queryopener.h"
#include "data/sqlliterals.h"
#include "lookups/searchcondition.h"

namespace tresvia {
namespace {

// A stored value written back as a literal the server finds equal to it: text as stored,
// blanks and all (the server pads the shorter side when it compares), numbers with every digit
// that was read, date-times to the millisecond. Empty text for NULL.
QString storedLiteral(const Field& field)
{
    if (field.isNull())
        return {};
    switch (field.value().typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return SqlLiteral(TypedValue::bigInteger(field.asLargeInt()));
    case QMetaType::Double:
        return SqlExactNumber(field.asFloat());
    case QMetaType::QDateTime:
        return SqlDateTime(SqlDateTimeMode::AsGiven, field.asDateTime());
    default:
        return SqlLiteral(TypedValue::text(field.asString()));
    }
}

// Puts the cursor back where it was, so reading a row for a condition leaves the current row of
// the list alone.
class CursorKeeper {
public:
    explicit CursorKeeper(Query& query) : query_(query), row_(query.recordNumber()) {}
    ~CursorKeeper() { query_.moveTo(row_); }
    CursorKeeper(const CursorKeeper&) = delete;
    CursorKeeper& operator=(const CursorKeeper&) = delete;

private:
    Query& query_;
    int row_;
};

}  // namespace

KeySetPager::KeySetPager(Connection& connection) : connection_(&connection), page_(connection) {}

void KeySetPager::setSortOrder(const QString& column, const QString& searchColumn)
{
    orderColumn_ = column == settings_.keyField ? QString() : column;
    searchField_ = !searchColumn.isEmpty() ? searchColumn : !column.isEmpty() ? column : settings_.keyField;
}

QString KeySetPager::orderBy() const
{
    const QLatin1String direction(settings_.descending ? " DESC" : "");
    const QString key = prefixed(settings_.keyField) + direction;
    return orderColumn_.isEmpty() ? key : prefixed(orderColumn_) + direction + QLatin1String(", ") + key;
}

QString KeySetPager::tableText() const
{
    if (!settings_.lockHint || settings_.tableName.contains(QLatin1String("NOLOCK"), Qt::CaseInsensitive))
        return settings_.tableName;
    return settings_.tableName + QLatin1String(" WITH (NOLOCK) ");
}

QString KeySetPager::pageStatement(const QString& where) const
{
    return QLatin1String("SELECT TOP ") + QString::number(settings_.pageSize) + QLatin1Char(' ') + settings_.selectList
           + QLatin1String(" FROM ") + tableText() + QLatin1Char(' ') + where + QLatin1String(" ORDER BY ") + orderBy();
}

void KeySetPager::search(const QString& text)
{
    anchors_.clear();
    pageIndex_ = 0;
    lastPageIndex_ = 0;

    QString where = settings_.baseFilter;
    const QString condition = BuildSearchCondition(searchField_, text.toUpper());
    if (!condition.isEmpty())
        where += (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition;
    if (!where.isEmpty())
        where = QLatin1String("WHERE ") + where + QLatin1Char(' ');
    if (!settings_.activeFilter.isEmpty())
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + settings_.activeFilter;
    listWhere_ = where;

    OpenQuery(page_, pageStatement(listWhere_));
    firstCode_ = currentKey();
    rememberPage();
}

QString KeySetPager::pagedWhere(const QString& condition) const
{
    return listWhere_.isEmpty() ? QLatin1String("WHERE ") + condition : listWhere_ + QLatin1String(" AND ") + condition;
}

bool KeySetPager::nextPage()
{
    if (!canGoForward())
        return false;
    const QString statement = pageStatement(pagedWhere(nextPageCondition()));
    Query probe(*connection_);
    if (!OpenQuery(probe, statement)) {
        lastPageIndex_ = pageIndex_ + 1;
        return false;
    }
    ++pageIndex_;
    OpenQuery(page_, statement);
    rememberPage();
    return true;
}

void KeySetPager::previousPage()
{
    if (!canGoBack())
        return;
    --pageIndex_;
    OpenQuery(page_, pageStatement(pagedWhere(previousPageCondition(pageIndex_))));
}

bool KeySetPager::canGoBack() const
{
    return pageIndex_ < static_cast<int>(anchors_.size()) && anchors_[pageIndex_].key != firstCode_;
}

bool KeySetPager::canGoForward() const
{
    const bool full = page_.isOpen() && page_.recordCount() == settings_.pageSize;
    return full && (lastPageIndex_ == 0 || pageIndex_ + 1 < lastPageIndex_);
}

QString KeySetPager::currentKey() const
{
    if (!page_.isOpen() || page_.eof())
        return {};
    return FieldText(page_, settings_.keyField);
}

KeySetPager::Anchor KeySetPager::rowAnchor(int row)
{
    const CursorKeeper keeper(page_);
    page_.moveTo(row);
    if (page_.eof())
        return {};
    const Field key = page_.field(settings_.keyField);
    return {key.asString().trimmed(), storedLiteral(key),
            orderColumn_.isEmpty() ? QString() : storedLiteral(page_.field(orderColumn_))};
}

void KeySetPager::rememberPage()
{
    if (static_cast<int>(anchors_.size()) < pageIndex_ + 1)
        anchors_.push_back(rowAnchor(0));
}

QString KeySetPager::keyComparison(const char* keyOperator, const Anchor& anchor) const
{
    return prefixed(settings_.keyField) + QLatin1Char(' ') + QLatin1String(keyOperator) + QLatin1Char(' ') + anchor.keyLiteral;
}

QString KeySetPager::towardValues(const Anchor& anchor, const char* keyOperator, const char* columnOperator) const
{
    const QString column = prefixed(orderColumn_);
    const QString key = keyComparison(keyOperator, anchor);
    if (anchor.orderLiteral.isEmpty())
        return column + QLatin1String(" IS NOT NULL OR ") + key;
    return column + QLatin1Char(' ') + QLatin1String(columnOperator) + QLatin1Char(' ') + anchor.orderLiteral
           + QLatin1String(" OR (") + column + QLatin1String(" = ") + anchor.orderLiteral + QLatin1String(" AND ") + key
           + QLatin1Char(')');
}

QString KeySetPager::towardNulls(const Anchor& anchor, const char* keyOperator, const char* columnOperator) const
{
    const QString column = prefixed(orderColumn_);
    const QString key = keyComparison(keyOperator, anchor);
    if (anchor.orderLiteral.isEmpty())
        return column + QLatin1String(" IS NULL AND ") + key;
    return column + QLatin1String(" IS NULL OR ") + column + QLatin1Char(' ') + QLatin1String(columnOperator)
           + QLatin1Char(' ') + anchor.orderLiteral + QLatin1String(" OR (") + column + QLatin1String(" = ")
           + anchor.orderLiteral + QLatin1String(" AND ") + key + QLatin1Char(')');
}

// NULL sorts first ascending and last descending: after a NULL come the other NULLs with a
// later key, then (ascending) every value.
QString KeySetPager::rowsAfter(const Anchor& anchor, bool anchorIncluded) const
{
    if (settings_.descending)
        return towardNulls(anchor, anchorIncluded ? "<=" : "<", "<");
    return towardValues(anchor, anchorIncluded ? ">=" : ">", ">");
}

QString KeySetPager::rowsBefore(const Anchor& anchor) const
{
    if (settings_.descending)
        return towardValues(anchor, ">", ">");
    return towardNulls(anchor, "<", "<");
}

QString KeySetPager::nextPageCondition()
{
    const Anchor last = rowAnchor(page_.recordCount() - 1);
    if (orderColumn_.isEmpty())
        return QLatin1Char('(') + prefixed(settings_.keyField) + (settings_.descending ? QLatin1String(" <") : QLatin1String(" >"))
               + last.keyLiteral + QLatin1String(") ");
    return QLatin1Char('(') + rowsAfter(last, false) + QLatin1String(") ");
}

// The page is found again as it was first shown: from its anchor, up to the first row of the
// page after it, in the list's own order.
QString KeySetPager::previousPageCondition(int anchorIndex)
{
    const Anchor& from = anchors_.at(anchorIndex);
    const Anchor upTo = rowAnchor(0);
    if (orderColumn_.isEmpty()) {
        const QString key = prefixed(settings_.keyField);
        const QLatin1Char towardEnd = settings_.descending ? QLatin1Char('>') : QLatin1Char('<');
        return QLatin1Char('(') + from.keyLiteral + towardEnd + QLatin1String("=") + key + QLatin1String(") And (") + key
               + towardEnd + upTo.keyLiteral + QLatin1String(") ");
    }
    return QLatin1Char('(') + rowsAfter(from, true) + QLatin1String(") And (") + rowsBefore(upTo) + QLatin1String(") ");
}

}  // namespace tresvia
