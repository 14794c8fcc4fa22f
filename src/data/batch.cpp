/*
 * Runs one SQL batch through ODBC and copies its result sets into ResultRows. runOnConnection
 * executes the text directly and then steps through SQLMoreResults. For each result with columns,
 * it describes the columns, maps each SQL type to a Kind, and fetches every row value by value
 * with SQLGetData in column order. Every ODBC call passes through odbc::check. runBatch turns any
 * DatabaseError into the connection's statementError, so a lost connection is reported by name.
 */
#include "data/batch.h"

#include "data/connection.h"
#include "data/erpdatetime.h"
#include "data/odbc.h"

#include <QByteArray>
#include <cmath>

namespace tresvia {
namespace {

using Kind = ResultRows::Kind;

// The Kind picks the C type a column is fetched as. Any type not listed, character types included,
// falls to text.
Kind kindOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT:
        return Kind::Integer;
    case SQL_BIGINT:
        return Kind::BigInteger;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return Kind::Number;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_DATETIME:
        return Kind::DateTime;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Kind::Bytes;
    default:  // character types, and whatever else the server sends, read as text
        return Kind::Text;
    }
}

using Column = ResultRows::Column;

// ODBC numbers columns from 1. The reported nameLength can exceed the 256-unit buffer, so it is
// clamped to 255 units before conversion and a longer name is cut.
std::vector<Column> describeColumns(const odbc::Handle& statement, SQLSMALLINT count) {
    std::vector<Column> columns;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        odbc::check(SQLDescribeColW(statement.get(), i, name, SQLSMALLINT(std::size(name)),
                                    &nameLength, &sqlType, &size, &digits, &nullable),
                    statement);
        nameLength = qMin<SQLSMALLINT>(nameLength, SQLSMALLINT(std::size(name) - 1));
        columns.push_back(
            {QString::fromUtf16(reinterpret_cast<const char16_t*>(name), nameLength),
             kindOf(sqlType)});
    }
    return columns;
}

// Text and binary values of any length, read in pieces. Returns false for NULL.
bool readLong(const odbc::Handle& statement, SQLUSMALLINT column, SQLSMALLINT cType,
              QByteArray& out) {
    // A wide-character read leaves room for the driver's terminating null, so only part of each
    // piece is data; binary reads have no terminator.
    const SQLLEN terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
    // Fetched values are mostly short: one buffer serves every read of the thread.
    thread_local QByteArray piece(8192, Qt::Uninitialized);
    // With the 8192-byte buffer, a text piece carries 8190 bytes, which is 4095 UTF-16 units.
    const SQLLEN room = piece.size() - terminator;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result = odbc::check(
            SQLGetData(statement.get(), column, cType, piece.data(), piece.size(), &indicator),
            statement);
        if (result == SQL_NO_DATA) return true;
        if (indicator == SQL_NULL_DATA) return false;
        // A piece is full when the driver reports no total or a length beyond room. For example, a
        // 10000-byte text appends 8190 bytes first; the next call reports 1810, which is appended
        // whole and ends the loop.
        const bool more = indicator == SQL_NO_TOTAL || indicator > room;
        out.append(piece.constData(), more ? room : indicator);
        if (!more) return true;
    }
}

// Fixed-size values come in one call straight into out; false means NULL.
template <typename T>
bool readFixed(const odbc::Handle& statement, SQLUSMALLINT column, SQLSMALLINT cType, T& out) {
    SQLLEN indicator = 0;
    odbc::check(SQLGetData(statement.get(), column, cType, &out, sizeof out, &indicator),
                statement);
    return indicator != SQL_NULL_DATA;
}

