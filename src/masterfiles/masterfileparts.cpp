#include "masterfiles/masterfileparts.h"

#include "context/librarymessage.h"

#include <QFrame>
#include <QToolButton>

namespace tresvia::archiv {

bool askYesNo(const QString& question)
{
    return ShowLibraryMessage(question, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion) == MessageBoxResult::Yes;
}

QToolButton* flatButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

QFrame* panel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

}  // namespace tresvia::archiv
