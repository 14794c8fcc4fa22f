#include "service/queuecommand.h"

#include "data/connection.h"
#include "platform/error.h"
#include "service/queuepurge.h"
#include "service/queuetables.h"
#include "service/servicesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>

namespace tresvia {
namespace {

const QString kPending = QStringLiteral("A");
const QString kSent = QStringLiteral("B");
const QString kFailed = QStringLiteral("C");

// A value from the table in one cell of one line: a line break or a control character a
// producer left in NUMEROD would otherwise break the row or the terminal.
QString cell(const QString& value) {
    if (value.isEmpty()) return QStringLiteral("-");
    QString shown = value;
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control) c = u'?';
    return shown;
}

QString shownDate(const QDateTime& at) {
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QString rowsText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 fila") : QStringLiteral("%1 filas").arg(count);
}

QString statusName(const QString& status) {
    if (status == kPending) return QStringLiteral("A pendiente");
    if (status == kSent) return QStringLiteral("B enviada");
    if (status == kFailed) return QStringLiteral("C fallida");
    return cell(status);
}

// Columns padded to their widest cell; numbers right-aligned so that they line up.
void printTable(QTextStream& out, const QList<QStringList>& lines, const QList<bool>& rightAligned) {
    QList<qsizetype> widths(rightAligned.size(), 0);
    for (const QStringList& line : lines)
        for (qsizetype i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    for (const QStringList& line : lines) {
        QStringList padded;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const bool last = i + 1 == line.size();
            padded << (rightAligned[i] ? line[i].rightJustified(widths[i])
                                       : last ? line[i] : line[i].leftJustified(widths[i]));
        }
        out << padded.join(QStringLiteral("  ")) << '\n';
    }
}

void printStatements(QTextStream& out, const QString& heading, const QStringList& statements) {
    out << heading << '\n';
    for (const QString& statement : statements) out << statement << '\n';
}

// "2 h 05 min": the two largest units are what an operator reads a wait by.
QString ageText(qint64 seconds) {
    if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
    const auto two = [](qint64 big, qint64 small, const char* bigUnit, const char* smallUnit) {
        return QStringLiteral("%1 %2 %3 %4").arg(big).arg(QLatin1String(bigUnit)).arg(small, 2, 10, QLatin1Char('0')).arg(QLatin1String(smallUnit));
    };
    if (seconds < 3600) return two(seconds / 60, seconds % 60, "min", "s");
    if (seconds < 86400) return two(seconds / 3600, seconds % 3600 / 60, "h", "min");
    return two(seconds / 86400, seconds % 86400 / 3600, "d", "h");
}

// "fila 12, 2026-12-13 10:04:00: Error al enviar pedido N: ...", on one line.
QString reasonText(const FailureReason& reason) {
    return QStringLiteral("fila %1, %2: %3").arg(reason.identifier).arg(shownDate(reason.recordedAt), cell(reason.text));
}

void printStatus(QTextStream& out, const QueueStatus& status) {
    if (status.counts.isEmpty()) {
        out << QStringLiteral("La cola DOCUMENTOSEMAIL no tiene filas") << '\n';
        return;
    }
    // One line per type, one column per status: the figures an operator compares.
    const QStringList statuses{kPending, kSent, kFailed};
    QMap<QString, QList<int>> byType;
    QList<int> totals(statuses.size() + 1, 0);
    for (const QueueCount& count : status.counts) {
        QList<int>& line = byType[cell(count.type)];
        line.resize(statuses.size() + 1);
        const qsizetype column = statuses.contains(count.status) ? statuses.indexOf(count.status) : statuses.size();
        line[column] += count.rows;
        totals[column] += count.rows;
    }
    QList<QStringList> lines{{QStringLiteral("Tipo"), QStringLiteral("Pendientes (A)"), QStringLiteral("Enviadas (B)"),
                              QStringLiteral("Fallidas (C)"), QStringLiteral("Otro estado")}};
    const auto figures = [](const QString& label, const QList<int>& counts) {
        QStringList line{label};
        for (int count : counts) line << QString::number(count);
        return line;
    };
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) lines << figures(it.key(), it.value());
    lines << figures(QStringLiteral("Total"), totals);
    printTable(out, lines, {false, true, true, true, true});

