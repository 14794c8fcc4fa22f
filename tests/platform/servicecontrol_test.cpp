#include "platform/servicecontrol.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace tresvia;
using namespace std::chrono_literals;

namespace {

// What the worker went through, in order: the states it reported and when handlePending returned.
enum class Event { Paused, Running, Returned };

class Recorder {
public:
    ServiceControl::StateListener listener() {
        return [this](ServiceState state) {
            record(state == ServiceState::Paused ? Event::Paused : Event::Running);
        };
    }
    void record(Event event) {
        {
            const std::lock_guard lock(mutex_);
            events_.push_back(event);
        }
        changed_.notify_all();
    }
    // Waits (generously) until the event has been seen.
    bool waitFor(Event event) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
    }
    std::vector<Event> events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

struct QueuedCase {
    const char* name;
    std::vector<ControlRequest> requests;
    bool terminated;
    std::vector<Event> events;
};

void PrintTo(const QueuedCase& c, std::ostream* os) { *os << c.name; }

class QueuedRequests : public testing::TestWithParam<QueuedCase> {};

TEST_P(QueuedRequests, AreHandledInOrderBetweenTwoPasses) {
    Recorder recorder;
    ServiceControl control(recorder.listener());
    for (const ControlRequest request : GetParam().requests) control.post(request);
    control.handlePending();
    recorder.record(Event::Returned);
    EXPECT_EQ(control.terminated(), GetParam().terminated);
    EXPECT_EQ(recorder.events(), GetParam().events);
}

using R = ControlRequest;
using E = Event;
INSTANTIATE_TEST_SUITE_P(
    Sequences, QueuedRequests,
    testing::Values(QueuedCase{"Nothing", {}, false, {E::Returned}},
                    QueuedCase{"Stop", {R::Stop}, true, {E::Returned}},
                    QueuedCase{"PauseThenContinue", {R::Pause, R::Continue}, false, {E::Paused, E::Running, E::Returned}},
                    QueuedCase{"PauseThenStop", {R::Pause, R::Stop}, true, {E::Paused, E::Returned}},
                    QueuedCase{"PauseAfterStopIgnored", {R::Stop, R::Pause}, true, {E::Returned}},
                    QueuedCase{"ContinueWithoutPause", {R::Continue}, false, {E::Returned}},
                    QueuedCase{"SecondPauseIgnored", {R::Pause, R::Pause, R::Continue}, false, {E::Paused, E::Running, E::Returned}}),
    [](const testing::TestParamInfo<QueuedCase>& info) { return std::string(info.param.name); });

struct PausedCase {
    const char* name;
    ControlRequest release;
    bool terminated;
    std::vector<Event> events;
};

void PrintTo(const PausedCase& c, std::ostream* os) { *os << c.name; }

class WhilePaused : public testing::TestWithParam<PausedCase> {};

TEST_P(WhilePaused, TheWorkerStandsStillUntilContinueOrStop) {
    Recorder recorder;
    ServiceControl control(recorder.listener());
    control.post(ControlRequest::Pause);
    std::thread worker([&] {
        control.handlePending();
        recorder.record(Event::Returned);
    });
    // The release is posted only once the pause has taken effect: a worker that did not wait
    // would have returned without ever seeing it.
    ASSERT_TRUE(recorder.waitFor(Event::Paused));
    control.post(GetParam().release);
    worker.join();
    EXPECT_EQ(recorder.events(), GetParam().events);
    EXPECT_EQ(control.terminated(), GetParam().terminated);
}

INSTANTIATE_TEST_SUITE_P(Releases, WhilePaused,
                         testing::Values(PausedCase{"Continue", R::Continue, false, {E::Paused, E::Running, E::Returned}},
                                         PausedCase{"Stop", R::Stop, true, {E::Paused, E::Returned}}),
                         [](const testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });

TEST(ServiceControl, ARequestEndsTheWaitBetweenPasses) {
    ServiceControl control;
    auto waited = std::async(std::launch::async, [&] { control.waitForRequest(24h); });
    control.post(ControlRequest::Stop);
    ASSERT_EQ(waited.wait_for(60s), std::future_status::ready);
    // Waiting handles nothing: the stop is still there for the next handling.
    EXPECT_FALSE(control.terminated());
    control.handlePending();
    EXPECT_TRUE(control.terminated());
}

}  // namespace
