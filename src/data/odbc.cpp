/*
 * Owns ODBC handles and turns their diagnostic records into DatabaseError. diagnostics() reads
 * every record on a handle, and errorFrom() picks the one to report. Before any text leaves,
 * textOf() strips the driver's bracketed prefixes and masks passwords. check() is the wrapper
 * callers put around each ODBC call.
 */
#include "data/odbc.h"

#include "data/connectionstring.h"

#include <QRegularExpression>
#include <vector>

namespace tresvia::odbc {
namespace {

struct Diagnostic {
    QString sqlState;
    int nativeError = 0;
    QString message;

    // Class 01 is a warning (informational messages, "Changed database context"...).
    bool isError() const { return !sqlState.startsWith(QLatin1String("01")); }
};

std::vector<Diagnostic> diagnostics(const Handle& handle) {
    std::vector<Diagnostic> records;
    // Records are numbered from 1. The loop ends at the first call that fails, which includes
    // SQL_NO_DATA after the last record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLSMALLINT length = 0;
        SQLRETURN result = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native,
                                          message.data(), SQLSMALLINT(message.size()), &length);
        // length counts characters without the terminator. A result of 1024 or more means the
        // message was cut, so the call is repeated with a buffer one larger than the reported
        // length.
        if (result == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(length + 1);
            result = SQLGetDiagRecW(handle.type(), handle.get(), record, state, &native,
                                    message.data(), SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(result)) break;
        const auto text = [](const SQLWCHAR* chars, qsizetype size) {
            return QString::fromUtf16(reinterpret_cast<const char16_t*>(chars), size);
        };
        // The SQLSTATE is always five characters. qMin keeps the message length within the buffer,
        // leaving out the terminator slot.
        records.push_back({text(state, 5), int(native),
                           text(message.data(), qMin<qsizetype>(length, message.size() - 1))});
    }
    return records;
}

QString withoutDriverPrefixes(QString message) {
    // Only brackets at the very start are removed. For example, "[FreeTDS][SQL Server]Login
    // failed" becomes "Login failed".
    static const QRegularExpression prefixes(QStringLiteral("^(\\[[^\\]]*\\])+"));
    message.remove(prefixes);
    return message.trimmed();
}

// The driver's text as the program may pass it on.
QString textOf(const Diagnostic& record) { return withPasswordsMasked(withoutDriverPrefixes(record.message)); }

}  // namespace

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) {
        handle_ = SQL_NULL_HANDLE;
        throw DatabaseError(QStringLiteral("No se pudo reservar un manejador ODBC"));
    }
}

Handle::~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
}

DatabaseError errorFrom(const Handle& handle) {
    // The first record that is not a class 01 warning wins. If every record is a warning, the
    // first one is reported. With no records at all, a generic message is used.
    const std::vector<Diagnostic> records = diagnostics(handle);
    for (const Diagnostic& record : records) {
        if (record.isError())
            return DatabaseError(textOf(record), record.nativeError,
                                 record.sqlState);
    }
    if (!records.empty()) {
        const Diagnostic& first = records.front();
        return DatabaseError(textOf(first), first.nativeError,
                             first.sqlState);
    }
    return DatabaseError(QStringLiteral("Error desconocido del controlador ODBC"));
}

bool isDead(const Handle& connection) {
    // If the attribute cannot be read, the connection counts as alive.
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN result =
        SQLGetConnectAttr(connection.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(result) && dead == SQL_CD_TRUE;
}

SQLRETURN check(SQLRETURN result, const Handle& handle) {
    switch (result) {
    case SQL_SUCCESS:
    // SQL_NO_DATA counts as success, so that fetch loops can see the end of the rows.
    case SQL_NO_DATA:
        return result;
    case SQL_SUCCESS_WITH_INFO:
        // A success with info throws only when at least one of its records is outside class 01.
        for (const Diagnostic& record : diagnostics(handle))
            if (record.isError()) throw errorFrom(handle);
        return result;
    default:
        throw errorFrom(handle);
    }
}

}  // namespace tresvia::odbc
