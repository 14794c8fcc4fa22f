// The boxes and buttons with which a person identifies, shared by the authorization dialog and
// the desktop program's sign-in so that both take a code and a password the same way.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tresvia {

struct CredentialFields {
    QLineEdit* userCode;
    QLineEdit* password;
    QLabel* notice;  // why the last attempt failed, in red
    QPushButton* accept;
    QPushButton* cancel;
};

// Creates them in the dialog, in focus order: both boxes in upper case, the password hidden and
// at most the ERP's 15 characters. Enter in the code box moves on to the password; Enter in the
// password box or the accept button runs `submit`; cancel rejects the dialog.
CredentialFields CreateCredentialFields(QDialog* dialog, const QString& userCode, const QString& acceptCaption,
                                        const QString& cancelCaption, const std::function<void()>& submit);

// Whether both boxes hold something; when not, the first empty one takes the focus.
bool CredentialsEntered(const CredentialFields& fields);

}  // namespace tresvia
