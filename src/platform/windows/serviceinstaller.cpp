/*
 * Registers the program with Windows' service control manager, or removes it. installService
 * creates the service, or rewrites its configuration when it already exists, to run under its own
 * virtual account. It then sets delayed start, the description and restart-on-failure actions, and
 * restricts the base folder to the administrators, the system and that account. If these later
 * steps fail, a service created in this call is deleted again. uninstallService stops the service,
 * waiting while it reports progress, and then deletes it. Both refuse a unit folder, and both
 * report failures as Error with the system's message.
 */
#include "platform/serviceinstaller.h"

#include "platform/error.h"
#include "platform/windowscommandline.h"
#include "platform/windows/systemerror.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace tresvia {
namespace {

// Lets unique_ptr close manager and service handles on every path, thrown errors included.
struct ServiceHandleClose {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleClose>;

// Appends the text of the last Windows error, so it must be called right after the failing call,
// before another call can change that error.
[[noreturn]] void fail(const QString& what) { throw Error(what + QStringLiteral(": ") + lastSystemErrorText()); }

std::wstring wide(const QString& text) { return text.toStdWString(); }

ServiceHandle openManager(DWORD access) {
    // Callers ask only for the access they need: creating services for install, just connecting
    // for uninstall.
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, access));
    if (!manager) {
        if (GetLastError() == ERROR_ACCESS_DENIED)
            throw Error(QStringLiteral("Instalar o desinstalar el servicio requiere un usuario administrador"));
        fail(QStringLiteral("No se pudo abrir el administrador de servicios"));
    }
    return manager;
}

// The service's own virtual account: it exists while the service does and has no password.
QString virtualAccount(const QString& serviceName) { return QStringLiteral("NT SERVICE\\") + serviceName; }

void configure(SC_HANDLE service, const ServiceInstallation& installation) {
    // Delayed automatic start: the service starts after the other automatic services instead of
    // with them.
    SERVICE_DELAYED_AUTO_START_INFO delayed{TRUE};
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &delayed))
        fail(QStringLiteral("No se pudo configurar el inicio diferido"));

    std::wstring description = wide(installation.unit.description);
    SERVICE_DESCRIPTIONW text{description.data()};
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &text))
        fail(QStringLiteral("No se pudo escribir la descripción del servicio"));

    // Restarted a minute after a failure, three times in a day, as systemd's Restart=on-failure.
    SC_ACTION restart[3] = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 60000}, {SC_ACTION_RESTART, 60000}};
    SERVICE_FAILURE_ACTIONSW actions{};
    // The reset period is counted in seconds (86400, one day), while each action's delay is in
    // milliseconds (60000, one minute).
    actions.dwResetPeriod = 24 * 60 * 60;
    actions.cActions = 3;
    actions.lpsaActions = restart;
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, &actions))
        fail(QStringLiteral("No se pudieron configurar las acciones de recuperación"));
    // Also when the service stops by itself with an error, not only when its process dies.
    SERVICE_FAILURE_ACTIONS_FLAG onErrors{TRUE};
    if (!ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &onErrors))
        fail(QStringLiteral("No se pudieron configurar las acciones de recuperación"));
}

// The base folder belongs to the administrators, the system and the service's account, and to
// nobody else: it holds CONTROL.INI and the protected credentials. Nothing is inherited from
// the folder above it, which lets every user of the machine read.
void restrictBaseFolder(const ServiceInstallation& installation) {
    // The folder is created first, because the permissions below are set on a path that must
    // exist.
    if (!QDir().mkpath(installation.baseFolder))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(installation.baseFolder));
    const std::wstring account = wide(virtualAccount(installation.unit.name));
    // SECURITY_MAX_SID_SIZE fits any SID, so the lookup needs no size query first.
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    wchar_t domain[256];
    DWORD domainSize = 256;
    SID_NAME_USE use;
    // The virtual account exists only once the service is registered, which is why installService
    // calls this after CreateServiceW or OpenServiceW.
    if (!LookupAccountNameW(nullptr, account.c_str(), sid, &sidSize, domain, &domainSize, &use))
        fail(QStringLiteral("No se encontró la cuenta %1").arg(virtualAccount(installation.unit.name)));
    LPWSTR sidText = nullptr;
    if (!ConvertSidToStringSidW(sid, &sidText)) fail(QStringLiteral("ConvertSidToStringSid"));
    // SYSTEM and Administrators: full control; the service: modify (read, write, delete).
    const std::wstring sddl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;" + std::wstring(sidText) + L")";
    // The SID text has been copied into sddl, so its buffer can be freed here.
    LocalFree(sidText);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        fail(QStringLiteral("ConvertStringSecurityDescriptorToSecurityDescriptor"));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // The descriptor is parsed only to take its DACL. That DACL points into the descriptor, so the
    // descriptor is freed only after SetNamedSecurityInfoW.
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    std::wstring path = wide(QDir::toNativeSeparators(installation.baseFolder));
    const DWORD result = SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    // SetNamedSecurityInfoW returns its error code instead of setting the last error, hence
    // systemErrorText(result) and not fail().
    if (result != ERROR_SUCCESS)
        throw Error(QStringLiteral("No se pudieron cambiar los permisos de %1: %2")
                        .arg(installation.baseFolder, systemErrorText(result)));
}

