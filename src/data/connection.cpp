/*
 * Opens the system's ODBC connection from an ADO-style string and frames driver errors for
 * messages. open parses the string, builds environment and connection handles in a fresh Handles,
 * and moves them into handles_ only after SQLDriverConnectW succeeds; isOpen and nativeHandle read
 * that pointer. close and the destructor drop the Handles, whose destructor disconnects before its
 * handle members are freed.
 */
#include "data/connection.h"

#include "data/connectionstring.h"
#include "data/odbc.h"

namespace tresvia {
namespace {

// The driver's text stays whole after the explanation: it is what an operator searches for.
DatabaseError explained(const QString& explanation, const QString& server, const DatabaseError& error) {
    // An empty server shows as "(no configurado)" in the message.
    const QString named = server.isEmpty() ? QStringLiteral("(no configurado)") : server;
    return DatabaseError(explanation.arg(named, error.message()), error.nativeError(), error.sqlState());
}

}  // namespace

struct Connection::Handles {
    // Declared first, so it is destroyed last: the connection handle is freed before the
    // environment it came from.
    odbc::Handle environment{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    std::unique_ptr<odbc::Handle> connection;
    // Set only after the connect succeeds, so a failed attempt never calls SQLDisconnect.
    bool connected = false;

    ~Handles() {
        if (connected) SQLDisconnect(connection->get());
    }
};

Connection::Connection() = default;

Connection::~Connection() = default;

void Connection::setConnectionString(const QString& adoConnectionString) {
    connectionString_ = adoConnectionString;
}

void Connection::setOdbcDriver(const QString& driver) { odbcDriver_ = driver; }

void Connection::open() {
    if (isOpen()) return;
    // A malformed string throws here, with a text that shows none of it.
    const ConnectionSettings settings = parseAdoConnectionString(connectionString_);
    // Recorded before connecting, so a failure message can name the server.
    server_ = settings.dataSource;
    try {
        // If any step throws, the partly built Handles is destroyed, handles_ stays null and
        // isOpen stays false.
        auto handles = std::make_unique<Handles>();
        odbc::check(SQLSetEnvAttr(handles->environment.get(), SQL_ATTR_ODBC_VERSION,
                                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                    handles->environment);
        handles->connection =
            std::make_unique<odbc::Handle>(SQL_HANDLE_DBC, handles->environment.get());
        const odbc::Handle& dbc = *handles->connection;
        odbc::check(SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                                      reinterpret_cast<SQLPOINTER>(SQLULEN(connectionTimeout_)), 0),
                    dbc);
        QString odbcText = odbcConnectionString(settings, odbcDriver_);
        odbc::check(SQLDriverConnectW(dbc.get(), nullptr, odbc::wide(odbcText), SQL_NTS, nullptr,
                                      0, nullptr, SQL_DRIVER_NOPROMPT),
                    dbc);
        handles->connected = true;
        handles_ = std::move(handles);
    } catch (const DatabaseError& error) {
        // Only connection failures are reworded; any other error is rethrown unchanged.
        if (!error.isConnectionFailure()) throw;
        throw explained(QStringLiteral("No se pudo conectar con el servidor %1: %2"), server_, error);
    }
}

void Connection::close() { handles_.reset(); }

bool Connection::isOpen() const { return handles_ != nullptr; }

void* Connection::nativeHandle() { return handles_ ? handles_->connection->get() : nullptr; }

DatabaseError Connection::statementError(const DatabaseError& error) const {
    // The handle is also probed, because a statement on a dropped connection may fail with an
    // error that is not itself classed as a connection failure.
    const bool lost = error.isConnectionFailure() || (handles_ && odbc::isDead(*handles_->connection));
    if (!lost) return error;
    return explained(QStringLiteral("Se perdió la conexión con el servidor %1: %2"), server_, error);
}

}  // namespace tresvia
