/*
 * Keeps, per normalized user code, the count and time of consecutive failures, and turns them into
 * a wait. failed records and logs a failure, waitBeforeChecking sleeps off what remains before a
 * check, and succeeded clears the run.
 */
#include "context/signinattempts.h"

#include <algorithm>
#include <thread>

namespace tresvia {

namespace {

// Trimming and upper-casing make " ana" and "ANA" one run, the same way CheckCredentials
// normalizes the code it looks up.
QString key(const QString& userCode) {
    return userCode.trimmed().toUpper();
}

QString secondsText(std::chrono::milliseconds wait) {
    // Three significant digits are kept, so 1000 ms prints as 1 and 30000 ms as 30.
    return QString::number(static_cast<double>(wait.count()) / 1000, 'g', 3);
}

}  // namespace

SignInAttempts::SignInAttempts(Log log, Sleeper sleep, std::function<Clock::time_point()> now, QString place)
    : log_(std::move(log)), sleep_(std::move(sleep)), now_(std::move(now)), place_(std::move(place)) {}

std::chrono::milliseconds SignInAttempts::waitBefore(const QString& userCode) const {
    // An unknown code reads as zero failures. The fifth failure gives 1 s, the sixth 2 s and the
    // ninth 16 s. The tenth would give 32 s and is capped at 30 s.
    const int beyond = runs_.value(key(userCode)).failures - kFailuresWithoutWait;
    if (beyond < 0) return std::chrono::milliseconds(0);
    // Doubling stops well before the shift could overflow: 2^5 s is already past the cap.
    return std::min<std::chrono::milliseconds>(kFirstWait * (1 << std::min(beyond, 5)), kLongestWait);
}

std::chrono::milliseconds SignInAttempts::remainingWait(const QString& userCode) const {
    const std::chrono::milliseconds wait = waitBefore(userCode);
    if (wait.count() == 0) return wait;
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - runs_.value(key(userCode)).last);
    // The wait is measured on the steady clock from the last failure and floored at zero, so a
    // wait already served gives 0.
    return std::max(std::chrono::milliseconds(0), wait - passed);
}

void SignInAttempts::waitBeforeChecking(const QString& userCode) {
    const std::chrono::milliseconds wait = remainingWait(userCode);
    if (wait.count() > 0) sleep_(wait);
}

void SignInAttempts::failed(const QString& userCode) {
    const QString code = key(userCode);
    // operator[] creates a run with zero failures for a code not seen before.
    Run& run = runs_[code];
    const int failures = ++run.failures;
    run.last = now_();
    if (failures >= kFailuresWithoutWait)
        log(QStringLiteral("%1: %2 intentos fallidos seguidos con el usuario %3; el siguiente espera %4 s")
                .arg(place_)
                .arg(failures)
                .arg(code, secondsText(waitBefore(code))));
}

void SignInAttempts::succeeded(const QString& userCode) {
    runs_.remove(key(userCode));
}

void SignInAttempts::log(const QString& line) const {
    if (log_) log_(line);
}

void SignInAttempts::sleepFor(std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
}

}  // namespace tresvia