    out << oldestPendingText(status) << '\n';
    if (status.latestFailure)
        out << QStringLiteral("Último motivo de fallo: ") << reasonText(*status.latestFailure) << '\n';
    out << (status.statusIndex ? QStringLiteral("Índice por ESTATUS: sí")
                               : QStringLiteral("Índice por ESTATUS: no; cada búsqueda de filas pendientes recorre toda "
                                                "la tabla (tresvia-service add-index lo crea)"))
        << '\n';
}

void printRows(QTextStream& out, const QList<QueueRow>& rows, const QMap<int, FailureReason>& reasons) {
    if (!rows.isEmpty()) {
        QList<QStringList> lines{{QStringLiteral("Fila"), QStringLiteral("Fecha"), QStringLiteral("Tipo"),
                                  QStringLiteral("Número"), QStringLiteral("Estado")}};
        for (const QueueRow& row : rows)
            lines << QStringList{QString::number(row.identifier), shownDate(row.queuedAt), cell(row.type),
                                 cell(row.number), statusName(row.status)};
        printTable(out, lines, {true, false, false, false, false});
    }
    if (!reasons.isEmpty()) {
        out << QStringLiteral("Motivos:") << '\n';
        for (const FailureReason& reason : reasons) out << QStringLiteral("  ") << reasonText(reason) << '\n';
    }
    out << rowsText(rows.size()) << '\n';
}

QString rowTitle(const QueueRow& row) {
    return QStringLiteral("Fila %1 (%2 %3, %4)")
        .arg(row.identifier)
        .arg(cell(row.type), cell(row.number),
             row.queuedAt.isValid() ? shownDate(row.queuedAt) : QStringLiteral("sin fecha"));
}

int printRequeue(QTextStream& out, const RequeueRequest& request, const RequeueOutcome& outcome, bool dryRun) {
    const RequeueReport report = requeueReport(request, outcome, dryRun);
    for (const QString& line : report.lines) out << line << '\n';
    if (!report.complete) return 1;
    return report.heldBack > 0 ? kRowsHeldBack : 0;
}

QStringList statementsOf(const QueueCommand& command) {
    switch (command.kind) {
    case QueueCommand::Kind::Status:
        return queueStatusStatements();
    case QueueCommand::Kind::List:
        return {queueListStatement(command.filter)};
    case QueueCommand::Kind::AddIndex:
        return {createQueueIndexStatement()};
    case QueueCommand::Kind::Requeue:
    case QueueCommand::Kind::Purge:
        break;
    }
    return {requeueStatement(command.requeue)};
}

const QString kWouldRun = QStringLiteral("-- Sentencia que se ejecutaría (--dry-run, no cambia nada):");
const QString kRan = QStringLiteral("-- Sentencia ejecutada:");

// Running it twice changes nothing: an index led by ESTATUS, whatever its name, is the index.
int addIndex(const QueueCommand& command, Connection& connection, QTextStream& out) {
    Query query(connection);
    QueueTables tables(query);
    if (!tables.exists(QStringLiteral("DOCUMENTOSEMAIL")))
        throw Error(QStringLiteral("La base de datos no tiene la cola DOCUMENTOSEMAIL: el servicio la crea, con su "
                                   "índice, cuando empieza"));
    const QString present = QStringLiteral("DOCUMENTOSEMAIL ya tiene un índice por ESTATUS: no hay nada que hacer");
    if (tables.hasStatusIndex()) {
        out << present << '\n';
        return 0;
    }
    if (command.dryRun) {
        printStatements(out, kWouldRun, statementsOf(command));
        return 0;
    }
    if (!tables.createStatusIndex()) {
        out << present << '\n';
        return 0;
    }
    printStatements(out, kRan, statementsOf(command));
    out << QStringLiteral("Índice IX_DOCUMENTOSEMAIL_ESTATUS creado") << '\n';
    return 0;
}

// "E 4000, LP 900": the rows of a batch by type.
QString typeCounts(const QList<QueueRow>& rows) {
    QMap<QString, int> byType;
    for (const QueueRow& row : rows) ++byType[cell(row.type)];
    QStringList counts;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it) counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return counts.join(QStringLiteral(", "));
}

