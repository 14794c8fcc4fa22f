// The desk's sign-in: user code and password, and on a failure the reason, until the user
// signs in or gives up.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tresvia {

class SignInDialog : public QDialog {
    Q_OBJECT
public:
    // `userCode` fills the code box (the password box then takes the focus); `reason` is shown
    // as the notice, for a sign-in that already failed before the dialog opened.
    explicit SignInDialog(const QString& userCode = {}, const QString& reason = {}, QWidget* parent = nullptr);

    QLineEdit* userCodeEdit() const { return userCode_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLabel* noticeLabel() const { return notice_; }
    QPushButton* acceptButton() const { return accept_; }

private:
    void signIn();

    QLineEdit* userCode_;
    QLineEdit* password_;
    QLabel* notice_;
    QPushButton* accept_;
    QPushButton* cancel_;
};

}  // namespace tresvia
