#include "queue/retryschedule.h"

#include <gtest/gtest.h>

using namespace tresvia;
using namespace std::chrono_literals;

namespace {

TEST(RetrySchedule, WaitsLongerEachTimeUpToAnHourThenGivesUp) {
    RetrySchedule::Clock::time_point now{};
    RetrySchedule schedule([&now] { return now; });
    const int expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (int attempt = 1; attempt <= 8; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto retry = schedule.postpone(7, 8);
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->attempt, attempt);
        EXPECT_EQ(retry->minutes, expected[attempt - 1]);
        now += std::chrono::minutes(retry->minutes) - 1s;
        EXPECT_EQ(schedule.snapshot().waiting, QList<int>{7});
        EXPECT_TRUE(schedule.snapshot().due.isEmpty());
        now += 1s;
        EXPECT_TRUE(schedule.snapshot().waiting.isEmpty());
        EXPECT_EQ(schedule.snapshot().due, QList<int>{7});
    }
    EXPECT_FALSE(schedule.postpone(7, 8));
    EXPECT_FALSE(schedule.contains(7));
}

TEST(RetrySchedule, KeepsEachRowApart) {
    RetrySchedule::Clock::time_point now{};
    RetrySchedule schedule([&now] { return now; });
    ASSERT_TRUE(schedule.postpone(3, 2));
    now += 30s;
    ASSERT_TRUE(schedule.postpone(5, 2));
    now += 30s;
    EXPECT_EQ(schedule.snapshot().due, QList<int>{3});
    EXPECT_EQ(schedule.snapshot().waiting, QList<int>{5});
    EXPECT_EQ(schedule.postpone(3, 2)->minutes, 2);
    schedule.forget(5);
    EXPECT_EQ(schedule.snapshot().waiting, QList<int>{3});
    // A row forgotten starts again from the first wait.
    EXPECT_EQ(schedule.postpone(5, 2)->attempt, 1);
}

}  // namespace
