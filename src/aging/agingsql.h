// The two small text rules the aging selection and batch share.
#pragma once

#include "data/sqlliterals.h"

#include <QString>

namespace tresvia {

// A text as an SQL literal: in single quotes, inner quotes doubled.
inline QString quotedText(const QString& text) {
    return SqlLiteral(TypedValue::text(text));
}

// Typed codes lose the blanks and control characters at both ends, as the ERP trims them.
inline QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

}  // namespace tresvia
