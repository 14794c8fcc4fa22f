// The service's fixed working folder: settings, log and the PDF folder live below it.
#pragma once

#include <QString>

namespace tresvia {

inline QString defaultBaseFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\DozizoruZazurUDE");
#else
    return QStringLiteral("/srv/DozizoruZazurUDE");
#endif
}

}  // namespace tresvia
