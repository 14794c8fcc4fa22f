/*
 * Splits a semicolon-separated address list and keeps the pieces that pass a plain address check.
 */
#include "queue/recipients.h"

namespace tresvia {

// Each round takes the text before the delimiter, or all of it when the delimiter is absent, and
// the last piece is returned. "a;b;c" consumed with count 2 gives "b" and leaves "c"; without
// consume, every round finds the first piece again.
QString SplitNext(QString& text, const QString& delimiter, bool consume, int count) {
    QString piece;
    for (int i = 0; i < count; ++i) {
        // An empty delimiter is found nowhere: otherwise it would consume nothing, for ever.
        const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
        if (at < 0) {
            piece = text;
            if (consume) text.clear();
        } else {
            piece = text.left(at);
            if (consume) text.remove(0, at + delimiter.size());
        }
    }
    return piece;
}

bool HasOnlyAddressChars(const QString& part) {
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                             u == u'-' || u == u'.' || u == u'_';
        if (!allowed) return false;
    }
    return true;
}

bool IsValidAddress(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    if (at < 0 || address.contains(QStringLiteral(".."))) return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    // The domain needs a dot, no dot at either end and at least two characters after its last dot:
    // "ab.cd" passes, "ab.c" fails.
    if (domain.size() < 4 || !domain.contains(u'.')) return false;
    if (domain.front() == u'.' || domain.back() == u'.' || domain.at(domain.size() - 2) == u'.') return false;
    return HasOnlyAddressChars(local) && HasOnlyAddressChars(domain);
}

void AddRecipients(QStringList& recipients, QString list) {
    while (!list.isEmpty()) {
        QString piece = SplitNext(list, QStringLiteral(";"), true, 1);
        if (!IsValidAddress(piece)) piece.clear();
        if (!piece.trimmed().isEmpty()) recipients << piece;
    }
}

}  // namespace tresvia
