// A bare ODBC client for the wire tests: the FreeTDS driver the product uses, without the
// product's own data layer, so that what the tests see is what the server sent.
#pragma once

#include <QString>

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvia::test {

struct Diagnostic {
    std::string state;
    int native = 0;
    std::string message;
};

class OdbcError : public std::runtime_error {
public:
    explicit OdbcError(std::vector<Diagnostic> diagnostics);
    std::vector<Diagnostic> diagnostics;
};

struct OdbcColumn {
    std::string name;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    bool nullable = false;
};

// One result of a batch: a result set, the row count of a statement without one, or the
// diagnostics of a statement that failed.
struct OdbcResult {
    std::vector<OdbcColumn> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;  // text; raw bytes for binary columns
    SQLLEN rowCount = -1;  // for a result set, as the driver reports it after the last row
    std::vector<Diagnostic> errors;
};

class OdbcConnection {
public:
    // Throws OdbcError when the driver or the server refuses the connection.
    explicit OdbcConnection(const QString& connectionString);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Every result of the batch in order, failures included.
    std::vector<OdbcResult> run(const std::string& batch);
    // run(), throwing OdbcError when any statement failed.
    std::vector<OdbcResult> query(const std::string& batch);
    // The first column of the first row of the first result set.
    std::optional<std::string> scalar(const std::string& query);

    // Sends the batch and closes the statement without reading what it returns.
    void abandon(const std::string& batch);

    // From another thread while run() waits: SQLCancel on its statement.
    void cancel();

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

}  // namespace tresvia::test
