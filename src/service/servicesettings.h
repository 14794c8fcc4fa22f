// The service's settings: the keys of CONTROL.INI (section "Configuración"), with the two
// passwords optionally handed over as systemd credentials, and the ADO connection string they
// give. Read once per start; changes take effect at the next one.
#pragma once

#include <QString>
#include <QStringList>

namespace tresvia {

class Connection;

// How messages go to the mail server beyond the ERP's own keys: STARTTLS, the time limit of a
// conversation, retries after passing failures, and OAuth 2.0 instead of the mailbox password.
struct SubmissionSettings {
    bool startTls = false;  // TLS_SMTP=STARTTLS
    int timeLimitSeconds = 300;
    int retries = 0;
    bool oauth2 = false;  // AUTENTICACION_SMTP=OAUTH2
    QString tokenUrl;
    QString clientId;
    QString clientSecret;
    QString scope;
    QString refreshToken;
    QString refreshTokenFile;  // OAUTH2_GUARDAR_REFRESCO=SI: the file in the base folder; else empty
    // Why these keys cannot send anything: the service logs it at start and fails every row
    // with it, and keeps running. Empty when they can.
    QString problem;
};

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
    SubmissionSettings submission;
    // For standard error (which the journal keeps); they never hold a password.
    QStringList warnings;
};

// Missing file or keys give the defaults. The credentials PASS, CLAVE and OAUTH2_SECRETO, when
// the service was given them, replace the file's values; OAUTH2_REFRESCO is a credential only.
// Throws Error for a number that is not one.
ServiceSettings readServiceSettings(const QString& iniPath);

// The connection string in the ERP's own form. A value that could end one part of it and start
// another (";", a quote, blanks at either end) is quoted, so it is read back as the value it is.
QString adoConnectionString(const ServiceSettings& settings);

// Points the connection at the database the settings name, through their ODBC driver, and opens
// it, as the service does at start. Throws with the driver's or the server's message.
void openDatabase(Connection& connection, const ServiceSettings& settings);

}  // namespace tresvia
