#include "masterfiles/tabrows.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {

TabRows::TabRows(QTabWidget* pages, int reservedRows)
    : QWidget(pages->parentWidget()), pages_(pages), area_(pages->geometry()), rows_(reservedRows)
{
    pages_->tabBar()->hide();
    connect(pages_, &QTabWidget::currentChanged, this, [this] { showCurrent(); });
    setGeometry(area_.x(), area_.y(), area_.width(), rows_ * RowHeight);
    pages_->setGeometry(area_.x(), area_.y() + rows_ * RowHeight, area_.width(), area_.height() - rows_ * RowHeight);
}

QToolButton* TabRows::tab(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[index] : nullptr;
}

void TabRows::refresh()
{
    while (static_cast<int>(tabs_.size()) < pages_->count()) {
        auto* tab = new QToolButton(this);
        tab->setCheckable(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setFont(pages_->tabBar()->font());
        const int index = static_cast<int>(tabs_.size());
        connect(tab, &QToolButton::clicked, this, [this, index] {
            pages_->setCurrentIndex(index);
            showCurrent();  // a press on the current tab leaves it pressed
        });
        tabs_.push_back(tab);
    }
    int left = 0;
    int row = 0;
    for (int index = 0; index < static_cast<int>(tabs_.size()); ++index) {
        QToolButton* tab = tabs_[index];
        const bool shown = index < pages_->count() && pages_->isTabVisible(index);
        tab->setVisible(shown);
        if (!shown)
            continue;
        tab->setText(pages_->tabText(index));
        tab->setEnabled(pages_->isTabEnabled(index));
        tab->adjustSize();
        const int width = tab->sizeHint().width() + 8;
        if (left > 0 && left + width > area_.width()) {
            left = 0;
            ++row;
        }
        tab->setGeometry(left, row * RowHeight, width, RowHeight);
        left += width;
    }
    rows_ = row + 1;
    setGeometry(area_.x(), area_.y(), area_.width(), rows_ * RowHeight);
    pages_->setGeometry(area_.x(), area_.y() + rows_ * RowHeight, area_.width(), area_.height() - rows_ * RowHeight);
    showCurrent();
}

void TabRows::showCurrent()
{
    for (int index = 0; index < static_cast<int>(tabs_.size()); ++index)
        tabs_[index]->setChecked(index == pages_->currentIndex());
}

}  // namespace tresvia
