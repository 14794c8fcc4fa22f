// The connection string operators know (ADO's "Key=Value;..." form) and the ODBC connection
// string it becomes for the configured SQL Server driver.
#pragma once

#include <QString>

namespace tresvia {

// What an ADO connection string says about the server to reach.
struct ConnectionSettings {
    QString dataSource;  // host, host\instance or host,port
    QString userId;
    QString password;
    QString initialCatalog;
};

// Keys are matched ignoring case and surrounding blanks; the last occurrence wins. A value
// may be quoted with "..." or '...' (the quote doubled inside) so that it can hold ';'.
// Recognised: Data Source, User ID, Password, Initial Catalog and their common aliases
// Server, UID, PWD and Database; everything else (Provider, Persist Security Info...) belongs
// to ADO and is dropped. Throws DatabaseError, naming no value, when the text is malformed.
ConnectionSettings parseAdoConnectionString(const QString& text);

// The ODBC connection string for the driver; "." and "(local)" are this machine. Settings
// that say nothing give empty text, which the driver manager rejects with its own error.
QString odbcConnectionString(const ConnectionSettings& settings, const QString& odbcDriver);

// A value as it must be written into an ADO connection string so that it reads back unchanged.
QString quoteAdoValue(const QString& value);

// The text with the value of every Password or PWD key replaced by "****", whether written the
// ADO way (bare, "..." or '...') or the ODBC way ({...}). The last guard for messages that may
// echo a connection string: only where a password can stand is anything touched, so ordinary
// words never lose letters, whatever the password is.
QString withPasswordsMasked(QString text);

}  // namespace tresvia