// Reads one value of the current row straight into the rows.
void appendValue(const odbc::Handle& statement, SQLUSMALLINT column, Kind kind, ResultRows& rows) {
    switch (kind) {
    case Kind::Integer: {
        SQLINTEGER value = 0;
        // BIT, TINYINT and SMALLINT are all widened to a 32-bit integer here.
        return readFixed(statement, column, SQL_C_SLONG, value) ? rows.appendInteger(value) : rows.appendNull();
    }
    case Kind::BigInteger: {
        SQLBIGINT value = 0;
        return readFixed(statement, column, SQL_C_SBIGINT, value) ? rows.appendInteger(value) : rows.appendNull();
    }
    case Kind::Number: {
        double value = 0;
        return readFixed(statement, column, SQL_C_DOUBLE, value) ? rows.appendNumber(value) : rows.appendNull();
    }
    case Kind::DateTime: {
        SQL_TIMESTAMP_STRUCT value{};
        if (!readFixed(statement, column, SQL_C_TYPE_TIMESTAMP, value)) return rows.appendNull();
        // The timestamp fraction is in nanoseconds: dividing by 1e6 gives milliseconds, and the
        // cap at 999 stops 999.6 ms from rounding to an invalid 1000.
        const int msecs = qMin(999, int(std::lround(value.fraction / 1e6)));
        return rows.appendDateTime(ErpDateTime::fromDateAndTime(QDate(value.year, value.month, value.day),
                                                                QTime(value.hour, value.minute, value.second, msecs))
                                       .days());
    }
    case Kind::Text: {
        QByteArray utf16;
        if (!readLong(statement, column, SQL_C_WCHAR, utf16)) return rows.appendNull();
        // The byte count is halved to give UTF-16 units.
        return rows.appendText(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    }
    case Kind::Bytes: {
        QByteArray bytes;
        if (!readLong(statement, column, SQL_C_BINARY, bytes)) return rows.appendNull();
        return rows.appendBytes(bytes.constData(), bytes.size());
    }
    }
}

BatchResult runOnConnection(Connection& connection, const QString& sql, int commandTimeout) {
    const odbc::Handle statement(SQL_HANDLE_STMT, connection.nativeHandle());
    // A negative timeout becomes 0, which ODBC takes as no timeout.
    odbc::check(SQLSetStmtAttr(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(SQLULEN(qMax(0, commandTimeout))), 0),
                statement);

    BatchResult batch;
    QString text = sql;  // the driver wants a writable buffer
    SQLRETURN result = odbc::check(SQLExecDirectW(statement.get(), odbc::wide(text), SQL_NTS),
                                   statement);
    for (;;) {
        // Only the execute can land here, since SQLMoreResults returning SQL_NO_DATA ends the
        // loop. It means the statement touched no rows.
        if (result == SQL_NO_DATA) {
            batch.rowsAffected = 0;
        } else {
            SQLSMALLINT columnCount = 0;
            odbc::check(SQLNumResultCols(statement.get(), &columnCount), statement);
            if (columnCount > 0) {
                const std::vector<Column> columns = describeColumns(statement, columnCount);
                // Each result with columns replaces the previous rows, so the last such set is the
                // one returned.
                batch.rows = ResultRows(columns);
                while (odbc::check(SQLFetch(statement.get()), statement) != SQL_NO_DATA) {
                    for (SQLUSMALLINT i = 0; i < columns.size(); ++i)
                        appendValue(statement, i + 1, columns[i].kind, batch.rows);
                }
            }
            SQLLEN count = -1;
            // A failed or negative row count is ignored and does not throw, so the previous
            // statement's count stands.
            if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &count)) && count >= 0)
                batch.rowsAffected = count;
        }
        // Advancing to the next statement's result is where errors of later statements in the
        // batch surface.
        result = odbc::check(SQLMoreResults(statement.get()), statement);
        if (result == SQL_NO_DATA) break;
    }
    return batch;
}

}  // namespace

BatchResult runBatch(Connection& connection, const QString& sql, int commandTimeout) {
    try {
        return runOnConnection(connection, sql, commandTimeout);
    } catch (const DatabaseError& error) {
        // Rewrapped so that a statement failing on a dead connection names the server.
        throw connection.statementError(error);
    }
}

}  // namespace tresvia
