#include "context/signinattempts.h"

#include <algorithm>
#include <thread>

namespace tresvia {

namespace {

QString key(const QString& userCode) {
    return userCode.trimmed().toUpper();
}

QString secondsText(std::chrono::milliseconds wait) {
    return QString::number(static_cast<double>(wait.count()) / 1000, 'g', 3);
}

}  // namespace

SignInAttempts::SignInAttempts(Log log, Sleeper sleep) : log_(std::move(log)), sleep_(std::move(sleep)) {}

std::chrono::milliseconds SignInAttempts::waitBefore(const QString& userCode) const {
    const int beyond = failures_.value(key(userCode)) - kFailuresWithoutWait;
    if (beyond < 0) return std::chrono::milliseconds(0);
    // Doubling stops well before the shift could overflow: 2^5 s is already past the cap.
    return std::min<std::chrono::milliseconds>(kFirstWait * (1 << std::min(beyond, 5)), kLongestWait);
}

void SignInAttempts::waitBeforeChecking(const QString& userCode) {
    const std::chrono::milliseconds wait = waitBefore(userCode);
    if (wait.count() > 0) sleep_(wait);
}

void SignInAttempts::failed(const QString& userCode) {
    const QString code = key(userCode);
    const int failures = ++failures_[code];
    if (failures >= kFailuresWithoutWait)
        log(QStringLiteral("Inicio de sesión: %1 intentos fallidos seguidos con el usuario %2; el siguiente espera %3 s")
                .arg(failures)
                .arg(code, secondsText(waitBefore(code))));
}

void SignInAttempts::succeeded(const QString& userCode) {
    failures_.remove(key(userCode));
}

void SignInAttempts::log(const QString& line) const {
    if (log_) log_(line);
}

void SignInAttempts::sleepFor(std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
}

}  // namespace tresvia
