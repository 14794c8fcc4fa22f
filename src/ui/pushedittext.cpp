#include "ui/pushedittext.h"

#include <QApplication>
#include <QLineEdit>

namespace tresvia {

namespace {

// Taking the focus away ends the control's editing and runs its exit handling.
void cycleEnabled(QWidget* control)
{
    control->setEnabled(false);
    control->setEnabled(true);
}

}  // namespace

void PushEditText(QLineEdit* edit, const QString& text)
{
    // A box the user may not change (read-only by the profile, or not being edited) takes no
    // pick: the focus cycling below would enable it.
    if (text.isEmpty() || !edit->isEnabled())
        return;
    // Called as a lookup closes, before the window system has given the form back its
    // activation; focus changes in an inactive window run no enter or exit handling.
    if (QApplication::activeWindow() != edit->window())
        QApplication::setActiveWindow(edit->window());
    QWidget* active = QApplication::focusWidget();
    if (active != nullptr && active != edit)
        cycleEnabled(active);
    edit->setFocus();
    edit->setText(text);
    cycleEnabled(edit);
    edit->setFocus();
}

}  // namespace tresvia
