// A credential dialog's attempts at the pace SignInAttempts sets. While the wait of the code in
// the box runs, the notice counts it down under the reason of the last failure; the boxes keep
// taking keys, Cancel and the close button work, and an attempt asked for meanwhile (Enter,
// the accept button) is checked the moment the wait ends. Once it has ended, an attempt is
// checked at once.
#pragma once

#include "context/signinattempts.h"
#include "ui/credentialfields.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace tresvia {

class AttemptPacer : public QObject {
public:
    // Checks the boxes' contents once: why it failed (shown as the notice), or nothing when the
    // person identified and the dialog is done.
    using Attempt = std::function<std::optional<QString>()>;

    AttemptPacer(const CredentialFields& fields, const SignInAttempts& attempts, Attempt attempt, QObject* parent);

    // What the accept button and Enter in the password box do.
    void submit();
    // A new question: no reason shown and no attempt waiting to be checked.
    void clear();
    // Shows why identifying failed before anything was typed here.
    void setReason(const QString& reason);
    // Whether an attempt waits for the end of the wait.
    bool queued() const { return queued_; }

private:
    void run();
    void tick();

    CredentialFields fields_;
    const SignInAttempts& attempts_;
    Attempt attempt_;
    QTimer clock_;
    QString reason_;
    bool queued_ = false;
};

}  // namespace tresvia
