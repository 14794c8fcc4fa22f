// Text in an item's box: wrapped for items whose text may take several lines (both passes wrap
// alike, so the height measured in the first is the height painted in the second), cut at the
// box's edge for the others.
#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace tresvia {

// Breaks at blanks and line ends; a word wider than the width is broken between characters.
// Always at least one line, possibly empty.
QStringList wrapText(const QString& text, double width, const QFontMetricsF& metrics);

// The part of a one-line text that fits the width: a text never prints outside its box. The
// characters that do not fit go from the end, or from the start when the text keeps its end
// (right-aligned), as a cut at the box's edge would take them, but whole characters only.
QString fitText(const QString& text, double width, const QFontMetricsF& metrics, bool keepEnd);

}  // namespace tresvia
