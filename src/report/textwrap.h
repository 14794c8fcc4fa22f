// Word wrapping for items whose text may take several lines; both passes wrap alike, so the
// height measured in the first is the height painted in the second.
#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace tresvia {

// Breaks at blanks and line ends; a word wider than the width is broken between characters.
// Always at least one line, possibly empty.
QStringList wrapText(const QString& text, double width, const QFontMetricsF& metrics);

}  // namespace tresvia
