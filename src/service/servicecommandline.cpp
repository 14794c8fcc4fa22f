#include "service/servicecommandline.h"

#include "platform/error.h"
#include "platform/servicehost.h"
#include "service/queuepurge.h"

#include <QRegularExpression>
#include <optional>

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
    if (commandLine.action == ServiceCommandLine::Action::StoreCredential ||
        (action == ServiceCommandLine::Action::StoreCredential && commandLine.action != ServiceCommandLine::Action::Run))
        throw Error(QStringLiteral("--store-credential va solo, con el nombre de la credencial"));
    if (commandLine.action != ServiceCommandLine::Action::Run && commandLine.action != action)
        throw Error(commandLine.action == ServiceCommandLine::Action::Queue || action == ServiceCommandLine::Action::Queue
                        ? QStringLiteral("Las órdenes status, list y requeue no se combinan con la instalación")
                        : QStringLiteral("No se puede instalar y desinstalar a la vez"));
    commandLine.action = action;
}

using Kind = QueueCommand::Kind;

// The secrets the service reads from the store before CONTROL.INI.
QString credentialName(const QString& text) {
    static const QStringList known{QStringLiteral("PASS"), QStringLiteral("CLAVE"), QStringLiteral("OAUTH2_SECRETO"),
                                   QStringLiteral("OAUTH2_REFRESCO")};
    if (!known.contains(text))
        throw Error(QStringLiteral("Credencial desconocida: %1 (PASS, CLAVE, OAUTH2_SECRETO u OAUTH2_REFRESCO)").arg(text));
    return text;
}

std::optional<Kind> queueCommandNamed(const QString& word) {
    if (word == u"status") return Kind::Status;
    if (word == u"list") return Kind::List;
    if (word == u"requeue") return Kind::Requeue;
    if (word == u"add-index") return Kind::AddIndex;
    if (word == u"purge") return Kind::Purge;
    return std::nullopt;
}

QString commandName(Kind kind) {
    switch (kind) {
    case Kind::Status:
        return QStringLiteral("status");
    case Kind::List:
        return QStringLiteral("list");
    case Kind::Requeue:
        return QStringLiteral("requeue");
    case Kind::AddIndex:
        return QStringLiteral("add-index");
    case Kind::Purge:
        break;
    }
    return QStringLiteral("purge");
}

QString statusValue(const QString& text) {
    const QString status = text.toUpper();
    if (status != u"A" && status != u"B" && status != u"C")
        throw Error(QStringLiteral("Estado desconocido: %1 (A pendiente, B enviada, C fallida)").arg(text));
    return status;
}

// TIPODOC holds one or two characters; the types the service knows are E, LP and AV, but a
// row of any other type is mailed too and may be looked for.
QString typeValue(const QString& text) {
    static const QRegularExpression type(QStringLiteral("^[A-Za-z0-9]{1,2}$"));
    if (!type.match(text).hasMatch())
        throw Error(QStringLiteral("Tipo de documento no válido: %1 (una o dos letras o cifras, como E, LP o AV)").arg(text));
    return text;
}

// Years before 1900 are no queue's, and the ERP's date model has no literal for its day 0.
QDate dateValue(const QString& option, const QString& text) {
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = iso.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (!date.isValid() || date.year() < 1900)
        throw Error(QStringLiteral("Fecha no válida en %1: %2 (se espera AAAA-MM-DD, desde el año 1900)").arg(option, text));
    return date;
}

int purgeDays(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
    if (!digits.match(text).hasMatch()) throw Error(QStringLiteral("purge necesita un número de días, no %1").arg(text));
    const int days = text.toInt();
    if (days < kMinimumPurgeDays)
        throw Error(QStringLiteral("purge no borra filas de menos de %1 días: %2 es muy poco").arg(kMinimumPurgeDays).arg(days));
    return days;
}

int rowNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    bool ok = false;
    const int number = digits.match(text).hasMatch() ? text.toInt(&ok) : 0;
    if (!ok || number < 1) throw Error(QStringLiteral("No es un número de fila (CORRELATIVO): %1").arg(text));
    return number;
}

