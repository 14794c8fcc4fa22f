#include "platform/servicecontrol.h"

namespace tresvia {

ServiceControl::ServiceControl(StateListener listener) : listener_(std::move(listener)) {}

void ServiceControl::post(ControlRequest request) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(request);
    }
    arrived_.notify_one();
}

void ServiceControl::handlePending() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!queue_.empty()) {
            const ControlRequest request = queue_.front();
            queue_.pop_front();
            apply(request);
        }
        if (!paused_ || terminated_) return;
        arrived_.wait(lock, [this] { return !queue_.empty(); });
    }
}

void ServiceControl::waitForRequest(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

void ServiceControl::apply(ControlRequest request) {
    switch (request) {
    case ControlRequest::Stop:
        terminated_ = true;
        return;
    case ControlRequest::Pause:
        if (paused_ || terminated_) return;
        paused_ = true;
        if (listener_) listener_(ServiceState::Paused);
        return;
    case ControlRequest::Continue:
        if (!paused_) return;
        paused_ = false;
        if (listener_) listener_(ServiceState::Running);
        return;
    }
}

}  // namespace tresvia
