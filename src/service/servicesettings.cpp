#include "service/servicesettings.h"

#include "data/connection.h"
#include "data/connectionstring.h"
#include "platform/credentials.h"
#include "platform/error.h"
#include "platform/profilereader.h"

#include <QFileInfo>

namespace tresvia {
namespace {

const QString kSection = QStringLiteral("Configuración");

// The new settings treat an empty value as absent: none of them has a meaning when empty
// that differs from its default.
QString textOrDefault(const ProfileReader& ini, const QString& key, const QString& defaultValue) {
    const QString value = ini.value(kSection, key);
    return value.isEmpty() ? defaultValue : value;
}

int numberOrDefault(const ProfileReader& ini, const QString& key, int defaultValue, int minimum, int maximum) {
    const QString value = ini.value(kSection, key);
    if (value.isEmpty()) return defaultValue;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < minimum || number > maximum)
        throw Error(QStringLiteral("CONTROL.INI: el valor de %1 debe ser un número entre %2 y %3, no \"%4\"")
                        .arg(key)
                        .arg(minimum)
                        .arg(maximum)
                        .arg(value));
    return number;
}

QString credentialOr(const QString& name, const QString& fallback) {
    const auto credential = systemdCredential(name);
    return credential ? QString::fromUtf8(*credential) : fallback;
}

bool readableByOthers(const QString& path) {
    return QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}  // namespace

ServiceSettings readServiceSettings(const QString& iniPath) {
    const ProfileReader ini = ProfileReader::fromFile(iniPath);
    ServiceSettings settings;
    settings.server = ini.value(kSection, QStringLiteral("SERVER"));
    settings.user = ini.value(kSection, QStringLiteral("USER"));
    const QString iniPassword = ini.value(kSection, QStringLiteral("PASS"));
    settings.database = ini.value(kSection, QStringLiteral("DB"));
    settings.senderAddress = ini.value(kSection, QStringLiteral("EMAIL"));
    settings.fixedRecipients = ini.value(kSection, QStringLiteral("DESTINATARIOS"));
    const QString iniSenderPassword = ini.value(kSection, QStringLiteral("CLAVE"));
    settings.sendToCustomers = ini.value(kSection, QStringLiteral("ENVIAR_CLIENTES"), QStringLiteral("SI")) == u"SI";
    settings.odbcDriver = textOrDefault(ini, QStringLiteral("ODBC_DRIVER"), QStringLiteral("FreeTDS"));
    settings.smtpServer = textOrDefault(ini, QStringLiteral("SERVIDOR_SMTP"), QStringLiteral("smtp.gmail.com"));
    settings.smtpPort = numberOrDefault(ini, QStringLiteral("PUERTO_SMTP"), 465, 1, 65535);
    settings.smtpCaBundle = ini.value(kSection, QStringLiteral("CA_SMTP"));
    settings.waitMilliseconds = numberOrDefault(ini, QStringLiteral("ESPERA_MS"), 0, 0, 3600000);
    settings.claimRows = ini.value(kSection, QStringLiteral("RECLAMAR_FILAS"), QStringLiteral("NO")) == u"SI";
    settings.metricsFile = ini.value(kSection, QStringLiteral("METRICAS_ARCHIVO"));

    settings.password = credentialOr(QStringLiteral("PASS"), iniPassword);
    settings.senderPassword = credentialOr(QStringLiteral("CLAVE"), iniSenderPassword);
    if ((!iniPassword.isEmpty() || !iniSenderPassword.isEmpty()) && readableByOthers(iniPath))
        settings.warnings.append(
            QStringLiteral("Aviso: %1 contiene contraseñas y otros usuarios pueden leerlo; déjelo legible solo "
                           "para el usuario del servicio (chmod 600) o entregue PASS y CLAVE como credenciales "
                           "de systemd")
                .arg(iniPath));
    return settings;
}

QString adoConnectionString(const ServiceSettings& settings) {
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True; User ID=") + quoteAdoValue(settings.user) +
           u';' + QStringLiteral("Initial Catalog=") + quoteAdoValue(settings.database) + u';' +
           QStringLiteral("Password=") + quoteAdoValue(settings.password) + u';' + QStringLiteral("Data Source=") +
           quoteAdoValue(settings.server) + u';' + QStringLiteral("Use Procedure for Prepare=1") + u';' +
           QStringLiteral("Auto Translate=True;Packet Size=4096") + u';' +
           QStringLiteral("Use Encryption for Data=False;Tag with column collation when possible=False");
}

void openDatabase(Connection& connection, const ServiceSettings& settings) {
    connection.close();
    connection.setOdbcDriver(settings.odbcDriver);
    connection.setConnectionString(adoConnectionString(settings));
    connection.open();
}

}  // namespace tresvia
