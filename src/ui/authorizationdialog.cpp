#include "ui/authorizationdialog.h"

#include "context/librarymessage.h"
#include "context/pacedidentification.h"
#include "platform/error.h"
#include "ui/credentialfields.h"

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

AuthorizationDialog::AuthorizationDialog(SignInAttempts::Log log, QWidget* parent)
    : QDialog(parent),
      attempts_(std::move(log), SignInAttempts::sleepFor, SignInAttempts::Clock::now, QStringLiteral("Autorización")),
      scanner_(this)
{
    setWindowTitle(QStringLiteral("EncAUsr"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    auto* bar = titleBar(this, close_);
    prompt_ = new QLabel(this);
    fields_ = CreateCredentialFields(this, {}, QStringLiteral("Aceptar"), QStringLiteral("Cancelar"),
                                     [this] { pacer_->submit(); });
    pacer_ = new AttemptPacer(fields_, attempts_, [this] { return identify(); }, this);
    auto* passwordLabel = new QLabel(QStringLiteral("Clave de acceso:"), this);
    auto* asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(fields_.password);
    fields_.password->setStyle(asterisks);
    prompt_->setBuddy(fields_.userCode);
    passwordLabel->setBuddy(fields_.password);

    auto* fields = new QGridLayout;
    fields->setContentsMargins(20, 10, 20, 0);
    fields->setVerticalSpacing(3);
    fields->addWidget(prompt_, 0, 0);
    fields->addWidget(fields_.userCode, 1, 0);
    fields->addWidget(mandatoryMark(this), 1, 1);
    fields->setRowMinimumHeight(2, 8);
    fields->addWidget(passwordLabel, 3, 0);
    fields->addWidget(fields_.password, 4, 0);
    fields->addWidget(mandatoryMark(this), 4, 1);
    fields->addWidget(fields_.notice, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 12);
    buttons->addStretch();
    buttons->addWidget(fields_.accept);
    buttons->addWidget(fields_.cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(close_, &QToolButton::clicked, this, &QDialog::reject);
    connect(&scanner_, &BarcodeScanner::scanned, this, &AuthorizationDialog::takeScannedCode);
}

AuthorizationAnswer AuthorizationDialog::ask(int promptModule)
{
    fields_.userCode->clear();
    fields_.password->clear();
    pacer_->clear();
    prompt_->setText(AuthorizationPrompt(promptModule));
    level_ = 0;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    fields_.userCode->setFocus();
    exec();
    AuthorizationAnswer answer{result() == Accepted ? level_ : 0, fields_.userCode->text().trimmed()};
    fields_.password->clear();  // nothing of the password outlives the question
    return answer;
}

std::optional<QString> AuthorizationDialog::identify()
{
    try {
        const std::optional<IdentifiedUser> user =
            IdentifyPaced(fields_.userCode->text(), fields_.password->text(), attempts_);
        if (user) {
            level_ = user->level;
            accept();
            return std::nullopt;
        }
        return QStringLiteral("Código o clave de acceso incorrectos.");
    } catch (const Error& error) {
        ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
        return QString();
    }
}

void AuthorizationDialog::takeScannedCode(const QString& code)
{
    fields_.userCode->setText(code);
    fields_.password->setFocus();
}

AuthorizationDialog& DialogAuthorizationAsker::dialog()
{
    if (!dialog_)
        dialog_ = std::make_unique<AuthorizationDialog>(log_);
    return *dialog_;
}

AuthorizationAnswer DialogAuthorizationAsker::ask(int promptModule)
{
    return dialog().ask(promptModule);
}

}  // namespace tresvia