int purge(const QueueCommand& command, const QString& iniPath, Connection& connection, QTextStream& out,
          QTextStream& err) {
    QueuePurge purge(connection, QDir(QFileInfo(iniPath).absolutePath()).filePath(QStringLiteral("PDF")), command.purgeDays);
    const QString cut = shownDate(purge.cut());
    printStatements(out, command.dryRun ? kWouldRun : kRan, purge.batchStatements(0));
    out << QStringLiteral("-- Cada lote lee hasta %1 filas; @ULTIMO es la última que leyó, y el lote siguiente "
                          "empieza después de ella.")
               .arg(QueuePurge::DefaultBatchSize)
        << '\n';
    qsizetype rows = 0;
    qsizetype files = 0;
    int batches = 0;
    bool complete = true;
    purge.run(command.dryRun, [&](const PurgeBatch& batch) {
        rows += batch.rows.size();
        files += batch.files.size();
        out << QStringLiteral("Lote %1: %2 (%3 a %4: %5), %6 PDF")
                   .arg(++batches)
                   .arg(rowsText(batch.rows.size()))
                   .arg(batch.rows.first().identifier)
                   .arg(batch.rows.last().identifier)
                   .arg(typeCounts(batch.rows))
                   .arg(batch.files.size())
            << '\n';
        for (const QString& file : batch.unremoved) err << QStringLiteral("No se pudo borrar ") << file << '\n';
        complete = complete && batch.unremoved.isEmpty();
        out.flush();
    });
    if (command.dryRun)
        out << QStringLiteral("Se borrarían %1 enviadas (B) con FECHA anterior a %2 y %3 archivos PDF; --dry-run: nada "
                              "ha cambiado")
                   .arg(rowsText(rows), cut)
                   .arg(files)
            << '\n';
    else
        out << QStringLiteral("Borradas %1 enviadas (B) con FECHA anterior a %2 y %3 archivos PDF").arg(rowsText(rows), cut).arg(files)
            << '\n';
    return complete ? 0 : 1;
}

// The database of the service's settings, through the service's own connection code.
void connect(const QString& iniPath, Connection& connection, QTextStream& err) {
    QFile file(iniPath);
    if (!QFileInfo::exists(iniPath))
        throw Error(QStringLiteral("No existe el archivo de configuración ") + iniPath);
    // Unreadable, it would read as empty and every key take its default: say why instead.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer %1: %2 (ejecute la orden como el usuario del servicio)")
                        .arg(iniPath, file.errorString()));
    const ServiceSettings settings = readServiceSettings(iniPath);
    for (const QString& warning : settings.warnings) err << warning << '\n';
    openDatabase(connection, settings);
}

int run(const QueueCommand& command, const QString& iniPath, Connection& connection, QTextStream& out,
        QTextStream& err) {
    const QStringList statements = statementsOf(command);
    const bool readsToShow = command.kind == QueueCommand::Kind::Requeue || command.kind == QueueCommand::Kind::AddIndex ||
                             command.kind == QueueCommand::Kind::Purge;
    if (command.dryRun && !readsToShow) {
        printStatements(out, kWouldRun, statements);
        return 0;
    }
    connect(iniPath, connection, err);
    QueueAdmin admin(connection);
    switch (command.kind) {
    case QueueCommand::Kind::AddIndex:
        return addIndex(command, connection, out);
    case QueueCommand::Kind::Purge:
        return purge(command, iniPath, connection, out, err);
    case QueueCommand::Kind::Status:
        if (command.verbose) printStatements(out, kRan, statements);
        printStatus(out, admin.status());
        return 0;
    case QueueCommand::Kind::List: {
        if (command.verbose) printStatements(out, kRan, statements);
        const QList<QueueRow> rows = admin.list(command.filter);
        printRows(out, rows, command.verbose ? admin.failureReasons(rows) : QMap<int, FailureReason>());
        return 0;
    }
    case QueueCommand::Kind::Requeue:
        break;
    }
    const RequeueOutcome outcome = admin.requeue(command.requeue, command.dryRun);
    printStatements(out, command.dryRun ? kWouldRun : kRan, statements);
    return printRequeue(out, command.requeue, outcome, command.dryRun);
}

}  // namespace

