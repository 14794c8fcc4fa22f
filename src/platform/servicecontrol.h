// Control requests on their way from the thread that hears them (signals) to the worker that runs
// the service loop. The worker looks at them only between two passes, so a pass that is mailing
// a document always finishes before a stop or a pause takes effect.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tresvia {

enum class ControlRequest { Stop, Pause, Continue };
enum class ServiceState { Running, Paused };

class ServiceControl {
public:
    // Told on the worker thread whenever a pause or a continue has taken effect; it runs with the
    // queue locked, so it must not post.
    using StateListener = std::function<void(ServiceState)>;

    explicit ServiceControl(StateListener listener = {});

    // Any thread.
    void post(ControlRequest request);

    // Worker thread: handles every request queued so far. After a pause it waits here until a
    // continue or a stop arrives, so the loop stands still between two passes.
    void handlePending();
    // Worker thread: waits until a request is queued or the time is up; handles nothing.
    void waitForRequest(std::chrono::milliseconds timeout);
    // Worker thread: a stop has been handled, the loop must end.
    bool terminated() const { return terminated_; }

private:
    void apply(ControlRequest request);

    StateListener listener_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ControlRequest> queue_;
    bool terminated_ = false;
    bool paused_ = false;
};

}  // namespace tresvia