// Which of the queue options given the command takes, and whether they fit together.
void checkQueueCommand(const ServiceCommandLine& commandLine, const QStringList& queueOptions) {
    const QueueCommand& queue = commandLine.queue;
    const auto refuse = [&](const QString& option) {
        throw Error(QStringLiteral("%1 no acompaña a %2").arg(option, commandName(queue.kind)));
    };
    for (const QString& option : queueOptions) {
        const bool filters = option == u"--type" || option == u"--from" || option == u"--to";
        const bool maintenance = queue.kind == Kind::AddIndex || queue.kind == Kind::Purge;
        if ((queue.kind == Kind::Status && option != u"--dry-run" && option != u"--verbose") ||
            (maintenance && option != u"--dry-run") ||
            (queue.kind == Kind::List &&
             (option == u"--failed" || option == u"--include-sent" || option == u"--include-unconfirmed")) ||
            (queue.kind == Kind::Requeue && option == u"--status"))
            refuse(option);
        if (queue.kind == Kind::Requeue && filters && !queueOptions.contains(QStringLiteral("--failed")))
            throw Error(QStringLiteral("%1 acompaña a requeue solo con --failed").arg(option));
    }
    if (queue.kind == Kind::Purge && queue.purgeDays == 0)
        throw Error(QStringLiteral("purge necesita los días: purge DÍAS borra las filas enviadas (B) de hace más días"));
    const QueueFilter& filter = queue.kind == Kind::List ? queue.filter : queue.requeue.period;
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw Error(QStringLiteral("--from %1 es posterior a --to %2")
                        .arg(filter.from.toString(Qt::ISODate), filter.to.toString(Qt::ISODate)));
    if (queue.kind != Kind::Requeue) return;
    const RequeueRequest& requeue = queue.requeue;
    const bool failed = queueOptions.contains(QStringLiteral("--failed"));
    if (requeue.identifiers.isEmpty() && !failed)
        throw Error(QStringLiteral("requeue necesita números de fila (CORRELATIVO) o --failed con un período"));
    if (!requeue.identifiers.isEmpty() && failed)
        throw Error(QStringLiteral("Los números de fila no se combinan con --failed"));
    // Every failed row there ever was is seldom what anyone means.
    if (failed && !filter.from.isValid() && !filter.to.isValid())
        throw Error(QStringLiteral("--failed necesita un período: --from, --to o ambos"));
    if (failed && requeue.includeSent) throw Error(QStringLiteral("--include-sent solo acompaña a números de fila"));
}

}  // namespace

