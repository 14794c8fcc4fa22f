#include "platform/windows/systemerror.h"

#include <windows.h>

namespace tresvia {

QString systemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    QString text = length ? QString::fromWCharArray(buffer, static_cast<qsizetype>(length)).trimmed()
                          : QStringLiteral("error %1").arg(code);
    if (buffer) LocalFree(buffer);
    return text;
}

QString lastSystemErrorText() { return systemErrorText(GetLastError()); }

}  // namespace tresvia
