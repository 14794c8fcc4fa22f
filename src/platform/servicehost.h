// Hosts the service. On Linux the main thread turns signals into control requests for the
// worker (SIGTERM and SIGINT stop, SIGUSR1 pauses, SIGUSR2 continues) and keeps systemd told
// of the service's state (ready, stopping, and on the status line the state followed by what
// the service has done). On Windows the service control manager's stop, shutdown, pause and
// continue become the same requests, and the manager is told each state, with pending states
// and checkpoints while a pass finishes; a console run stops on Ctrl+C.
#pragma once

#include "platform/servicecontrol.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <mutex>

namespace tresvia {

class ServiceHost {
public:
    // Systemd: under the system's service manager (systemd, or Windows' service control manager).
    enum class Mode { Systemd, Console };

    // Blocks the control signals for this thread and every thread started after it, so they can
    // only arrive here: construct the host before any other thread exists.
    explicit ServiceHost(Mode mode);
    ~ServiceHost();
    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    // On the status line for systemd; on standard error in a console run.
    void reportState(ServiceState state);
    // What the service has done, one line after the state on systemd's status line; a console
    // run keeps standard error for the state. Any thread.
    void reportActivity(const QString& activity);
    // Whether systemd listens: only then is there a status line to keep up to date.
    bool notifiesSystemd() const;

    // How the service manager and a console run control the service, for the program's usage.
    static QString usage();

    // Runs work on a worker thread and hands the signals that arrive meanwhile to control;
    // returns what work returns once it has.
    int run(ServiceControl& control, const std::function<int()>& work);

private:
    void notify(const char* message);
    // The status line is the state, then the activity; before holds assignments sent with it.
    void showState(const QString& state, const QByteArray& before = {});
    void sendStatus(const QByteArray& before = {});

    Mode mode_;
    std::mutex statusMutex_;  // the worker reports activity while the main thread reports a stop
    QString state_;
    QString activity_;
#ifdef Q_OS_WIN
public:
    struct Manager;  // the service control manager's side, while run() hands control to it

private:
    friend struct Manager;
#else
    int signalFd_ = -1;
    int doneRead_ = -1;
    int doneWrite_ = -1;
#endif
};

}  // namespace tresvia
