// The one message box of the client library. Every message shown to a person goes through
// ShowLibraryMessage, which gives it the library's caption and hands it to the installed
// presenter: the desktop installs a modal box, the service one that writes to its activity log.
// Until one is installed, messages go to standard error and nobody is waited for.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace tresvia {

// The flags of the classic message box: one button choice plus one icon.
namespace MessageBoxFlags {
inline constexpr int Ok = 0x00;
inline constexpr int OkCancel = 0x01;
inline constexpr int AbortRetryIgnore = 0x02;
inline constexpr int YesNoCancel = 0x03;
inline constexpr int YesNo = 0x04;
inline constexpr int RetryCancel = 0x05;
inline constexpr int ButtonMask = 0x0F;
inline constexpr int IconError = 0x10;
inline constexpr int IconQuestion = 0x20;
inline constexpr int IconWarning = 0x30;
inline constexpr int IconInformation = 0x40;
inline constexpr int IconMask = 0xF0;
// The second button is the one Enter presses (No of Yes and No), for a question whose Yes is
// hard to undo.
inline constexpr int DefaultButton2 = 0x100;
}  // namespace MessageBoxFlags

// The button pressed.
namespace MessageBoxResult {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace MessageBoxResult

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the message and returns the button pressed (a MessageBoxResult value).
    virtual int present(const QString& text, const QString& caption, int flags) = 0;
    // Asks which of the named choices to take and returns its index. Without somebody to ask,
    // the message is shown as a question and the choice that changes nothing, escapeChoice, is
    // taken; a person can always take that one with Escape.
    virtual int choose(const QString& text, const QString& caption, const QStringList& choices, int escapeChoice);
};

// For runs without a person: writes "caption: text" as one line to the sink and answers at once.
// A question is answered with the choice that changes nothing (Cancel, No or Abort), so an
// unattended run never confirms what it was asked about.
class LogMessagePresenter : public MessagePresenter {
public:
    explicit LogMessagePresenter(std::function<void(const QString&)> sink);
    int present(const QString& text, const QString& caption, int flags) override;

private:
    std::function<void(const QString&)> sink_;
};

// Installs the presenter for the whole process and returns the one it replaces; null puts the
// standard-error presenter back. Install it before other threads show messages.
std::shared_ptr<MessagePresenter> setMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

// Flags 0 mean a warning with an OK button. The caption is "ORVAN Versión 8.8.3.4. " followed by
// "ERROR" for exactly the error icon with an OK button, "ATENCION" otherwise.
int ShowLibraryMessage(const QString& text, int flags = 0);
// A question whose answers are named choices rather than Yes and No, with the library's caption;
// returns the index of the choice taken.
int ShowLibraryChoice(const QString& text, const QStringList& choices, int escapeChoice);

}  // namespace tresvia
