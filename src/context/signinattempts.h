// Failed identifications in a row, per user code, and the wait they earn. Five wrong passwords
// may be typing mistakes; from then on each failure makes the next attempt for that code wait,
// one second and then twice as long each time, up to half a minute, so that trying password
// after password soon costs half a minute a guess. The wait runs from the failure: no attempt
// for the code is checked before it ends, whether its password is right or wrong, so nobody
// learns an answer sooner; once it has ended the next attempt is checked at once.
//
// The count lives as long as the program: it slows down whoever sits at the dialog, not a script
// that starts the program anew for each guess (which pays a process start and a connection each
// time). The desk's sign-in and the authorization dialog count apart, each with its own lines.
#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

namespace tresvia {

class SignInAttempts {
public:
    using Clock = std::chrono::steady_clock;
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    using Log = std::function<void(const QString& line)>;

    static constexpr int kFailuresWithoutWait = 5;
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // `log` takes the lines for the administrator (never a password), each beginning with
    // `place` ("Inicio de sesión", "Autorización"); `sleep` waits, and a test hands in one that
    // only records, as it hands in its own clock.
    explicit SignInAttempts(Log log, Sleeper sleep = sleepFor, std::function<Clock::time_point()> now = Clock::now,
                            QString place = QStringLiteral("Inicio de sesión"));

    // The wait a run of failures earns, counted from the last of them.
    std::chrono::milliseconds waitBefore(const QString& userCode) const;
    // What is left of it now; 0 when an attempt for the code may be checked.
    std::chrono::milliseconds remainingWait(const QString& userCode) const;
    // Waits as long as remainingWait says.
    void waitBeforeChecking(const QString& userCode);
    // Counts a failure, and logs it from the fifth in a row on.
    void failed(const QString& userCode);
    // A right password ends the run of failures.
    void succeeded(const QString& userCode);

    void log(const QString& line) const;

    static void sleepFor(std::chrono::milliseconds wait);

private:
    struct Run {
        int failures = 0;
        Clock::time_point last;  // of the last failure
    };
    Log log_;
    Sleeper sleep_;
    std::function<Clock::time_point()> now_;
    QString place_;
    QHash<QString, Run> runs_;  // by the code as it is looked up: trimmed, upper case
};

}  // namespace tresvia
