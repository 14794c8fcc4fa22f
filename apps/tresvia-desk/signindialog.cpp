#include "signindialog.h"

#include "signin.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tresvia {

namespace {

// As in the authorization dialog: the ERP's password boxes hold at most 15 characters.
constexpr int kPasswordLength = 15;

}  // namespace

SignInDialog::SignInDialog(const QString& userCode, const QString& reason, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tresvia - Inicio de sesión"));
    auto* heading = new QLabel(QStringLiteral("Identifíquese con su código de usuario y su clave de acceso."), this);
    heading->setWordWrap(true);
    userCode_ = new QLineEdit(userCode, this);
    userCode_->setObjectName(QStringLiteral("edUsuario"));
    setUpperCase(userCode_);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edClave"));
    setUpperCase(password_);
    password_->setMaxLength(kPasswordLength);
    password_->setEchoMode(QLineEdit::Password);
    notice_ = new QLabel(reason, this);
    notice_->setWordWrap(true);
    QPalette noticePalette = notice_->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    notice_->setPalette(noticePalette);
    accept_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    accept_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Código del usuario:"), userCode_);
    fields->addRow(QStringLiteral("Clave de acceso:"), password_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addWidget(notice_);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(accept_, &QPushButton::clicked, this, &SignInDialog::signIn);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Keyboard first: Enter in the code box moves on to the password, in the password box signs in.
    connect(userCode_, &QLineEdit::returnPressed, password_, qOverload<>(&QWidget::setFocus));
    connect(password_, &QLineEdit::returnPressed, this, &SignInDialog::signIn);
    (userCode.isEmpty() ? userCode_ : password_)->setFocus();
}

void SignInDialog::signIn()
{
    if (userCode_->text().trimmed().isEmpty()) {
        userCode_->setFocus();
        return;
    }
    if (password_->text().isEmpty()) {
        password_->setFocus();
        return;
    }
    std::optional<QString> failure;
    {
        WaitCursor waiting;
        failure = SignIn(userCode_->text(), password_->text());
    }
    password_->clear();  // nothing of the password outlives the attempt
    if (!failure) {
        accept();
        return;
    }
    notice_->setText(*failure);
    password_->setFocus();
}

}  // namespace tresvia
