/*
 * Builds a zero-margin QPageLayout from a PageSetup, giving Qt the paper in portrait form and the
 * orientation separately.
 */
#include "report/reportdevice.h"

#include <QPageSize>

namespace tresvia {

QPageLayout pageLayoutOf(const PageSetup& page)
{
    const QSizeF size = page.pageSize();
    // QPageSize takes the portrait size; QPageLayout turns it back for landscape.
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    const QPageSize paper(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation = page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(paper, orientation, QMarginsF(), QPageLayout::Millimeter);
}

}  // namespace tresvia
