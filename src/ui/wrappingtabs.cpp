#include "ui/wrappingtabs.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace tresvia {

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent)
{
    // Every tab has a place of its own, so the bar never needs arrows or shortened captions.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setMouseTracking(true);
}

int WrappingTabBar::availableWidth() const
{
    // The tab widget lays the bar out from its size hint: the rows must be as wide as it is.
    return parentWidget() != nullptr ? parentWidget()->width() : width();
}

std::vector<QRect> WrappingTabBar::layOut(int width) const
{
    // Tabs go into rows in their order; the row of the current tab then moves to the bottom, next
    // to the page it opens, as a multi-row tab control does.
    std::vector<std::vector<int>> rows(1);
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const int tabWidth = tabSizeHint(i).width();
        if (x > 0 && x + tabWidth > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        x += tabWidth;
    }
    const auto current = std::find_if(rows.begin(), rows.end(), [this](const std::vector<int>& row) {
        return std::find(row.begin(), row.end(), currentIndex()) != row.end();
    });
    if (current != rows.end())
        std::rotate(current, current + 1, rows.end());

    std::vector<QRect> rects(static_cast<std::size_t>(count()));
    int y = 0;
    for (const std::vector<int>& row : rows) {
        int left = 0;
        int rowHeight = 0;
        for (const int i : row) {
            const QSize size = tabSizeHint(i);
            rects[static_cast<std::size_t>(i)] = QRect(QPoint(left, y), size);
            left += size.width();
            rowHeight = std::max(rowHeight, size.height());
        }
        y += rowHeight;
    }
    return rects;
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return layOut(availableWidth())[static_cast<std::size_t>(index)];
}

int WrappingTabBar::rowCount() const
{
    std::vector<int> tops;
    for (const QRect& rect : layOut(availableWidth()))
        if (!rect.isEmpty() && std::find(tops.begin(), tops.end(), rect.top()) == tops.end())
            tops.push_back(rect.top());
    return static_cast<int>(tops.size());
}

QSize WrappingTabBar::sizeHint() const
{
    int bottom = 0;
    for (const QRect& rect : layOut(availableWidth()))
        if (!rect.isEmpty())
            bottom = std::max(bottom, rect.bottom() + 1);
    return {availableWidth(), bottom};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    return sizeHint();
}

int WrappingTabBar::tabAt(const QPoint& position) const
{
    const std::vector<QRect> rects = layOut(availableWidth());
    for (int i = 0; i < count(); ++i)
        if (rects[static_cast<std::size_t>(i)].contains(position))
            return i;
    return -1;
}

void WrappingTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const std::vector<QRect> rects = layOut(width());
    // The current tab last, so its raised edge lies over its neighbours'.
    std::vector<int> order;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && i != currentIndex())
            order.push_back(i);
    if (currentIndex() >= 0 && isTabVisible(currentIndex()))
        order.push_back(currentIndex());
    for (const int i : order) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = rects[static_cast<std::size_t>(i)];
        // Each tab stands on its own in its row: the bar's own notion of neighbours follows a
        // single row and would join tabs that are drawn rows apart.
        option.position = QStyleOptionTab::OnlyOneTab;
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        option.state.setFlag(QStyle::State_MouseOver, i == hovered_ && isTabEnabled(i));
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event)
{
    // The bar's own hover and drag handling follow its single-row rectangles: not used here.
    const int index = tabAt(event->position().toPoint());
    if (index != hovered_) {
        hovered_ = index;
        update();
    }
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void WrappingTabBar::leaveEvent(QEvent* event)
{
    hovered_ = -1;
    update();
    QTabBar::leaveEvent(event);
}

void WrappingTabBar::tabLayoutChange()
{
    // A tab shown, hidden, added or renamed may change the number of rows, hence the page's
    // room: the tab widget lays itself out again on the request this posts.
    updateGeometry();
    update();
}

WrappingTabWidget::WrappingTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new WrappingTabBar(this));
}

WrappingTabBar* WrappingTabWidget::wrappingTabBar() const
{
    return static_cast<WrappingTabBar*>(tabBar());
}

void WrappingTabWidget::takePageKeysForWindow()
{
    const struct {
        QKeyCombination key;
        bool forward;
    } keys[] = {{Qt::CTRL | Qt::Key_Tab, true},
                {Qt::CTRL | Qt::Key_PageDown, true},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, false},
                {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, false},
                {Qt::CTRL | Qt::Key_PageUp, false}};
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward = k.forward] { openNeighbourPage(forward); });
    }
}

void WrappingTabWidget::openNeighbourPage(bool forward)
{
    const int pages = count();
    for (int step = 1; step < pages; ++step) {
        const int index = (currentIndex() + (forward ? step : pages - step)) % pages;
        if (!isTabVisible(index) || !isTabEnabled(index))
            continue;
        setCurrentIndex(index);
        // The focus left on the page that closed would sit in a field nobody sees.
        QWidget* page = widget(index);
        for (QWidget* next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain())
            if (page->isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) != 0) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        return;
    }
}

}  // namespace tresvia
