#include "platform/servicehost.h"

#include "platform/error.h"
#include "platform/windows/systemerror.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <thread>

#include <windows.h>

namespace tresvia {
namespace {

QString stateText(ServiceState state) {
    switch (state) {
    case ServiceState::Running: return QStringLiteral("En ejecución");
    case ServiceState::Paused: return QStringLiteral("En pausa");
    }
    return {};
}

// The manager waits this long for the next checkpoint before it takes the service for hung.
constexpr DWORD kWaitHintMs = 5000;
constexpr auto kCheckpointSpacing = std::chrono::seconds(2);

}  // namespace

// Everything the manager's callbacks need: they are plain functions, so they find it here.
struct ServiceHost::Manager {
    ServiceControl* control = nullptr;
    const std::function<int()>* work = nullptr;
    int result = 1;
    SERVICE_STATUS_HANDLE handle = nullptr;

    std::mutex mutex;  // the status, reported from the handler, the worker and the ticker
    std::condition_variable changed;
    SERVICE_STATUS status{};
    bool done = false;

    static Manager* current;

    void report(DWORD state, DWORD exitCode = NO_ERROR, DWORD serviceExitCode = 0) {
        std::lock_guard lock(mutex);
        reportLocked(state, exitCode, serviceExitCode);
    }

    void reportLocked(DWORD state, DWORD exitCode = NO_ERROR, DWORD serviceExitCode = 0) {
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
                             state == SERVICE_PAUSE_PENDING || state == SERVICE_CONTINUE_PENDING;
        status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        status.dwCurrentState = state;
        status.dwControlsAccepted = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ||
                                            state == SERVICE_STOPPED
                                        ? 0
                                        : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PAUSE_CONTINUE;
        status.dwWin32ExitCode = exitCode;
        status.dwServiceSpecificExitCode = serviceExitCode;
        status.dwCheckPoint = pending ? status.dwCheckPoint + 1 : 0;
        status.dwWaitHint = pending ? kWaitHintMs : 0;
        SetServiceStatus(handle, &status);
        changed.notify_all();
    }

    // A pending state lasts until the worker reaches the end of its pass; the manager is told
    // that it still moves, so a long mail transfer does not make the service look hung.
    void keepPendingStatesAlive() {
        std::unique_lock lock(mutex);
        while (!done) {
            changed.wait_for(lock, kCheckpointSpacing);
            const DWORD state = status.dwCurrentState;
            if (!done && (state == SERVICE_STOP_PENDING || state == SERVICE_PAUSE_PENDING ||
                          state == SERVICE_CONTINUE_PENDING))
                reportLocked(state);
        }
    }

    static DWORD WINAPI handler(DWORD request, DWORD, void*, void*) {
        Manager& m = *current;
        switch (request) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            m.report(SERVICE_STOP_PENDING);
            m.control->post(ControlRequest::Stop);
            return NO_ERROR;
        case SERVICE_CONTROL_PAUSE:
            m.report(SERVICE_PAUSE_PENDING);
            m.control->post(ControlRequest::Pause);
            return NO_ERROR;
        case SERVICE_CONTROL_CONTINUE:
            m.report(SERVICE_CONTINUE_PENDING);
            m.control->post(ControlRequest::Continue);
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
        default: return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    static void WINAPI serviceMain(DWORD, LPWSTR*) {
        Manager& m = *current;
        // An own-process service: the manager goes by the process, not by this name.
        m.handle = RegisterServiceCtrlHandlerExW(L"", &Manager::handler, nullptr);
        if (!m.handle) return;
        m.report(SERVICE_START_PENDING);
        std::thread ticker([&m] { m.keepPendingStatesAlive(); });
        m.report(SERVICE_RUNNING);
        m.result = (*m.work)();
        {
            std::lock_guard lock(m.mutex);
            m.done = true;
            m.changed.notify_all();
        }
        ticker.join();
        // A run that ended on an error is a failure to the manager, whose recovery actions
        // then restart the service.
        if (m.result == 0)
            m.report(SERVICE_STOPPED);
        else
            m.report(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, static_cast<DWORD>(m.result));
    }
};

ServiceHost::Manager* ServiceHost::Manager::current = nullptr;

namespace {

std::atomic<ServiceControl*> consoleControl{nullptr};

BOOL WINAPI consoleHandler(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (ServiceControl* control = consoleControl.load()) control->post(ControlRequest::Stop);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

QString ServiceHost::usage() {
    return QStringLiteral("Sin --console lo ejecuta el administrador de servicios de Windows, que lo\n"
                          "detiene, lo pausa y lo reanuda; con --console, Ctrl+C lo detiene.\n");
}

ServiceHost::ServiceHost(Mode mode) : mode_(mode) {}

ServiceHost::~ServiceHost() = default;

bool ServiceHost::notifiesSystemd() const { return false; }

void ServiceHost::reportState(ServiceState state) {
    if (mode_ == Mode::Console) {
        std::fprintf(stderr, "Estado: %s\n", stateText(state).toLocal8Bit().constData());
        return;
    }
    if (Manager* m = Manager::current)
        m->report(state == ServiceState::Paused ? SERVICE_PAUSED : SERVICE_RUNNING);
}

// The manager has no status line: what the service does is in its log and its metrics file.
void ServiceHost::reportActivity(const QString& activity) {
    std::lock_guard lock(statusMutex_);
    activity_ = activity;
}

int ServiceHost::run(ServiceControl& control, const std::function<int()>& work) {
    if (mode_ == Mode::Console) {
        consoleControl = &control;
        SetConsoleCtrlHandler(consoleHandler, TRUE);
        int result = 1;
        std::thread worker([&] { result = work(); });
        worker.join();
        SetConsoleCtrlHandler(consoleHandler, FALSE);
        consoleControl = nullptr;
        return result;
    }
    Manager manager;
    manager.control = &control;
    manager.work = &work;
    Manager::current = &manager;
    SERVICE_TABLE_ENTRYW table[] = {{const_cast<LPWSTR>(L""), &Manager::serviceMain}, {nullptr, nullptr}};
    const BOOL dispatched = StartServiceCtrlDispatcherW(table);
    const DWORD failure = dispatched ? NO_ERROR : GetLastError();
    Manager::current = nullptr;
    if (failure == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT)
        throw Error(QStringLiteral("El programa no fue iniciado por el administrador de servicios de Windows; "
                                   "para ejecutarlo en primer plano use --console"));
    if (failure != NO_ERROR) throw Error(QStringLiteral("StartServiceCtrlDispatcher: ") + systemErrorText(failure));
    return manager.result;
}

}  // namespace tresvia
