// The service's settings: the keys of CONTROL.INI (section "Configuración"), with the two
// passwords optionally handed over as systemd credentials, and the ADO connection string they
// give. Read once per start; changes take effect at the next one.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

class Connection;

struct ServiceSettings {
    QString server;
    QString user;
    QString password;
    QString database;
    QString senderAddress;
    QString fixedRecipients;
    QString senderPassword;
    bool sendToCustomers = true;
    QString odbcDriver;
    QString smtpServer;
    int smtpPort = 0;
    QString smtpCaBundle;
    int waitMilliseconds = 0;
    bool claimRows = false;  // RECLAMAR_FILAS: several services work one queue
    // METRICAS_ARCHIVO: the Prometheus text file written after the passes; empty for none.
    QString metricsFile;
    // For standard error (which the journal keeps); they never hold a password.
    QStringList warnings;
};

// Missing file or keys give the defaults. The credentials PASS and CLAVE, when the service was
// given them, replace the file's values. Throws Error for a number that is not one.
ServiceSettings readServiceSettings(const QString& iniPath);

// The connection string in the ERP's own form. A value that could end one part of it and start
// another (";", a quote, blanks at either end) is quoted, so it is read back as the value it is.
QString adoConnectionString(const ServiceSettings& settings);

// Points the connection at the database the settings name, through their ODBC driver, and opens
// it, as the service does at start. Throws with the driver's or the server's message.
void openDatabase(Connection& connection, const ServiceSettings& settings);

}  // namespace tresvia
