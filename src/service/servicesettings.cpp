#include "service/servicesettings.h"

#include "data/connection.h"
#include "data/connectionstring.h"
#include "platform/credentials.h"
#include "platform/error.h"
#include "platform/odbcdriver.h"
#include "platform/profilereader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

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

// A list that fills the reader's limit may have lost the end of its last address, and what is
// left of it may still read as an address, of someone else's domain (".co" of ".com.ve"): it
// is dropped, and the operator told.
QString withoutCutAddress(const QString& key, const QString& list, QStringList& warnings) {
    if (list.size() < ProfileReader::kValueLimit) return list;
    const qsizetype lastSeparator = list.lastIndexOf(u';');
    warnings.append(QStringLiteral("Aviso: CONTROL.INI: el valor de %1 llega al límite de %2 caracteres y puede estar "
                                   "cortado; se descarta su última dirección, \"%3\"")
                        .arg(key)
                        .arg(ProfileReader::kValueLimit)
                        .arg(list.mid(lastSeparator + 1)));
    return list.left(std::max<qsizetype>(lastSeparator, 0));
}

QString credentialOr(const QString& name, const QString& fallback) {
    const auto credential = systemdCredential(name);
    return credential ? QString::fromUtf8(*credential) : fallback;
}

// The refresh token the endpoint replaces is kept here, beside CONTROL.INI.
const QString kRefreshTokenFile = QStringLiteral("OAUTH2_REFRESCO");
constexpr int kImplicitTlsPort = 465;

QString invalidChoice(const QString& key, const QString& value, const QString& choices) {
    return QStringLiteral("CONTROL.INI: el valor de %1 debe ser %2, no \"%3\"").arg(key, choices, value);
}

// The first thing that keeps the submission keys from working, or nothing.
QString submissionProblem(const ServiceSettings& settings, const QString& tls, const QString& authentication) {
    const SubmissionSettings& submission = settings.submission;
    if (tls != u"IMPLICITO" && tls != u"STARTTLS")
        return invalidChoice(QStringLiteral("TLS_SMTP"), tls, QStringLiteral("IMPLICITO o STARTTLS"));
    if (authentication != u"CLAVE" && authentication != u"OAUTH2")
        return invalidChoice(QStringLiteral("AUTENTICACION_SMTP"), authentication, QStringLiteral("CLAVE u OAUTH2"));
    // The server would wait for a TLS handshake while the service waits for its greeting.
    if (submission.startTls && settings.smtpPort == kImplicitTlsPort)
        return QStringLiteral("CONTROL.INI: TLS_SMTP=STARTTLS no sirve en el puerto 465, que habla TLS desde el primer "
                              "byte; use PUERTO_SMTP=587 o TLS_SMTP=IMPLICITO");
    if (!submission.oauth2) return {};
    const auto missing = [](const QString& what) {
        return QStringLiteral("CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita %1").arg(what);
    };
    if (settings.senderAddress.isEmpty()) return missing(QStringLiteral("EMAIL, la cuenta que envía"));
    if (submission.tokenUrl.isEmpty()) return missing(QStringLiteral("OAUTH2_URL_TOKEN"));
    // The client secret goes there: never in plain text.
    if (!submission.tokenUrl.startsWith(u"https://", Qt::CaseInsensitive))
        return invalidChoice(QStringLiteral("OAUTH2_URL_TOKEN"), submission.tokenUrl,
                             QStringLiteral("una dirección https://"));
    if (submission.clientId.isEmpty()) return missing(QStringLiteral("OAUTH2_CLIENTE"));
    if (submission.clientSecret.isEmpty())
        return missing(QStringLiteral("el secreto del cliente (la credencial o la clave OAUTH2_SECRETO)"));
    if (submission.scope.isEmpty() && submission.refreshToken.isEmpty())
        return missing(QStringLiteral("OAUTH2_ALCANCE o la credencial OAUTH2_REFRESCO"));
    return {};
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
    settings.fixedRecipients =
        withoutCutAddress(QStringLiteral("DESTINATARIOS"), ini.value(kSection, QStringLiteral("DESTINATARIOS")), settings.warnings);
    const QString iniSenderPassword = ini.value(kSection, QStringLiteral("CLAVE"));
    settings.sendToCustomers = ini.value(kSection, QStringLiteral("ENVIAR_CLIENTES"), QStringLiteral("SI")) == u"SI";
    settings.odbcDriver = textOrDefault(ini, QStringLiteral("ODBC_DRIVER"), defaultOdbcDriver());
    settings.smtpServer = textOrDefault(ini, QStringLiteral("SERVIDOR_SMTP"), QStringLiteral("smtp.gmail.com"));
    settings.smtpPort = numberOrDefault(ini, QStringLiteral("PUERTO_SMTP"), 465, 1, 65535);
    settings.smtpCaBundle = ini.value(kSection, QStringLiteral("CA_SMTP"));
    settings.waitMilliseconds = numberOrDefault(ini, QStringLiteral("ESPERA_MS"), 0, 0, 3600000);
    settings.claimRows = ini.value(kSection, QStringLiteral("RECLAMAR_FILAS"), QStringLiteral("NO")) == u"SI";
    settings.metricsFile = ini.value(kSection, QStringLiteral("METRICAS_ARCHIVO"));
    SubmissionSettings& submission = settings.submission;
    const QString tls = textOrDefault(ini, QStringLiteral("TLS_SMTP"), QStringLiteral("IMPLICITO"));
    submission.startTls = tls == u"STARTTLS";
    submission.timeLimitSeconds = numberOrDefault(ini, QStringLiteral("LIMITE_SMTP_S"), 300, 1, 3600);
    submission.retries = numberOrDefault(ini, QStringLiteral("REINTENTOS_SMTP"), 0, 0, 50);
    const QString authentication = textOrDefault(ini, QStringLiteral("AUTENTICACION_SMTP"), QStringLiteral("CLAVE"));
    submission.oauth2 = authentication == u"OAUTH2";
    submission.tokenUrl = ini.value(kSection, QStringLiteral("OAUTH2_URL_TOKEN"));
    submission.clientId = ini.value(kSection, QStringLiteral("OAUTH2_CLIENTE"));
    const QString iniClientSecret = ini.value(kSection, QStringLiteral("OAUTH2_SECRETO"));
    submission.scope = ini.value(kSection, QStringLiteral("OAUTH2_ALCANCE"));
    if (ini.value(kSection, QStringLiteral("OAUTH2_GUARDAR_REFRESCO"), QStringLiteral("NO")) == u"SI")
        submission.refreshTokenFile = QFileInfo(iniPath).absoluteDir().filePath(kRefreshTokenFile);

    settings.password = credentialOr(QStringLiteral("PASS"), iniPassword);
    settings.senderPassword = credentialOr(QStringLiteral("CLAVE"), iniSenderPassword);
    submission.clientSecret = credentialOr(QStringLiteral("OAUTH2_SECRETO"), iniClientSecret);
    submission.refreshToken = credentialOr(QStringLiteral("OAUTH2_REFRESCO"), {});
    submission.problem = submissionProblem(settings, tls, authentication);
    if ((!iniPassword.isEmpty() || !iniSenderPassword.isEmpty() || !iniClientSecret.isEmpty()) &&
        readableByOthers(iniPath))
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
