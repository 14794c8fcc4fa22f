// Page tabs that take as many rows as their captions need, as the ERP's forms show them, instead
// of hiding the pages that do not fit behind scroll arrows. A form with eight pages on a narrow
// record side then shows every page's caption, and every page stays one click away.
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <vector>

namespace tresvia {

// A tab bar laid out in rows as wide as its tab widget: each tab keeps its natural width, a tab
// that would run past the edge starts a new row. Hidden tabs take no room. Keys, mnemonics and
// the wheel change pages as in any tab bar.
class WrappingTabBar : public QTabBar {
public:
    explicit WrappingTabBar(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where tab `index` is drawn; empty for a hidden tab.
    QRect wrappedTabRect(int index) const;
    int rowCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void tabLayoutChange() override;

private:
    int availableWidth() const;
    std::vector<QRect> layOut(int width) const;
    int tabAt(const QPoint& position) const;

    int hovered_ = -1;
};

// A tab widget whose bar wraps (WrappingTabBar); everything else is QTabWidget's.
class WrappingTabWidget : public QTabWidget {
public:
    explicit WrappingTabWidget(QWidget* parent = nullptr);
    WrappingTabBar* wrappingTabBar() const;

    // Ctrl+Tab and Ctrl+PageDown open the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous
    // one, wherever the focus is in the window: a form's fields outside the pages (its code and
    // description) reach the pages too. One tab widget of a window may take them.
    void takePageKeysForWindow();
    // The next (or previous) shown and enabled page, round the end, with the focus on its first
    // field when it has one.
    void openNeighbourPage(bool forward);
};

}  // namespace tresvia
