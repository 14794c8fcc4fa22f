#include "ui/messageboxpresenter.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace tresvia {

namespace {

// The classic flags choose the default button by position: 0x000 the first, 0x100 the second,
// 0x200 the third.
constexpr int kDefaultButtonMask = 0x300;
constexpr int kDefaultButtonShift = 8;

std::vector<QMessageBox::StandardButton> buttonsInOrder(int choice)
{
    switch (choice) {
    case MessageBoxFlags::OkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MessageBoxFlags::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MessageBoxFlags::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MessageBoxFlags::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MessageBoxFlags::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

QMessageBox::Icon iconOf(int icon)
{
    switch (icon) {
    case MessageBoxFlags::IconError: return QMessageBox::Critical;
    case MessageBoxFlags::IconQuestion: return QMessageBox::Question;
    case MessageBoxFlags::IconWarning: return QMessageBox::Warning;
    case MessageBoxFlags::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

MessageBoxLayout messageBoxLayout(const QString& text, int flags)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n?"));
    MessageBoxLayout layout;
    layout.icon = iconOf(flags & MessageBoxFlags::IconMask);
    const std::vector<QMessageBox::StandardButton> buttons = buttonsInOrder(flags & MessageBoxFlags::ButtonMask);
    layout.buttons = {};
    for (QMessageBox::StandardButton button : buttons)
        layout.buttons |= button;
    const std::size_t position = (flags & kDefaultButtonMask) >> kDefaultButtonShift;
    layout.defaultButton = buttons.at(position < buttons.size() ? position : 0);
    layout.text = QString(text).replace(lineBreak, QStringLiteral("\n"));
    return layout;
}

int messageBoxResult(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel: return MessageBoxResult::Cancel;
    case QMessageBox::Abort: return MessageBoxResult::Abort;
    case QMessageBox::Retry: return MessageBoxResult::Retry;
    case QMessageBox::Ignore: return MessageBoxResult::Ignore;
    case QMessageBox::Yes: return MessageBoxResult::Yes;
    case QMessageBox::No: return MessageBoxResult::No;
    default: return MessageBoxResult::Ok;
    }
}

int MessageBoxPresenter::present(const QString& text, const QString& caption, int flags)
{
    const MessageBoxLayout layout = messageBoxLayout(text, flags);
    QMessageBox box(layout.icon, caption, layout.text, layout.buttons, QApplication::activeWindow());
    box.setDefaultButton(layout.defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    return messageBoxResult(static_cast<QMessageBox::StandardButton>(box.exec()));
}

int MessageBoxPresenter::choose(const QString& text, const QString& caption, const QStringList& choices, int escapeChoice)
{
    QMessageBox box(QMessageBox::Question, caption, messageBoxLayout(text, 0).text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::ActionRole));
    if (!buttons.empty())
        box.setDefaultButton(buttons.front());
    if (escapeChoice >= 0 && escapeChoice < static_cast<int>(buttons.size()))
        box.setEscapeButton(buttons[static_cast<std::size_t>(escapeChoice)]);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? escapeChoice : static_cast<int>(chosen - buttons.begin());
}

}  // namespace tresvia
