// The one database connection of the system. Operators configure it with the ADO connection
// string they know; it is mapped onto an ODBC connection (FreeTDS by default).
#pragma once

#include <QString>
#include <memory>

namespace tresvia {

class DatabaseError;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "Provider=SQLOLEDB.1;Password=...;Persist Security Info=True;User ID=...;
    //  Initial Catalog=...;Data Source=host[\instance|,port]". Takes effect at the next open().
    void setConnectionString(const QString& adoConnectionString);
    const QString& connectionString() const { return connectionString_; }
    // The ODBC driver to use; "FreeTDS" unless a shop configures another SQL Server driver.
    void setOdbcDriver(const QString& driver);
    const QString& odbcDriver() const { return odbcDriver_; }
    void setConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int connectionTimeout() const { return connectionTimeout_; }

    // Connects with the current string, never prompting for a login; does nothing when open.
    // Throws DatabaseError with the driver's or server's text, which never shows the password;
    // when the server could not be reached, the text says so first and names the server.
    void open();
    void close();
    bool isOpen() const;

    // The ODBC connection handle (SQLHDBC) for the datasets of this library; null when closed.
    void* nativeHandle();

    // The error of a statement that failed on this connection as it is to be reported: when
    // the connection itself is gone (the server stopped, the network broke), a line that says
    // so and names the server, the driver's text after it; any other error unchanged.
    DatabaseError statementError(const DatabaseError& error) const;

private:
    QString connectionString_;
    QString odbcDriver_ = QStringLiteral("FreeTDS");
    QString server_;  // as the connection string names it, for messages
    int connectionTimeout_ = 15;
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

}  // namespace tresvia
