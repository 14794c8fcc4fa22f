// The flat title bar of the library's dialogs, which do without the system caption: a caption
// and a close button.
#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace tresvia {

class FlatTitleBar : public QFrame {
public:
    explicit FlatTitleBar(QWidget* parent);

    QLabel* caption() const { return caption_; }
    QToolButton* closeButton() const { return closeButton_; }

private:
    QLabel* caption_;
    QToolButton* closeButton_;
};

}  // namespace tresvia
