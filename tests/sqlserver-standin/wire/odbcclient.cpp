/*
 * Drives the FreeTDS driver through plain ODBC calls for the wire tests. The constructor allocates
 * environment, connection and one statement handle, and every later call reuses that statement:
 * run executes a batch and walks SQLMoreResults, turning each outcome into an OdbcResult; query
 * and scalar sit on top of run; abandon executes without reading; cancel targets the same handle
 * from another thread. Diagnostics are copied into Diagnostic records, and OdbcError's text is
 * built from them.
 */
#include "odbcclient.h"

namespace tresvia::test {

namespace {

// Reads records from 1 upward until SQLGetDiagRec stops succeeding past the last; state holds the
// five-character SQLSTATE plus its zero, and longer messages are cut at 1023 bytes.
std::vector<Diagnostic> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<Diagnostic> all;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length)))
            break;
        all.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
    return all;
}

// One line per record, such as "[HY008] 0: text"; an empty list gets a fixed text so what() is
// never empty.
std::string describe(const std::vector<Diagnostic>& all)
{
    std::string text;
    for (const Diagnostic& d : all)
        text += "[" + d.state + "] " + std::to_string(d.native) + ": " + d.message + "\n";
    return text.empty() ? std::string("ODBC call failed without diagnostics") : text;
}

bool isBinary(SQLSMALLINT type)
{
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// SQLGetData returns a long value in pieces: SQL_SUCCESS_WITH_INFO means more follows, SQL_SUCCESS
// ends the value, and SQL_NO_DATA means nothing was left.
std::optional<std::string> fetchValue(SQLHSTMT stmt, SQLUSMALLINT column, bool binary)
{
    std::string value;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(stmt, column, binary ? SQL_C_BINARY : SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            throw OdbcError(diagnostics(SQL_HANDLE_STMT, stmt));
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // A chunk fills the buffer (less the terminating zero for text) until the last one.
        const std::size_t room = binary ? sizeof buffer : sizeof buffer - 1;
        // The indicator gives the bytes still to come, or SQL_NO_TOTAL. For 5000 bytes of text:
        // first call 5000 > 4095, append 4095; second call 905, append 905 and stop. Binary data
        // has no terminator, so its room is the full 4096.
        const std::size_t got = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room
                                    ? room
                                    : static_cast<std::size_t>(indicator);
        value.append(buffer, got);
        if (rc == SQL_SUCCESS)
            break;
    }
    return value;
}

// Zero columns means the statement returned only a row count. Otherwise columns are described by
// 1-based index, then each row's values are read in ascending column order, and the row count is
// taken after the last row.
OdbcResult fetchResult(SQLHSTMT stmt)
{
    OdbcResult result;
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    if (count == 0) {
        SQLRowCount(stmt, &result.rowCount);
        return result;
    }
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, nullable = 0;
        OdbcColumn column;
        SQLDescribeCol(stmt, i, name, sizeof name, &nameLength, &column.type, &column.size, &column.digits, &nullable);
        column.name = reinterpret_cast<char*>(name);
        column.nullable = nullable == SQL_NULLABLE;
        result.columns.push_back(column);
    }
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            throw OdbcError(diagnostics(SQL_HANDLE_STMT, stmt));
        auto& row = result.rows.emplace_back();
        for (SQLUSMALLINT i = 1; i <= count; ++i)
            row.push_back(fetchValue(stmt, i, isBinary(result.columns[i - 1].type)));
    }
    SQLRowCount(stmt, &result.rowCount);
    return result;
}

}  // namespace

// The base class is built before the member, so describe reads all before it is moved.
OdbcError::OdbcError(std::vector<Diagnostic> all) : std::runtime_error(describe(all)), diagnostics(std::move(all)) {}

// The ODBC version must be set on the environment before the connection handle is allocated. On
// failure the diagnostics are read before the handles go, and the handles are freed here because
// the destructor does not run for a throwing constructor.
OdbcConnection::OdbcConnection(const QString& connectionString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    const QByteArray text = connectionString.toUtf8();
    const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        OdbcError error(diagnostics(SQL_HANDLE_DBC, dbc_));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        throw error;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt_);
    // Only so that a server that stops answering fails a test instead of hanging it.
    SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(60), 0);
}

// Handles are released in reverse order of allocation, disconnecting before freeing the
// connection.
OdbcConnection::~OdbcConnection()
{
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// SQLExecDirect's code stands for the first outcome and SQLMoreResults for each later one. An
// empty batch returns SQL_NO_DATA straight away and yields no results. A failure becomes a result
// and the loop carries on. SQL_CLOSE leaves the handle ready for the next call.
std::vector<OdbcResult> OdbcConnection::run(const std::string& batch)
{
    std::vector<OdbcResult> results;
    SQLRETURN rc = SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(batch.c_str())), SQL_NTS);
    while (rc != SQL_NO_DATA) {
        if (SQL_SUCCEEDED(rc)) {
            results.push_back(fetchResult(stmt_));
        } else {
            OdbcResult failed;
            failed.errors = diagnostics(SQL_HANDLE_STMT, stmt_);
            if (failed.errors.empty())
                throw OdbcError({});
            results.push_back(std::move(failed));
        }
        rc = SQLMoreResults(stmt_);
    }
    SQLFreeStmt(stmt_, SQL_CLOSE);
    return results;
}

// The batch runs to its end and the statement is closed before the first failure's diagnostics are
// thrown.
std::vector<OdbcResult> OdbcConnection::query(const std::string& batch)
{
    std::vector<OdbcResult> results = run(batch);
    for (const OdbcResult& result : results)
        if (!result.errors.empty())
            throw OdbcError(result.errors);
    return results;
}

// Row counts before the first result set are skipped, so "INSERT ...\nSELECT 3" gives "3"; an
// empty result set and an SQL NULL both give nullopt.
std::optional<std::string> OdbcConnection::scalar(const std::string& text)
{
    for (const OdbcResult& result : query(text))
        if (!result.columns.empty())
            return result.rows.empty() ? std::nullopt : result.rows[0][0];
    throw std::runtime_error("no result set: " + text);
}

// The cursor is closed with results still pending, and no SQLMoreResults call is made.
void OdbcConnection::abandon(const std::string& batch)
{
    const SQLRETURN rc = SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(batch.c_str())), SQL_NTS);
    if (!SQL_SUCCEEDED(rc))
        throw OdbcError(diagnostics(SQL_HANDLE_STMT, stmt_));
    SQLFreeStmt(stmt_, SQL_CLOSE);
}

// Meant for another thread while run blocks; the interrupted execution then reports SQLSTATE
// HY008.
void OdbcConnection::cancel()
{
    SQLCancel(stmt_);
}

}  // namespace tresvia::test
