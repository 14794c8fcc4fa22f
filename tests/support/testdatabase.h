// A fresh copy of the ERP fixture database for one test, served over TDS by an in-process
// SQL Server stand-in, so that the code under test reaches it as it reaches a real server.
#pragma once

#include "result.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>

namespace standin {
class Database;
class Server;
class Session;
}  // namespace standin

namespace tresvia::test {

class TestDatabase {
public:
    static constexpr char kUser[] = "sa";
    static constexpr char kPassword[] = "Stand-in.Pass1";

    // Throws when the fixture scripts fail or the server cannot start.
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    std::uint16_t port() const { return port_; }
    std::string databaseFile() const { return file_; }
    QString databaseName() const;

    // The connection string the service builds from its configuration, pointing here.
    QString adoConnectionString() const;
    QString odbcConnectionString() const;

    // Runs a batch directly on the database (no wire) to arrange or check rows; throws
    // std::runtime_error with SQL Server's message when a statement fails.
    standin::BatchOutcome execute(const std::string& batch);
    // The first column of the first row as text; "" when there is none or it is NULL.
    std::string scalar(const std::string& query);

    // Closes the listener and every connection, as when the database server goes away;
    // execute() and scalar() still work.
    void stopServer();

private:
    QTemporaryDir dir_;
    std::string file_;
    std::unique_ptr<standin::Database> database_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<standin::Session> session_;
    std::uint16_t port_ = 0;
};

// The stand-in as a program, for tests that start it themselves.
QString standinExecutable();

}  // namespace tresvia::test
