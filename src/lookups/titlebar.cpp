#include "lookups/titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace tresvia {

FlatTitleBar::FlatTitleBar(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    caption_ = new QLabel(this);
    caption_->setForegroundRole(QPalette::HighlightedText);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    closeButton_ = new QToolButton(this);
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton_->setAutoRaise(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 1, 2);
    layout->addWidget(caption_, 1);
    layout->addWidget(closeButton_);
}

}  // namespace tresvia
