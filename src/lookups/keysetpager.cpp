#include "lookups/keysetpager.h"

#include "context/fieldreads.h"
#include "data/queryopener.h"
#include "data/sqlliterals.h"
#include "lookups/searchcondition.h"

namespace tresvia {
namespace {

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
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
    if (orderColumn_.isEmpty())
        return settings_.keyField;
    // Document numbers order by the column alone.
    if (settings_.keyField == QLatin1String("NumeroD"))
        return orderColumn_;
    return orderColumn_ + QLatin1Char('+') + settings_.columnPrefix + settings_.keyField;
}

QString KeySetPager::tableText() const
{
    if (!settings_.lockHint || settings_.tableName.contains(QLatin1String("NOLOCK"), Qt::CaseInsensitive))
        return settings_.tableName;
    return settings_.tableName + QLatin1String(" WITH (NOLOCK) ");
}

QString KeySetPager::orderExpression() const
{
    const QString key = settings_.columnPrefix + settings_.keyField;
    return orderColumn_.isEmpty() ? key : settings_.columnPrefix + orderColumn_ + QLatin1Char('+') + key;
}

QString KeySetPager::pageStatement(const QString& where) const
{
    return QLatin1String("SELECT TOP ") + QString::number(settings_.pageSize) + QLatin1Char(' ') + settings_.selectList
           + QLatin1String(" FROM ") + tableText() + QLatin1Char(' ') + where + QLatin1String(" ORDER BY ")
           + settings_.columnPrefix + orderBy();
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
    return {FieldText(page_, settings_.keyField), orderColumn_.isEmpty() ? QString() : FieldText(page_, orderColumn_)};
}

void KeySetPager::rememberPage()
{
    if (static_cast<int>(anchors_.size()) < pageIndex_ + 1)
        anchors_.push_back(rowAnchor(0));
}

QString KeySetPager::nextPageCondition()
{
    const Anchor last = rowAnchor(page_.recordCount() - 1);
    return QLatin1Char('(') + orderExpression() + QLatin1String(" >") + quoted(last.orderValue + last.key)
           + QLatin1String(") ");
}

QString KeySetPager::previousPageCondition(int anchorIndex)
{
    const Anchor& from = anchors_.at(anchorIndex);
    const Anchor upTo = rowAnchor(0);
    const QString column = orderExpression();
    return QLatin1Char('(') + quoted(from.orderValue + from.key) + QLatin1String("<=") + column
           + QLatin1String(") And (") + column + QLatin1Char('<') + quoted(upTo.orderValue + upTo.key)
           + QLatin1String(") ");
}

}  // namespace tresvia
