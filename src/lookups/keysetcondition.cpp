#include "lookups/keysetcondition.h"

#include "data/field.h"
#include "data/query.h"
#include "data/rowvisit.h"
#include "data/sqlliterals.h"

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
        // The ERP's day 0 is "no date" to the literal routines, but a row that stores 30 December
        // 1899 holds that date, and a NULL in its place would compare with nothing.
        if (field.asDateTime().isZero())
            return QStringLiteral("'1899-12-30 00:00:00.000'");
        return SqlDateTime(SqlDateTimeMode::AsGiven, field.asDateTime());
    default:
        return SqlLiteral(TypedValue::text(field.asString()));
    }
}

}  // namespace

KeySetAnchor AnchorOfRow(Query& rows, int row, const QString& keyField, const QString& orderColumn)
{
    const RowVisit visit(rows, row);
    if (rows.eof())
        return {};
    const Field key = rows.field(keyField);
    return {key.asString().trimmed(), storedLiteral(key),
            orderColumn.isEmpty() ? QString() : storedLiteral(rows.field(orderColumn))};
}

KeySetCondition::KeySetCondition(QString keyColumn, QString orderColumn, bool descending)
    : keyColumn_(std::move(keyColumn)), orderColumn_(std::move(orderColumn)), descending_(descending)
{
}

QString KeySetCondition::keyComparison(const char* keyOperator, const KeySetAnchor& anchor) const
{
    return keyColumn_ + QLatin1Char(' ') + QLatin1String(keyOperator) + QLatin1Char(' ') + anchor.keyLiteral;
}

QString KeySetCondition::towardValues(const KeySetAnchor& anchor, const char* keyOperator, const char* columnOperator) const
{
    const QString key = keyComparison(keyOperator, anchor);
    if (anchor.orderLiteral.isEmpty())
        return orderColumn_ + QLatin1String(" IS NOT NULL OR ") + key;
    return orderColumn_ + QLatin1Char(' ') + QLatin1String(columnOperator) + QLatin1Char(' ') + anchor.orderLiteral
           + QLatin1String(" OR (") + orderColumn_ + QLatin1String(" = ") + anchor.orderLiteral + QLatin1String(" AND ")
           + key + QLatin1Char(')');
}

QString KeySetCondition::towardNulls(const KeySetAnchor& anchor, const char* keyOperator, const char* columnOperator) const
{
    const QString key = keyComparison(keyOperator, anchor);
    if (anchor.orderLiteral.isEmpty())
        return orderColumn_ + QLatin1String(" IS NULL AND ") + key;
    return orderColumn_ + QLatin1String(" IS NULL OR ") + orderColumn_ + QLatin1Char(' ') + QLatin1String(columnOperator)
           + QLatin1Char(' ') + anchor.orderLiteral + QLatin1String(" OR (") + orderColumn_ + QLatin1String(" = ")
           + anchor.orderLiteral + QLatin1String(" AND ") + key + QLatin1Char(')');
}

// NULL sorts first ascending and last descending: after a NULL come the other NULLs with a
// later key, then (ascending) every value.
QString KeySetCondition::rowsAfter(const KeySetAnchor& anchor, bool anchorIncluded) const
{
    if (descending_)
        return towardNulls(anchor, anchorIncluded ? "<=" : "<", "<");
    return towardValues(anchor, anchorIncluded ? ">=" : ">", ">");
}

QString KeySetCondition::rowsBefore(const KeySetAnchor& anchor) const
{
    if (descending_)
        return towardValues(anchor, ">", ">");
    return towardNulls(anchor, "<", "<");
}

QString KeySetCondition::after(const KeySetAnchor& last) const
{
    if (orderColumn_.isEmpty())
        return QLatin1Char('(') + keyColumn_ + (descending_ ? QLatin1String(" <") : QLatin1String(" >")) + last.keyLiteral
               + QLatin1String(") ");
    return QLatin1Char('(') + rowsAfter(last, false) + QLatin1String(") ");
}

QString KeySetCondition::between(const KeySetAnchor& from, const KeySetAnchor& upTo) const
{
    if (orderColumn_.isEmpty()) {
        const QLatin1Char towardEnd = descending_ ? QLatin1Char('>') : QLatin1Char('<');
        return QLatin1Char('(') + from.keyLiteral + towardEnd + QLatin1String("=") + keyColumn_ + QLatin1String(") And (")
               + keyColumn_ + towardEnd + upTo.keyLiteral + QLatin1String(") ");
    }
    return QLatin1Char('(') + rowsAfter(from, true) + QLatin1String(") And (") + rowsBefore(upTo) + QLatin1String(") ");
}

}  // namespace tresvia
