#include "deskconnection.h"

#include "data/connectionstring.h"
#include "data/fmdatam.h"
#include "platform/credentials.h"
#include "platform/error.h"
#include "platform/odbcdriver.h"
#include "service/servicesettings.h"

#include <QFileInfo>

namespace tresvia {

namespace {

ServiceSettings settingsFromIni(const QString& iniPath, const std::function<void(const QString&)>& warn)
{
    if (!QFileInfo(iniPath).isFile())
        throw Error(QStringLiteral("No existe el archivo de configuración ") + iniPath);
    ServiceSettings settings = readServiceSettings(iniPath);
    for (const QString& warning : settings.warnings)
        warn(warning);
    return settings;
}

ServiceSettings settingsFromConnection(const DeskCommandLine& commandLine, const SecretSource& askSecret)
{
    const ConnectionSettings connection = parseAdoConnectionString(commandLine.connection);
    if (!connection.password.isEmpty())
        throw Error(QStringLiteral("La clave de la base de datos no va en la línea de órdenes, que cualquier usuario "
                                   "del equipo puede leer: entréguela como credencial PASS o escríbala cuando se "
                                   "pida"));
    ServiceSettings settings;
    settings.server = connection.dataSource;
    settings.user = connection.userId;
    settings.database = connection.initialCatalog;
    settings.odbcDriver = commandLine.odbcDriver.isEmpty() ? defaultOdbcDriver() : commandLine.odbcDriver;
    if (const auto credential = systemdCredential(QStringLiteral("PASS")))
        settings.password = QString::fromUtf8(*credential);
    else if (const auto typed = askSecret(QStringLiteral("Clave de %1 en la base de datos: ").arg(settings.user)))
        settings.password = *typed;
    return settings;
}

}  // namespace

void connectDesk(const DeskCommandLine& commandLine, const SecretSource& askSecret,
                 const std::function<void(const QString&)>& warn)
{
    const ServiceSettings settings = commandLine.connection.isEmpty()
                                         ? settingsFromIni(commandLine.iniPath, warn)
                                         : settingsFromConnection(commandLine, askSecret);
    openDatabase(fmDataM().SrvConnection, settings);
}

}  // namespace tresvia
