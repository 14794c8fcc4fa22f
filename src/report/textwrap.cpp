#include "report/textwrap.h"

namespace tresvia {

QStringList wrapText(const QString& text, double width, const QFontMetricsF& metrics)
{
    QStringList lines;
    QString unified = text;
    unified.remove(u'\r');
    for (const QString& paragraph : unified.split(u'\n')) {
        // Most texts fit their box: one measurement settles them, where word by word would
        // measure the growing line once for every word.
        const bool singleSpaced = !paragraph.startsWith(u' ') && !paragraph.endsWith(u' ') &&
                                  !paragraph.contains(QStringLiteral("  "));
        if (singleSpaced && metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QString line;
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            while (word.size() > 1 && metrics.horizontalAdvance(word) > width) {
                qsizetype fits = 1;
                while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= width)
                    ++fits;
                lines.append(word.left(fits));
                word.remove(0, fits);
            }
            line = word;
        }
        lines.append(line);
    }
    return lines;
}

QString fitText(const QString& text, double width, const QFontMetricsF& metrics, bool keepEnd)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Widths grow with the characters taken, so the longest part that fits is found by halving.
    qsizetype low = 0;
    qsizetype high = text.size();
    const auto part = [&](qsizetype size) { return keepEnd ? text.right(size) : text.left(size); };
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(part(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return part(low);
}

}  // namespace tresvia
