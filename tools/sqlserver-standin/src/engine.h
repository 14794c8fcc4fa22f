// The T-SQL engine: runs SQL Server batches on a SQLite database file.
#pragma once

#include "result.h"

#include <memory>
#include <string>

namespace standin {

// The error number of a batch the engine refuses because it holds something it cannot run; the
// message names the construct. Nothing of such a batch runs.
inline constexpr int unsupportedErrorNumber = 50000;

// One ERP database: a SQLite file. Sessions open their own SQLite connection on it, so
// #temporary tables and variables stay private to a session as they do on SQL Server.
class Database {
public:
    explicit Database(std::string path);
    const std::string& path() const { return path_; }
    // The name a login may give for this database: the file's stem (erp for erp.db).
    std::string name() const;

private:
    std::string path_;
};

class Session {
public:
    explicit Session(const Database& database);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one batch (UTF-8 text, statements not separated by semicolons) and reports every
    // statement's outcome in order. Never throws for errors in the SQL: they are outcomes.
    BatchOutcome execute(const std::string& batch);

    // Asks a running execute() on another thread to stop as soon as it can (TDS attention).
    void cancel();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
