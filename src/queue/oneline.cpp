#include "queue/oneline.h"

namespace tresvia {

QString OneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) line += c.category() == QChar::Other_Control ? u' ' : c;
    // simplified() also takes the Unicode line and paragraph separators for blanks.
    return line.simplified();
}

}  // namespace tresvia
