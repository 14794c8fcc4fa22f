#include "context/librarymessage.h"

#include "context/numberformat.h"

#include <QRegularExpression>
#include <cstdio>
#include <utility>

namespace tresvia {
namespace {

int unattendedAnswer(int flags) {
    switch (flags & MessageBoxFlags::ButtonMask) {
    case MessageBoxFlags::OkCancel:
    case MessageBoxFlags::YesNoCancel:
    case MessageBoxFlags::RetryCancel:
        return MessageBoxResult::Cancel;
    case MessageBoxFlags::YesNo:
        return MessageBoxResult::No;
    case MessageBoxFlags::AbortRetryIgnore:
        return MessageBoxResult::Abort;
    default:
        return MessageBoxResult::Ok;
    }
}

std::shared_ptr<MessagePresenter> standardErrorPresenter() {
    return std::make_shared<LogMessagePresenter>([](const QString& line) {
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
    });
}

std::shared_ptr<MessagePresenter>& installedPresenter() {
    static std::shared_ptr<MessagePresenter> presenter = standardErrorPresenter();
    return presenter;
}

}  // namespace

LogMessagePresenter::LogMessagePresenter(std::function<void(const QString&)> sink)
    : sink_(std::move(sink)) {}

int LogMessagePresenter::present(const QString& text, const QString& caption, int flags) {
    // Box texts break lines with CR; a log keeps one message on one line.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    sink_(caption + QStringLiteral(": ") + QString(text).replace(lineBreaks, QStringLiteral(" ")).trimmed());
    return unattendedAnswer(flags);
}

std::shared_ptr<MessagePresenter> setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
    if (!presenter) presenter = standardErrorPresenter();
    return std::exchange(installedPresenter(), std::move(presenter));
}

int MessagePresenter::choose(const QString& text, const QString& caption, const QStringList&, int escapeChoice) {
    present(text, caption, MessageBoxFlags::IconQuestion | MessageBoxFlags::Ok);
    return escapeChoice;
}

namespace {

QString libraryCaption(int flags) {
    return QStringLiteral("ORVAN Versión ") + VersionText(8, 8, 3, 4) + QStringLiteral(". ") +
           (flags == MessageBoxFlags::IconError ? QStringLiteral("ERROR") : QStringLiteral("ATENCION"));
}

}  // namespace

int ShowLibraryMessage(const QString& text, int flags) {
    if (flags == 0) flags = MessageBoxFlags::IconWarning | MessageBoxFlags::Ok;
    // A copy keeps the presenter alive even if it replaces itself while showing.
    const std::shared_ptr<MessagePresenter> presenter = installedPresenter();
    return presenter->present(text, libraryCaption(flags), flags);
}

int ShowLibraryChoice(const QString& text, const QStringList& choices, int escapeChoice) {
    const std::shared_ptr<MessagePresenter> presenter = installedPresenter();
    return presenter->choose(text, libraryCaption(MessageBoxFlags::IconQuestion), choices, escapeChoice);
}

}  // namespace tresvia
