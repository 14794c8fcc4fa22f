// An error reported by the database server or the driver; the message is the server's own text.
#pragma once

#include "platform/error.h"

namespace tresvia {

class DatabaseError : public Error {
public:
    DatabaseError(QString message, int nativeError = 0, QString sqlState = {})
        : Error(std::move(message)), nativeError_(nativeError), sqlState_(std::move(sqlState)) {}
    int nativeError() const noexcept { return nativeError_; }  // SQL Server's error number
    const QString& sqlState() const noexcept { return sqlState_; }
    // ODBC's class 08, "connection exception": the server could not be reached or the link to
    // it broke.
    bool isConnectionFailure() const noexcept { return sqlState_.startsWith(QLatin1String("08")); }

private:
    int nativeError_;
    QString sqlState_;
};

}  // namespace tresvia
