#include "ui/credentialfields.h"

#include "context/useridentification.h"
#include "ui/uppercaseedit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tresvia {

CredentialFields CreateCredentialFields(QDialog* dialog, const QString& userCode, const QString& acceptCaption,
                                        const QString& cancelCaption, const std::function<void()>& submit)
{
    CredentialFields fields{};
    fields.userCode = new QLineEdit(userCode, dialog);
    fields.userCode->setObjectName(QStringLiteral("edUsuario"));
    setUpperCase(fields.userCode);
    fields.password = new QLineEdit(dialog);
    fields.password->setObjectName(QStringLiteral("edClave"));
    setUpperCase(fields.password);
    fields.password->setMaxLength(kMaximumPasswordLength);
    fields.password->setEchoMode(QLineEdit::Password);
    fields.notice = new QLabel(dialog);
    fields.notice->setWordWrap(true);
    QPalette noticePalette = fields.notice->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    fields.notice->setPalette(noticePalette);
    fields.accept = new QPushButton(acceptCaption, dialog);
    fields.cancel = new QPushButton(cancelCaption, dialog);
    fields.accept->setAutoDefault(false);
    fields.cancel->setAutoDefault(false);

    QObject::connect(fields.accept, &QPushButton::clicked, dialog, submit);
    QObject::connect(fields.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(fields.userCode, &QLineEdit::returnPressed, fields.password, qOverload<>(&QWidget::setFocus));
    QObject::connect(fields.password, &QLineEdit::returnPressed, dialog, submit);
    return fields;
}

bool CredentialsEntered(const CredentialFields& fields)
{
    if (fields.userCode->text().trimmed().isEmpty()) {
        fields.userCode->setFocus();
        return false;
    }
    if (fields.password->text().isEmpty()) {
        fields.password->setFocus();
        return false;
    }
    return true;
}

}  // namespace tresvia
