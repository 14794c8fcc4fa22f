#include "ui/attemptpacer.h"

#include <QLabel>
#include <QLineEdit>

namespace tresvia {

AttemptPacer::AttemptPacer(const CredentialFields& fields, const SignInAttempts& attempts, Attempt attempt,
                           QObject* parent)
    : QObject(parent), fields_(fields), attempts_(attempts), attempt_(std::move(attempt))
{
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, [this] { tick(); });
    // Another code owes another wait, or none.
    connect(fields_.userCode, &QLineEdit::textChanged, this, [this] { tick(); });
}

void AttemptPacer::submit()
{
    if (!CredentialsEntered(fields_))
        return;
    if (attempts_.remainingWait(fields_.userCode->text()).count() > 0) {
        queued_ = true;
        tick();
        return;
    }
    run();
}

void AttemptPacer::clear()
{
    reason_.clear();
    queued_ = false;
    tick();
}

void AttemptPacer::setReason(const QString& reason)
{
    reason_ = reason;
    tick();
}

void AttemptPacer::run()
{
    queued_ = false;
    const std::optional<QString> failure = attempt_();
    if (!failure) {
        clear();
        return;
    }
    reason_ = *failure;
    fields_.password->clear();  // nothing of the password outlives the attempt
    fields_.password->setFocus();
    tick();
}

void AttemptPacer::tick()
{
    const std::chrono::milliseconds remaining = attempts_.remainingWait(fields_.userCode->text());
    if (remaining.count() == 0) {
        clock_.stop();
        fields_.notice->setText(reason_);
        // The password may have been taken out meanwhile: then nothing is checked.
        if (queued_ && !fields_.password->text().isEmpty())
            run();
        queued_ = false;
        return;
    }
    const qint64 seconds = (remaining.count() + 999) / 1000;
    const QString countdown = queued_ ? QStringLiteral("Demasiados intentos fallidos: se comprueba en %1 s").arg(seconds)
                                      : QStringLiteral("Demasiados intentos fallidos: espere %1 s para intentarlo de nuevo")
                                            .arg(seconds);
    fields_.notice->setText(reason_.isEmpty() ? countdown : reason_ + u'\n' + countdown);
    // Woken when the shown second changes, and exactly when the wait ends.
    const qint64 toNextSecond = remaining.count() % 1000;
    clock_.start(int(toNextSecond == 0 ? 1000 : toNextSecond));
}

}  // namespace tresvia
