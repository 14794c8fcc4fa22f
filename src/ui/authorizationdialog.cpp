#include "ui/authorizationdialog.h"

#include "context/librarymessage.h"
#include "context/useridentification.h"
#include "platform/error.h"
#include "ui/uppercaseedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tresvia {

namespace {

constexpr int kClientWidth = 284;
constexpr int kClientHeight = 241;
constexpr int kPasswordLength = 15;

// Password boxes show "*" for every character, whatever the platform's bullet.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The mark beside a field that must be filled.
QLabel* mandatoryMark(QWidget* parent)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC0, 0x00, 0x00));
    painter.drawEllipse(QRectF(1, 1, 8, 8));
    painter.end();
    auto* mark = new QLabel(parent);
    mark->setPixmap(pixmap);
    mark->setToolTip(QStringLiteral("Campo obligatorio"));
    return mark;
}

QWidget* titleBar(QWidget* parent, QToolButton*& close)
{
    auto* bar = new QWidget(parent);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    bar->setPalette(palette);
    auto* title = new QLabel(QStringLiteral("SE REQUIERE AUTORIZACION"), bar);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    close = new QToolButton(bar);
    close->setText(QStringLiteral("X"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Cerrar"));
    close->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 3, 3, 3);
    layout->addWidget(title, 1);
    layout->addWidget(close);
    return bar;
}

}  // namespace

AuthorizationDialog::AuthorizationDialog(QWidget* parent) : QDialog(parent), scanner_(this)
{
    setWindowTitle(QStringLiteral("EncAUsr"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    auto* bar = titleBar(this, close_);
    prompt_ = new QLabel(this);
    userCode_ = new QLineEdit(this);
    userCode_->setObjectName(QStringLiteral("edUsuario"));
    setUpperCase(userCode_);
    auto* passwordLabel = new QLabel(QStringLiteral("Clave de acceso:"), this);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("edClave"));
    setUpperCase(password_);
    password_->setMaxLength(kPasswordLength);
    password_->setEchoMode(QLineEdit::Password);
    auto* asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(password_);
    password_->setStyle(asterisks);
    prompt_->setBuddy(userCode_);
    passwordLabel->setBuddy(password_);
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    QPalette noticePalette = notice_->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    notice_->setPalette(noticePalette);
    accept_ = new QPushButton(QStringLiteral("Aceptar"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    accept_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(20, 10, 20, 0);
    fields->setVerticalSpacing(3);
    fields->addWidget(prompt_, 0, 0);
    fields->addWidget(userCode_, 1, 0);
    fields->addWidget(mandatoryMark(this), 1, 1);
    fields->setRowMinimumHeight(2, 8);
    fields->addWidget(passwordLabel, 3, 0);
    fields->addWidget(password_, 4, 0);
    fields->addWidget(mandatoryMark(this), 4, 1);
    fields->addWidget(notice_, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 12);
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(accept_, &QPushButton::clicked, this, &AuthorizationDialog::identify);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    connect(userCode_, &QLineEdit::returnPressed, password_, qOverload<>(&QWidget::setFocus));
    connect(password_, &QLineEdit::returnPressed, this, &AuthorizationDialog::identify);
    connect(&scanner_, &BarcodeScanner::scanned, this, &AuthorizationDialog::takeScannedCode);
}

AuthorizationAnswer AuthorizationDialog::ask(int promptModule)
{
    userCode_->clear();
    password_->clear();
    notice_->clear();
    prompt_->setText(AuthorizationPrompt(promptModule));
    level_ = 0;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    userCode_->setFocus();
    exec();
    AuthorizationAnswer answer{result() == Accepted ? level_ : 0, userCode_->text().trimmed()};
    password_->clear();  // nothing of the password outlives the question
    return answer;
}

void AuthorizationDialog::identify()
{
    if (userCode_->text().trimmed().isEmpty()) {
        userCode_->setFocus();
        return;
    }
    if (password_->text().isEmpty()) {
        password_->setFocus();
        return;
    }
    try {
        const std::optional<IdentifiedUser> user = IdentifyUser(userCode_->text(), password_->text());
        if (user) {
            level_ = user->level;
            accept();
            return;
        }
        notice_->setText(QStringLiteral("Código o clave de acceso incorrectos."));
    } catch (const Error& error) {
        ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
    }
    password_->clear();
    password_->setFocus();
}

void AuthorizationDialog::takeScannedCode(const QString& code)
{
    userCode_->setText(code);
    password_->setFocus();
}

AuthorizationDialog& DialogAuthorizationAsker::dialog()
{
    if (!dialog_)
        dialog_ = std::make_unique<AuthorizationDialog>();
    return *dialog_;
}

AuthorizationAnswer DialogAuthorizationAsker::ask(int promptModule)
{
    return dialog().ask(promptModule);
}

}  // namespace tresvia
