/*
 * Builds the sign-in dialog from the shared credential fields and hands each submission to
 * AttemptPacer, which calls signIn. signIn runs SignIn under a wait cursor. It accepts the dialog
 * on success, and on failure returns the message while the dialog stays open.
 */
#include "signindialog.h"

#include "signin.h"
#include "ui/waitcursor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tresvia {

SignInDialog::SignInDialog(SignInAttempts& attempts, const QString& userCode, const QString& reason, QWidget* parent)
    : QDialog(parent), attempts_(attempts)
{
    setWindowTitle(QStringLiteral("Tresvia - Inicio de sesión"));
    auto* heading = new QLabel(QStringLiteral("Identifíquese con su código de usuario y su clave de acceso."), this);
    heading->setWordWrap(true);
    // The submit callback reads pacer_ only when it is called. The pacer is created on the next
    // line because it takes the fields made here.
    fields_ = CreateCredentialFields(this, userCode, QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"),
                                     [this] { pacer_->submit(); });
    pacer_ = new AttemptPacer(fields_, attempts, [this] { return signIn(); }, this);
    pacer_->setReason(reason);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Código del usuario:"), fields_.userCode);
    fields->addRow(QStringLiteral("Clave de acceso:"), fields_.password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(fields_.accept);
    buttons->addWidget(fields_.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addWidget(fields_.notice);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);

    (userCode.isEmpty() ? fields_.userCode : fields_.password)->setFocus();
}

std::optional<QString> SignInDialog::signIn()
{
    std::optional<QString> failure;
    {
        // The cursor is scoped so that it is restored before the dialog is accepted or the failure
        // is returned.
        WaitCursor waiting;
        failure = SignIn(fields_.userCode->text(), fields_.password->text(), attempts_);
    }
    if (!failure) {
        fields_.password->clear();  // nothing of the password outlives the attempt
        accept();
    }
    // Null on success. On failure, both boxes keep their text.
    return failure;
}

}  // namespace tresvia
