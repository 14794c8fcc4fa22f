#include "platform/servicehost.h"

#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <systemd/sd-daemon.h>
#include <thread>
#include <unistd.h>

namespace tresvia {
namespace {

sigset_t controlSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&set, signal);
    return set;
}

QString stateText(ServiceState state) {
    switch (state) {
    case ServiceState::Running: return QStringLiteral("En ejecución");
    case ServiceState::Paused: return QStringLiteral("En pausa");
    }
    return {};
}

[[noreturn]] void throwSystemError(const char* what) {
    throw Error(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace

QString ServiceHost::usage() {
    return QStringLiteral("Sin --console se ejecuta como servicio de systemd. SIGTERM o SIGINT lo detienen,\n"
                          "SIGUSR1 lo pausa y SIGUSR2 lo reanuda.\n");
}

ServiceHost::ServiceHost(Mode mode) : mode_(mode) {
    const sigset_t set = controlSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) throwSystemError("pthread_sigmask");
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC);
    if (signalFd_ < 0) throwSystemError("signalfd");
    std::array<int, 2> done{};
    if (pipe2(done.data(), O_CLOEXEC) != 0) throwSystemError("pipe2");
    doneRead_ = done[0];
    doneWrite_ = done[1];
}

ServiceHost::~ServiceHost() {
    for (const int fd : {signalFd_, doneRead_, doneWrite_})
        if (fd >= 0) close(fd);
}

void ServiceHost::notify(const char* message) {
    if (mode_ == Mode::Systemd) sd_notify(0, message);
}

bool ServiceHost::notifiesSystemd() const {
    const char* socket = std::getenv("NOTIFY_SOCKET");
    return mode_ == Mode::Systemd && socket && *socket;
}

// With the status held, so that the lines of two threads reach systemd in the order they were made.
void ServiceHost::sendStatus(const QByteArray& before) {
    const QString line = activity_.isEmpty() ? state_ : state_ + QStringLiteral(". ") + activity_;
    notify(QByteArray(before + "STATUS=" + line.toUtf8()).constData());
}

void ServiceHost::showState(const QString& state, const QByteArray& before) {
    std::lock_guard lock(statusMutex_);
    state_ = state;
    sendStatus(before);
}

void ServiceHost::reportState(ServiceState state) {
    if (mode_ == Mode::Systemd)
        showState(stateText(state));
    else
        std::fprintf(stderr, "Estado: %s\n", stateText(state).toUtf8().constData());
}

void ServiceHost::reportActivity(const QString& activity) {
    std::lock_guard lock(statusMutex_);
    // Every assignment is a line of its own: a line break must not start another one.
    QString line = activity;
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control) c = u' ';
    if (line == activity_) return;
    activity_ = line;
    sendStatus();
}

int ServiceHost::run(ServiceControl& control, const std::function<int()>& work) {
    showState(stateText(ServiceState::Running), "READY=1\n");
    int result = 1;
    std::thread worker([&] {
        result = work();
        const char done = 1;
        while (write(doneWrite_, &done, 1) < 0 && errno == EINTR) {
        }
    });

    std::array<pollfd, 2> fds{pollfd{signalFd_, POLLIN, 0}, pollfd{doneRead_, POLLIN, 0}};
    bool stopping = false;
    while (true) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // Without the poll the signals can no longer be heard; the worker is still asked to stop.
            control.post(ControlRequest::Stop);
            break;
        }
        if (fds[1].revents) break;
        signalfd_siginfo info{};
        if (read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        switch (info.ssi_signo) {
        case SIGTERM:
        case SIGINT:
            if (!stopping) showState(QStringLiteral("Deteniéndose"), "STOPPING=1\n");
            stopping = true;
            control.post(ControlRequest::Stop);
            break;
        case SIGUSR1: control.post(ControlRequest::Pause); break;
        case SIGUSR2: control.post(ControlRequest::Continue); break;
        default: break;
        }
    }
    worker.join();
    if (!stopping) notify("STOPPING=1");
    return result;
}

}  // namespace tresvia
