// Internal to this library: ownership of ODBC handles and the translation of driver
// diagnostics into DatabaseError. Nothing outside src/data includes this file.
#pragma once

#include "data/databaseerror.h"

#include <sql.h>
#include <sqlext.h>

#include <QString>

namespace tresvia::odbc {

// One ODBC handle, freed when it goes out of scope.
class Handle {
public:
    Handle(SQLSMALLINT type, SQLHANDLE parent);  // allocates; throws DatabaseError
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }

private:
    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Returns the result when it means success; throws DatabaseError built from the handle's
// diagnostics when it is an error, or when a "success with info" carries an error record
// (that is how some drivers report a failing statement inside a batch that goes on).
SQLRETURN check(SQLRETURN result, const Handle& handle);

// The handle's first error record as a DatabaseError, the driver's bracketed prefixes
// ("[FreeTDS][SQL Server]") removed so the server's own text remains, and any connection
// string it echoes without its password.
DatabaseError errorFrom(const Handle& handle);

// Whether the driver holds the connection for dead. Some failures of a lost connection come
// with no class 08 state (FreeTDS reports the first statement after the server closed the link
// as "Unknown error"); the connection's own state tells them apart.
bool isDead(const Handle& connection);

// The text as the writable UTF-16 buffer that the wide ODBC functions take.
inline SQLWCHAR* wide(QString& text) {
    static_assert(sizeof(SQLWCHAR) == sizeof(QChar), "ODBC wide characters must be UTF-16");
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

}  // namespace tresvia::odbc
