#include "service/servicecommandline.h"

#include "platform/error.h"

namespace tresvia {
namespace {

// "/INSTALL", "-install", "--install" and "INSTALL" are the same switch.
QString switchName(const QString& argument) {
    QString name = argument;
    if (name.startsWith(QStringLiteral("--")))
        name.remove(0, 2);
    else if (name.startsWith(u'/') || name.startsWith(u'-'))
        name.remove(0, 1);
    return name.toLower();
}

void setAction(ServiceCommandLine& commandLine, ServiceCommandLine::Action action) {
    if (commandLine.action != ServiceCommandLine::Action::Run && commandLine.action != action)
        throw Error(QStringLiteral("No se puede instalar y desinstalar a la vez"));
    commandLine.action = action;
}

}  // namespace

ServiceCommandLine parseServiceCommandLine(const QStringList& arguments) {
    ServiceCommandLine commandLine;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto pathValue = [&] {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                throw Error(QStringLiteral("Falta la ruta después de %1").arg(argument));
            return arguments[++i];
        };
        if (argument == u"--console")
            commandLine.console = true;
        else if (argument == u"--drain")
            commandLine.drain = true;
        else if (argument == u"--base")
            commandLine.baseFolder = pathValue();
        else if (argument == u"--unit-dir")
            commandLine.unitDirectory = pathValue();
        else if (argument == u"--program")
            commandLine.program = pathValue();
        else if (switchName(argument) == u"install")
            setAction(commandLine, ServiceCommandLine::Action::Install);
        else if (switchName(argument) == u"uninstall")
            setAction(commandLine, ServiceCommandLine::Action::Uninstall);
        else if (switchName(argument) == u"silent")
            commandLine.silent = true;
        else
            throw Error(QStringLiteral("Argumento desconocido: %1").arg(argument));
    }
    const bool installing = commandLine.action != ServiceCommandLine::Action::Run;
    if (installing && (commandLine.console || commandLine.drain))
        throw Error(QStringLiteral("--console y --drain no se combinan con la instalación"));
    if (!installing && (!commandLine.unitDirectory.isEmpty() || commandLine.silent))
        throw Error(QStringLiteral("--unit-dir y SILENT solo acompañan a --install o --uninstall"));
    // A package writes its unit before the program is in place; a unit installed on this
    // machine starts the program that installed it.
    if (!commandLine.program.isEmpty() &&
        (commandLine.action != ServiceCommandLine::Action::Install || commandLine.unitDirectory.isEmpty()))
        throw Error(QStringLiteral("--program solo acompaña a --install con --unit-dir"));
    if (!commandLine.program.isEmpty() && !commandLine.program.startsWith(u'/'))
        throw Error(QStringLiteral("--program necesita la ruta completa del programa"));
    return commandLine;
}

QString serviceUsage(const QString& program) {
    return QStringLiteral(
               "Uso: %1 [--console] [--drain] [--base CARPETA]\n"
               "     %1 --install|--uninstall [SILENT] [--base CARPETA] [--unit-dir CARPETA]\n"
               "     %1 --install --unit-dir CARPETA --program RUTA   (unidad para un paquete)\n"
               "Sin --console se ejecuta como servicio de systemd. SIGTERM o SIGINT lo detienen,\n"
               "SIGUSR1 lo pausa y SIGUSR2 lo reanuda. Con --drain se detiene solo en cuanto\n"
               "no queda nada pendiente en la cola.\n")
        .arg(program);
}

}  // namespace tresvia