void requireNoUnitFolder(const ServiceInstallation& installation) {
    // Linux' own unit folder has no counterpart here, so asking for one is an error instead of
    // being ignored.
    if (!installation.unitDirectory.isEmpty())
        throw Error(QStringLiteral("En Windows el servicio se registra en el administrador de servicios; "
                                   "no hay carpeta de unidades"));
}

// A stop lets the pass finish: wait as long as the service says it still moves.
void stopAndWait(SC_HANDLE service) {
    SERVICE_STATUS status{};
    if (!ControlService(service, SERVICE_CONTROL_STOP, &status)) {
        const DWORD error = GetLastError();
        // A service that is already stopped is not an error: uninstalling goes on to delete it.
        if (error == ERROR_SERVICE_NOT_ACTIVE) return;
        throw Error(QStringLiteral("No se pudo detener el servicio: ") + systemErrorText(error));
    }
    DWORD lastCheckpoint = status.dwCheckPoint;
    auto lastProgress = std::chrono::steady_clock::now();
    // Polls every 500 ms, and gives up only when the checkpoint has not moved for the wait hint
    // plus 10 s. With ServiceHost's hint of 5000 ms, that is 15 s without a new checkpoint.
    // ServiceHost's ticker raises the checkpoint every 2 s while a pass finishes, so a long pass
    // keeps the wait going.
    while (status.dwCurrentState != SERVICE_STOPPED) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!QueryServiceStatus(service, &status)) fail(QStringLiteral("QueryServiceStatus"));
        const auto now = std::chrono::steady_clock::now();
        if (status.dwCheckPoint != lastCheckpoint) {
            lastCheckpoint = status.dwCheckPoint;
            lastProgress = now;
        } else if (now - lastProgress > std::chrono::milliseconds(status.dwWaitHint + 10000)) {
            throw Error(QStringLiteral("El servicio no terminó de detenerse; desinstálelo cuando se detenga"));
        }
    }
}

}  // namespace

QString runningProgramPath() {
    // Starts at MAX_PATH (260) and doubles to 520, 1040 and so on. A length equal to the buffer
    // size means the path was cut, so only a shorter result is returned.
    std::vector<wchar_t> path(MAX_PATH);
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), length));
        path.resize(path.size() * 2);
    }
}

void installService(const ServiceInstallation& installation) {
    requireNoUnitFolder(installation);
    const ServiceHandle manager = openManager(SC_MANAGER_CREATE_SERVICE);
    QStringList arguments;
    // Each argument has its slashes turned into backslashes before windowsCommandLine joins them
    // into one command line.
    for (const QString& argument : installation.unit.command) arguments << QDir::toNativeSeparators(argument);
    const std::wstring name = wide(installation.unit.name);
    const std::wstring display = wide(installation.unit.description);
    const std::wstring command = wide(windowsCommandLine(arguments));
    const std::wstring account = wide(virtualAccount(installation.unit.name));
    // No password is passed: the virtual account has none.
    ServiceHandle service(CreateServiceW(manager.get(), name.c_str(), display.c_str(), SERVICE_ALL_ACCESS,
                                         SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                         command.c_str(), nullptr, nullptr, nullptr, account.c_str(), nullptr));
    // Remembered so that the rollback below deletes only a service this call created; an earlier
    // registration keeps its rewritten settings.
    const bool created = service != nullptr;
    // Registered already (by the Windows installer, or an earlier --install): brought to the
    // same settings, as a unit file is written again on Linux.
    if (!created) {
        // The last error is read right after CreateServiceW, before another call can change it.
        if (GetLastError() != ERROR_SERVICE_EXISTS)
            fail(QStringLiteral("No se pudo registrar el servicio %1").arg(installation.unit.name));
        service.reset(OpenServiceW(manager.get(), name.c_str(), SERVICE_ALL_ACCESS));
        if (!service) fail(QStringLiteral("No se pudo abrir el servicio %1").arg(installation.unit.name));
        if (!ChangeServiceConfigW(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                  command.c_str(), nullptr, nullptr, nullptr, account.c_str(), nullptr, display.c_str()))
            fail(QStringLiteral("No se pudo actualizar el servicio %1").arg(installation.unit.name));
    }
    // A registration made here and left half-done is taken back: installed whole or not at all.
    try {
        configure(service.get(), installation);
        restrictBaseFolder(installation);
    } catch (...) {
        // DeleteService marks the new service for deletion, and then the error from configure or
        // restrictBaseFolder is rethrown unchanged.
        if (created) DeleteService(service.get());
        throw;
    }
}

void uninstallService(const ServiceInstallation& installation) {
    requireNoUnitFolder(installation);
    const ServiceHandle manager = openManager(SC_MANAGER_CONNECT);
    const std::wstring name = wide(installation.unit.name);
    // Opens the service with just the rights used below: stop it, query its status while waiting,
    // and delete it.
    const ServiceHandle service(OpenServiceW(manager.get(), name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (!service) {
        if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST)
            throw Error(QStringLiteral("El servicio %1 no está instalado").arg(installation.unit.name));
        fail(QStringLiteral("No se pudo abrir el servicio %1").arg(installation.unit.name));
    }
    // The service is stopped first so that it finishes its pass before it is deleted. If the wait
    // gives up, the Error leaves the service registered.
    stopAndWait(service.get());
    if (!DeleteService(service.get())) fail(QStringLiteral("No se pudo quitar el servicio %1").arg(installation.unit.name));
}

}  // namespace tresvia
