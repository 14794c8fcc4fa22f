// The rows whose conversation failed for a passing reason (a 4xx reply, a connection refused,
// lost or timed out) and that wait to be tried again: after 1, 2, 4 ... minutes, at most 60.
// Kept in memory for the run: a service that restarts tries its pending rows at once.
#pragma once

#include <QList>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

namespace tresvia {

class RetrySchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit RetrySchedule(std::function<Clock::time_point()> now = Clock::now);

    struct Retry {
        int attempt;  // 1 for the first retry
        int minutes;  // the wait before it
    };
    // Puts the row off once more, or gives nothing when it has been tried again `allowed`
    // times already (it fails for good then, and is forgotten).
    std::optional<Retry> postpone(int identifier, int allowed);

    // The rows put off, told apart at one instant: a row that fell due between two looks at the
    // clock would be in neither list, or in both.
    struct Snapshot {
        QList<int> waiting;  // nobody takes them before their time
        QList<int> due;      // their wait has ended: each is tried again when its turn comes
    };
    Snapshot snapshot() const;
    bool contains(int identifier) const { return rows_.count(identifier) > 0; }
    // The row is done (sent, failed, or no longer pending).
    void forget(int identifier) { rows_.erase(identifier); }

private:
    struct Row {
        int retries = 0;
        Clock::time_point due;
    };
    std::function<Clock::time_point()> now_;
    std::map<int, Row> rows_;
};

}  // namespace tresvia
