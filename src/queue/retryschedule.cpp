#include "queue/retryschedule.h"

#include <algorithm>

namespace tresvia {
namespace {

constexpr int kLongestWaitMinutes = 60;

}  // namespace

RetrySchedule::RetrySchedule(std::function<Clock::time_point()> now) : now_(std::move(now)) {}

std::optional<RetrySchedule::Retry> RetrySchedule::postpone(int identifier, int allowed) {
    Row& row = rows_[identifier];
    if (row.retries >= allowed) {
        rows_.erase(identifier);
        return std::nullopt;
    }
    // 1, 2, 4 ... minutes: the shift stops growing long before it could overflow.
    const int minutes = std::min(1 << std::min(row.retries, 6), kLongestWaitMinutes);
    ++row.retries;
    row.due = now_() + std::chrono::minutes(minutes);
    return Retry{row.retries, minutes};
}

RetrySchedule::Snapshot RetrySchedule::snapshot() const {
    const Clock::time_point now = now_();
    Snapshot snapshot;
    for (const auto& [identifier, row] : rows_) (now < row.due ? snapshot.waiting : snapshot.due) << identifier;
    return snapshot;
}

}  // namespace tresvia
