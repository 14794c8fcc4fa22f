// The library's messages as modal message boxes, for programs with a person in front of them.
#pragma once

#include "context/librarymessage.h"

#include <QMessageBox>

namespace tresvia {

// What a box shows for the classic flags: the icon, the buttons and the one Enter presses.
// The library breaks lines with CR; the box gets LF.
struct MessageBoxLayout {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QString text;
};
MessageBoxLayout messageBoxLayout(const QString& text, int flags);
// The classic result (MessageBoxResult) of a pressed button.
int messageBoxResult(QMessageBox::StandardButton button);

class MessageBoxPresenter : public MessagePresenter {
public:
    // Shows an application-modal box over the active window.
    int present(const QString& text, const QString& caption, int flags) override;
    // A question box with a button per choice, the first one the default.
    int choose(const QString& text, const QString& caption, const QStringList& choices, int escapeChoice) override;
};

}  // namespace tresvia