ServiceCommandLine parseServiceCommandLine(const QStringList& arguments) {
    ServiceCommandLine commandLine;
    for (const QString& argument : arguments)
        if (argument == u"-h" || argument == u"/?" || switchName(argument) == u"help") {
            commandLine.action = ServiceCommandLine::Action::Help;
            return commandLine;
        }
    QueueCommand& queue = commandLine.queue;
    // The filter options fill the list's filter or the requeue's period, whichever command
    // comes; they may stand before it.
    QueueFilter filter;
    QStringList queueOptions;
    QStringList serviceOptions;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto value = [&](const QString& what) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                throw Error(QStringLiteral("Falta %1 después de %2").arg(what, argument));
            return arguments[++i];
        };
        const auto pathValue = [&] { return value(QStringLiteral("la ruta")); };
        const auto queueOption = [&] { queueOptions << argument; };
        const bool queueCommand = commandLine.action == ServiceCommandLine::Action::Queue;
        const bool requeueing = queueCommand && queue.kind == Kind::Requeue;
        const bool purging = queueCommand && queue.kind == Kind::Purge;
        if (const auto kind = queueCommandNamed(argument)) {
            if (commandLine.action == ServiceCommandLine::Action::Queue)
                throw Error(QStringLiteral("Solo una orden a la vez: %1 y %2").arg(commandName(queue.kind), argument));
            setAction(commandLine, ServiceCommandLine::Action::Queue);
            queue.kind = *kind;
        } else if (purging && !argument.startsWith(u'-')) {
            if (queue.purgeDays != 0) throw Error(QStringLiteral("purge lleva un solo número de días"));
            queue.purgeDays = purgeDays(argument);
        } else if (requeueing && !argument.startsWith(u'-')) {
            const int number = rowNumber(argument);
            if (!queue.requeue.identifiers.contains(number)) queue.requeue.identifiers << number;
        } else if (argument == u"--status") {
            filter.status = statusValue(value(QStringLiteral("el estado")));
            queueOption();
        } else if (argument == u"--type") {
            filter.type = typeValue(value(QStringLiteral("el tipo")));
            queueOption();
        } else if (argument == u"--from" || argument == u"--to") {
            (argument == u"--from" ? filter.from : filter.to) = dateValue(argument, value(QStringLiteral("la fecha")));
            queueOption();
        } else if (argument == u"--failed") {
            queueOption();
        } else if (argument == u"--include-sent") {
            queue.requeue.includeSent = true;
            queueOption();
        } else if (argument == u"--include-unconfirmed") {
            queue.requeue.includeUnconfirmed = true;
            queueOption();
        } else if (argument == u"--dry-run") {
            queue.dryRun = true;
            queueOption();
        } else if (argument == u"--verbose") {
            queue.verbose = true;
            queueOption();
        } else if (argument == u"--base") {
            commandLine.baseFolder = pathValue();
        } else if (argument == u"--console") {
            commandLine.console = true;
            serviceOptions << argument;
        } else if (argument == u"--drain") {
            commandLine.drain = true;
            serviceOptions << argument;
        } else if (argument == u"--unit-dir") {
            commandLine.unitDirectory = pathValue();
            serviceOptions << argument;
        } else if (argument == u"--program") {
            commandLine.program = pathValue();
            serviceOptions << argument;
        } else if (argument == u"--store-credential") {
            setAction(commandLine, ServiceCommandLine::Action::StoreCredential);
            commandLine.credential = credentialName(value(QStringLiteral("el nombre de la credencial")));
        } else if (switchName(argument) == u"install") {
            setAction(commandLine, ServiceCommandLine::Action::Install);
        } else if (switchName(argument) == u"uninstall") {
            setAction(commandLine, ServiceCommandLine::Action::Uninstall);
        } else if (switchName(argument) == u"silent") {
            commandLine.silent = true;
            serviceOptions << argument;
        } else {
            throw Error(QStringLiteral("Argumento desconocido: %1").arg(argument));
        }
    }
    if (commandLine.action == ServiceCommandLine::Action::Queue) {
        if (!serviceOptions.isEmpty())
            throw Error(QStringLiteral("%1 no acompaña a %2").arg(serviceOptions.first(), commandName(queue.kind)));
        queue.filter = filter;
        queue.requeue.period = {{}, filter.type, filter.from, filter.to};
        checkQueueCommand(commandLine, queueOptions);
        return commandLine;
    }
    if (!queueOptions.isEmpty())
        throw Error(QStringLiteral("%1 solo acompaña a las órdenes status, list y requeue").arg(queueOptions.first()));
    if (commandLine.action == ServiceCommandLine::Action::StoreCredential) {
        if (!serviceOptions.isEmpty() || !commandLine.baseFolder.isEmpty())
            throw Error(QStringLiteral("--store-credential va solo, con el nombre de la credencial"));
        return commandLine;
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
               "     %1 --store-credential PASS|CLAVE|OAUTH2_SECRETO|OAUTH2_REFRESCO\n"
               "     %1 status [--base CARPETA] [--verbose] [--dry-run]\n"
               "     %1 list [--status A|B|C] [--type TIPO] [--from AAAA-MM-DD] [--to AAAA-MM-DD]\n"
               "          [--base CARPETA] [--verbose] [--dry-run]\n"
               "     %1 requeue NÚMERO... [--include-sent] [--include-unconfirmed] [--base CARPETA]\n"
               "          [--dry-run]\n"
               "     %1 requeue --failed [--type TIPO] [--from AAAA-MM-DD] [--to AAAA-MM-DD]\n"
               "          [--include-unconfirmed] [--base CARPETA] [--dry-run]\n"
               "     %1 add-index [--base CARPETA] [--dry-run]\n"
               "     %1 purge DÍAS [--base CARPETA] [--dry-run]\n"
               "%2"
               "Con --drain se detiene solo en cuanto no queda nada pendiente en la cola.\n"
               "--store-credential lee el secreto de la entrada y lo guarda para el servicio,\n"
               "que lo prefiere al valor de CONTROL.INI.\n"
               "status, list y requeue trabajan sobre la cola DOCUMENTOSEMAIL de la base de datos\n"
               "que nombra CONTROL.INI: status cuenta las filas por estado y tipo, list las muestra,\n"
               "requeue devuelve a pendiente (A) las filas fallidas (C) que se nombran o las de un\n"
               "período; con --include-sent también las enviadas (B) que se nombran. Retiene, y lo\n"
               "dice, las fallidas cuyo mensaje puede haber llegado (el servidor no dio su respuesta\n"
               "final, o no se pudo marcar B; list --verbose muestra el motivo), y termina entonces\n"
               "con el estado 3; --include-unconfirmed las devuelve también. requeue muestra\n"
               "la sentencia que ejecuta; status y list, con --verbose. --dry-run la muestra sin\n"
               "cambiar nada. add-index crea el índice por (ESTATUS, CORRELATIVO) que una cola de\n"
               "antes no tiene. purge borra, por lotes, las filas enviadas (B) con FECHA de hace más\n"
               "de DÍAS días (7 o más) y sus archivos PDF; nunca las fallidas ni las pendientes.\n")
        .arg(program, ServiceHost::usage());
}

}  // namespace tresvia
