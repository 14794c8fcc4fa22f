// Failed sign-ins in a row, per user code, and the wait they earn. Five wrong passwords may be
// typing mistakes; from then on each further attempt for that code waits before it is checked,
// one second and then twice as long each time, up to half a minute, so that trying password
// after password at the dialog soon costs half a minute a guess. The wait comes before the
// check, for a right password as for a wrong one, so nobody learns the answer sooner by giving
// up on the wait.
//
// The count lives as long as the program: it slows down whoever sits at the dialog, not a script
// that starts the program anew for each guess (which pays a process start and a connection each
// time).
#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>

namespace tresvia {

class SignInAttempts {
public:
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    using Log = std::function<void(const QString& line)>;

    static constexpr int kFailuresWithoutWait = 5;
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLongestWait{30000};

    // `log` takes the lines for the administrator (never a password); `sleep` waits, and a test
    // hands in one that only records.
    explicit SignInAttempts(Log log, Sleeper sleep = sleepFor);

    // The wait due before an attempt for the code is checked.
    std::chrono::milliseconds waitBefore(const QString& userCode) const;
    // Waits as long as waitBefore says.
    void waitBeforeChecking(const QString& userCode);
    // Counts a failure, and logs it from the fifth in a row on.
    void failed(const QString& userCode);
    // A right password ends the run of failures.
    void succeeded(const QString& userCode);

    void log(const QString& line) const;

    static void sleepFor(std::chrono::milliseconds wait);

private:
    Log log_;
    Sleeper sleep_;
    QHash<QString, int> failures_;  // by the code as it is looked up: trimmed, upper case
};

}  // namespace tresvia
