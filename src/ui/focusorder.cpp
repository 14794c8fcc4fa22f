#include "ui/focusorder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

#include <algorithm>

namespace tresvia {
namespace {

bool TakesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The widget and the one it hands its focus to are one field, as are a field and its parts.
bool SameField(const QWidget* a, const QWidget* b)
{
    while (a->focusProxy() != nullptr)
        a = a->focusProxy();
    while (b->focusProxy() != nullptr)
        b = b->focusProxy();
    return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Inside a field that takes the focus itself, such as a combo box's text or a spin box's editor.
bool PartOfAField(const QWidget* widget, const QWidget* area)
{
    for (const QWidget* above = widget->parentWidget(); above != nullptr && above != area; above = above->parentWidget())
        if (TakesTab(above))
            return true;
    return false;
}

}  // namespace

std::vector<QWidget*> TabStopsInReadingOrder(QWidget* area)
{
    struct Stop {
        QWidget* widget;
        QRect place;
    };
    std::vector<Stop> stops;
    for (QWidget* widget : area->findChildren<QWidget*>())
        if (TakesTab(widget) && !PartOfAField(widget, area))
            stops.push_back({widget, QRect(widget->mapTo(area, QPoint(0, 0)), widget->size())});
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.place.top() < b.place.top(); });

    std::vector<QWidget*> ordered;
    ordered.reserve(stops.size());
    for (auto rowStart = stops.begin(); rowStart != stops.end();) {
        const int rowBottom = rowStart->place.top() + std::max(rowStart->place.height(), 1);
        auto rowEnd = std::find_if(rowStart, stops.end(), [rowBottom](const Stop& s) { return s.place.top() >= rowBottom; });
        std::stable_sort(rowStart, rowEnd, [](const Stop& a, const Stop& b) { return a.place.left() < b.place.left(); });
        for (auto it = rowStart; it != rowEnd; ++it)
            ordered.push_back(it->widget);
        rowStart = rowEnd;
    }
    return ordered;
}

void ChainTabOrder(const std::vector<QWidget*>& widgets)
{
    for (std::size_t i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

bool IsCommandButton(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button != nullptr && qobject_cast<const QCheckBox*>(widget) == nullptr && qobject_cast<const QRadioButton*>(widget) == nullptr;
}

void FocusNextField(QWidget* from, bool forward)
{
    const QWidget* window = from->window();
    for (QWidget* next = forward ? from->nextInFocusChain() : from->previousInFocusChain(); next != from;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (next->window() == window && TakesTab(next) && next->isVisible() && next->isEnabled() && !IsCommandButton(next)
            && !SameField(next, from)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

}  // namespace tresvia
