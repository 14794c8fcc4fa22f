// The ODBC driver that reaches SQL Server when the settings name none: FreeTDS where unixODBC
// runs, the driver that ships with Windows there.
#pragma once

#include <QString>

namespace tresvia {

inline QString defaultOdbcDriver() {
#ifdef Q_OS_WIN
    return QStringLiteral("SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

}  // namespace tresvia
