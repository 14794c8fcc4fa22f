#include "masterfiles/helddetailrows.h"

#include "data/query.h"
#include "data/sqlliterals.h"

namespace tresvia {

void HeldDetailRows::release(int index)
{
    if (index >= 0 && index < static_cast<int>(rows_.size()))
        rows_.erase(rows_.begin() + index);
}

QStringList HeldDetailRows::statementsFor(const Row& row, const QString& code)
{
    if (row.code == code || row.code.isEmpty())
        return row.statements;
    // The code stands in the statements as its literal, quotes included: nothing else a row
    // holds is written that way unless it is that very text.
    const QString was = SqlLiteral(TypedValue::text(row.code));
    const QString now = SqlLiteral(TypedValue::text(code));
    QStringList statements;
    for (const QString& statement : row.statements)
        statements << QString(statement).replace(was, now);
    return statements;
}

int HeldDetailRows::rowShownAs(int page, const QString& shown) const
{
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].page == page && rows_[i].shownAs.contains(shown))
            return i;
    return -1;
}

QString HeldDetailRows::shownText(const Query& rows)
{
    if (!rows.isOpen() || rows.eof())
        return {};
    QStringList values;
    for (int i = 0; i < rows.fieldCount(); ++i)
        values << rows.field(i).asString();
    return values.join(QChar(0x1f));
}

QStringList HeldDetailRows::added(const QStringList& before, const QStringList& after)
{
    QStringList remaining = before;
    QStringList extra;
    for (const QString& row : after)
        if (!remaining.removeOne(row))
            extra << row;
    return extra;
}

}  // namespace tresvia