QString oldestPendingText(const QueueStatus& status) {
    if (!status.oldestPending) return QStringLiteral("No hay filas pendientes");
    const QueueRow& row = *status.oldestPending;
    QString text = QStringLiteral("Pendiente más antigua: fila %1 (%2 %3)").arg(row.identifier).arg(cell(row.type), cell(row.number));
    if (!row.queuedAt.isValid())
        text += QStringLiteral(", sin fecha de ingreso");
    else if (status.oldestPendingSeconds && *status.oldestPendingSeconds >= 0)
        text += QStringLiteral(", en cola desde %1 (hace %2)").arg(shownDate(row.queuedAt), ageText(*status.oldestPendingSeconds));
    else
        text += QStringLiteral(", en cola desde %1").arg(shownDate(row.queuedAt));
    return text;
}

RequeueReport requeueReport(const RequeueRequest& request, const RequeueOutcome& outcome, bool dryRun) {
    RequeueReport report;
    report.complete = outcome.missing.isEmpty();
    QStringList& lines = report.lines;
    qsizetype requeued = 0;
    for (const QueueRow& row : outcome.rows) {
        QString line = rowTitle(row) + QStringLiteral(": ");
        const auto reason = outcome.unconfirmed.constFind(row.identifier);
        if (requeues(request, outcome, row)) {
            ++requeued;
            line += (dryRun ? QStringLiteral("pasaría de %1 a A") : QStringLiteral("de %1 a A")).arg(row.status);
            if (reason != outcome.unconfirmed.cend())
                line += QStringLiteral(", aunque puede que su mensaje ya haya llegado (--include-unconfirmed)");
        } else if (holdsBack(request, outcome, row)) {
            ++report.heldBack;
            lines << line + QStringLiteral("no vuelve a la cola: puede que su mensaje ya haya llegado; compruébelo "
                                           "antes (--include-unconfirmed la envía de nuevo)");
            line = QStringLiteral("  Motivo: ") + cell(*reason);
        } else if (row.status == kPending) {
            line += QStringLiteral("ya está pendiente (A)");
        } else {
            report.complete = false;
            if (row.status == kSent)
                line += QStringLiteral("no vuelve a la cola: ya fue enviada (B); --include-sent la envía de nuevo");
            else
                line += QStringLiteral("no vuelve a la cola: su estado es '%1', no C").arg(cell(row.status));
        }
        lines << line;
    }
    for (int identifier : outcome.missing) lines << QStringLiteral("Fila %1: no existe").arg(identifier);
    const bool one = requeued == 1;
    if (dryRun)
        lines << (one ? QStringLiteral("1 fila volvería a la cola (A); --dry-run: nada ha cambiado")
                      : QStringLiteral("%1 filas volverían a la cola (A); --dry-run: nada ha cambiado").arg(requeued));
    else
        lines << (one ? QStringLiteral("1 fila vuelve a la cola (A)") : QStringLiteral("%1 filas vuelven a la cola (A)").arg(requeued));
    if (report.heldBack > 0)
        lines << (report.heldBack == 1 ? QStringLiteral("1 fila retenida") : QStringLiteral("%1 filas retenidas").arg(report.heldBack)) +
                     QStringLiteral(": el servidor pudo haber entregado su mensaje. Pregunte a un destinatario o busque el "
                                    "mensaje en la carpeta de enviados; solo si no llegó: requeue NÚMERO... "
                                    "--include-unconfirmed");
    return report;
}

int runQueueCommand(const QueueCommand& command, const QString& iniPath, Connection& connection, QTextStream& out,
                    QTextStream& err) {
    int status = 1;
    try {
        status = run(command, iniPath, connection, out, err);
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Error*>(&error);
        err << (own ? own->message() : QString::fromUtf8(error.what())) << '\n';
    }
    // Whatever a failed batch left open ends with the connection.
    connection.close();
    out.flush();
    err.flush();
    return status;
}

}  // namespace tresvia
