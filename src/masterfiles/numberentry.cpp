#include "masterfiles/numberentry.h"


namespace tresvia {

QString WithImpliedDecimals(const QString& text, int maxLength)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')) || text.size() != maxLength || text.size() < 2)
        return text;
    return text.left(text.size() - 2) + QLatin1Char(',') + text.right(2);
}

}  // namespace tresvia
