#include "lookups/searchcondition.h"

#include "data/sqlliterals.h"

namespace tresvia {

QString BuildSearchCondition(const QString& column, const QString& pattern)
{
    QString rest = pattern;
    rest.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
    QString condition;
    bool first = true;
    while (!rest.isEmpty()) {
        // A piece runs up to and including the next "%"; the last one gets a "%" of its own, so a
        // plain text matches as a prefix.
        const qsizetype wildcard = rest.indexOf(QLatin1Char('%'));
        QString piece;
        if (wildcard >= 0) {
            piece = rest.left(wildcard + 1);
            rest.remove(0, wildcard + 1);
        } else {
            piece = rest + QLatin1Char('%');
            rest.clear();
        }
        if (!piece.trimmed().isEmpty() && piece != QLatin1String("%")) {
            const QString like = first ? piece : QLatin1Char('%') + piece;
            condition += column + QLatin1String(" LIKE ") + SqlLiteral(TypedValue::text(like)) + QLatin1String(" AND ");
        }
        first = false;
    }
    if (condition.endsWith(QLatin1String(" AND ")))
        condition.chop(5);
    return condition;
}

}  // namespace tresvia
