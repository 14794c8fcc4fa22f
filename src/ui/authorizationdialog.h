// The authorization dialog: another user types their code and password to let an operation go
// ahead. It identifies the user against SSUSRS (context/useridentification.h) and hands back the
// user's level, 0 when the dialog is closed without anybody identified. Wrong passwords earn the
// sign-in's waits (AttemptPacer), counted for as long as the dialog lives, and its log lines.
#pragma once

#include "context/authorization.h"
#include "context/signinattempts.h"
#include "ui/attemptpacer.h"
#include "ui/barcodescanner.h"
#include "ui/credentialfields.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tresvia {

class AuthorizationDialog : public QDialog {
    Q_OBJECT
public:
    // `log` takes the lines for the administrator (context/signinattempts.h).
    explicit AuthorizationDialog(SignInAttempts::Log log = {}, QWidget* parent = nullptr);

    // Clears both boxes and the notice, sets the prompt for the module, waits for the dialog
    // to close and returns who identified.
    AuthorizationAnswer ask(int promptModule);

    // Inactive until a program activates it; a scanned code fills the user code box.
    BarcodeScanner& scanner() { return scanner_; }

    QLineEdit* userCodeEdit() const { return fields_.userCode; }
    QLineEdit* passwordEdit() const { return fields_.password; }
    QLabel* promptLabel() const { return prompt_; }
    QLabel* noticeLabel() const { return fields_.notice; }
    QPushButton* acceptButton() const { return fields_.accept; }
    QPushButton* cancelButton() const { return fields_.cancel; }
    QToolButton* closeButton() const { return close_; }

private:
    std::optional<QString> identify();
    void takeScannedCode(const QString& code);

    SignInAttempts attempts_;
    QLabel* prompt_;
    CredentialFields fields_{};
    QToolButton* close_;
    BarcodeScanner scanner_;
    AttemptPacer* pacer_;
    int level_ = 0;
};

// Asks through one dialog for the whole process, created when first needed. Desktop programs
// install it with setAuthorizationAsker.
class DialogAuthorizationAsker : public AuthorizationAsker {
public:
    explicit DialogAuthorizationAsker(SignInAttempts::Log log = {}) : log_(std::move(log)) {}
    AuthorizationAnswer ask(int promptModule) override;
    AuthorizationDialog& dialog();

private:
    SignInAttempts::Log log_;
    std::unique_ptr<AuthorizationDialog> dialog_;
};

}  // namespace tresvia
