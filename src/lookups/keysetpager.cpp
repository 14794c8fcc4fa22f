#include "lookups/keysetpager.h"

#include "context/fieldreads.h"
#include "data/queryopener.h"
#include "lookups/searchcondition.h"

namespace tresvia {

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

KeySetAnchor KeySetPager::rowAnchor(int row)
{
    return AnchorOfRow(page_, row, settings_.keyField, orderColumn_);
}

KeySetCondition KeySetPager::condition() const
{
    return KeySetCondition(prefixed(settings_.keyField), orderColumn_.isEmpty() ? QString() : prefixed(orderColumn_),
                           settings_.descending);
}

void KeySetPager::rememberPage()
{
    if (static_cast<int>(anchors_.size()) < pageIndex_ + 1)
        anchors_.push_back(rowAnchor(0));
}

QString KeySetPager::nextPageCondition()
{
    return condition().after(rowAnchor(page_.recordCount() - 1));
}

// The page is found again as it was first shown: from its anchor, up to the first row of the
// page after it, in the list's own order.
QString KeySetPager::previousPageCondition(int anchorIndex)
{
    return condition().between(anchors_.at(anchorIndex), rowAnchor(0));
}

}  // namespace tresvia
