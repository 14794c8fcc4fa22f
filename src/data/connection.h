// The one database connection of the system. Operators configure it with the ADO connection
// string they know; it is mapped onto an ODBC connection (FreeTDS by default).
#pragma once

#include <QString>
#include <memory>

namespace tresvia {

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "Provider=SQLOLEDB.1;Password=...;Persist Security Info=True;User ID=...;
    //  Initial Catalog=...;Data Source=host[\instance|,port]"
    void setConnectionString(const QString& adoConnectionString);
    const QString& connectionString() const { return connectionString_; }
    // The ODBC driver to use; "FreeTDS" unless a shop configures another SQL Server driver.
    void setOdbcDriver(const QString& driver);
    const QString& odbcDriver() const { return odbcDriver_; }
    void setConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }

    // Connects with the current string; throws DatabaseError (never showing the password).
    void open();
    void close();
    bool isOpen() const;

    // The ODBC connection handle, for the datasets of this library (SQLHDBC).
    void* nativeHandle();

private:
    QString connectionString_;
    QString odbcDriver_ = QStringLiteral("FreeTDS");
    int connectionTimeout_ = 15;
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

}  // namespace tresvia
