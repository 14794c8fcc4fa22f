// The desk's sign-in: user code and password, and on a failure the reason, until the user
// signs in or gives up. After a run of failures the attempts go at the pace of AttemptPacer.
#pragma once

#include "context/signinattempts.h"
#include "ui/attemptpacer.h"
#include "ui/credentialfields.h"

#include <QDialog>

namespace tresvia {

class SignInDialog : public QDialog {
    Q_OBJECT
public:
    // `userCode` fills the code box (the password box then takes the focus); `reason` is shown
    // as the notice, for a sign-in that already failed before the dialog opened. `attempts`
    // counts the failures, and outlives the dialog.
    explicit SignInDialog(SignInAttempts& attempts, const QString& userCode = {}, const QString& reason = {},
                          QWidget* parent = nullptr);

    QLineEdit* userCodeEdit() const { return fields_.userCode; }
    QLineEdit* passwordEdit() const { return fields_.password; }
    QLabel* noticeLabel() const { return fields_.notice; }
    QPushButton* acceptButton() const { return fields_.accept; }
    QPushButton* cancelButton() const { return fields_.cancel; }

private:
    std::optional<QString> signIn();

    SignInAttempts& attempts_;
    CredentialFields fields_{};
    AttemptPacer* pacer_;
};

}  // namespace tresvia
