#include "deskcommandline.h"

#include "platform/basefolder.h"
#include "platform/error.h"

#include <QDir>

namespace tresvia {

DeskCommandLine parseDeskCommandLine(const QStringList& arguments)
{
    DeskCommandLine commandLine;
    const auto valueOf = [&arguments](qsizetype& i) {
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            throw Error(QStringLiteral("Falta el valor de ") + arguments[i]);
        return arguments[++i];
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--ini")
            commandLine.iniPath = valueOf(i);
        else if (argument == u"--connection")
            commandLine.connection = valueOf(i);
        else if (argument == u"--odbc-driver")
            commandLine.odbcDriver = valueOf(i);
        else if (argument == u"--user")
            commandLine.userCode = valueOf(i).trimmed().toUpper();
        else if (argument == u"--screenshot")
            commandLine.screenshotFolder = valueOf(i);
        else if (argument == u"--set-password")
            commandLine.passwordUserCode = valueOf(i).trimmed().toUpper();
        else if (argument == u"--add-column")
            commandLine.addColumn = true;
        else
            throw Error(QStringLiteral("Opción desconocida: ") + argument);
    }
    if (!commandLine.iniPath.isEmpty() && !commandLine.connection.isEmpty())
        throw Error(QStringLiteral("Use --ini o --connection, no ambas"));
    if (!commandLine.odbcDriver.isEmpty() && commandLine.connection.isEmpty())
        throw Error(QStringLiteral("--odbc-driver acompaña a --connection; con --ini el controlador es ODBC_DRIVER"));
    if (!commandLine.passwordUserCode.isEmpty() && (!commandLine.userCode.isEmpty() || !commandLine.screenshotFolder.isEmpty()))
        throw Error(QStringLiteral("--set-password no se combina con --user ni con --screenshot"));
    if (commandLine.addColumn && commandLine.passwordUserCode.isEmpty())
        throw Error(QStringLiteral("--add-column acompaña a --set-password"));
    if (commandLine.iniPath.isEmpty() && commandLine.connection.isEmpty())
        commandLine.iniPath = QDir(defaultBaseFolder()).filePath(QStringLiteral("CONTROL.INI"));
    return commandLine;
}

bool asksForHelp(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
}

bool asksToSetPassword(const QStringList& arguments)
{
    // --add-column belongs to it: alone, it is a mistake to report without a display too.
    return arguments.contains(QStringLiteral("--set-password")) || arguments.contains(QStringLiteral("--add-column"));
}

QString deskUsage()
{
    return QStringLiteral(
        "uso: tresvia-desk [--ini RUTA/CONTROL.INI | --connection CADENA-ADO [--odbc-driver NOMBRE]]\n"
        "                  [--user CODIGO] [--screenshot CARPETA]\n"
        "       tresvia-desk [--ini ... | --connection ...] --set-password CODIGO [--add-column]\n"
        "  --ini         la configuración del servicio (por omisión %1)\n"
        "  --connection  cadena de conexión ADO sin Password; la clave llega como credencial PASS\n"
        "                o se pregunta\n"
        "  --user        entra como ese usuario; la clave llega como credencial CLAVE_USUARIO o se\n"
        "                pregunta\n"
        "  --screenshot  guarda una imagen de cada formulario en la carpeta y termina\n"
        "  --set-password\n"
        "                da al usuario una clave nueva, escrita dos veces en la terminal (sin que\n"
        "                se vea) o entregada como credencial CLAVE_NUEVA, y termina; no necesita\n"
        "                pantalla\n"
        "  --add-column  con --set-password: agrega antes la columna SSUSRS.ClaveHash si falta\n")
        .arg(QDir(defaultBaseFolder()).filePath(QStringLiteral("CONTROL.INI")));
}

}  // namespace tresvia
