// Sends queue rows through the service program, by document type, and prints rows per second
// and the service's own CPU time per row. The program runs as it runs for a shop: its own
// process, the ERP database on the SQL Server stand-in (served from this process over TDS),
// every message over implicit TLS with a login to a local SMTP server (python3-aiosmtpd).
//
//     bench_queue [ROWS]                  ROWS rows of each type (default 200)
//     bench_queue --service PROGRAM [ROWS]  another build of the service program
#include "platform/windows1252.h"
#include "support/mail/mailserver.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::TestDatabase;

namespace {

struct RowType {
    const char* code;
    const char* number;
    const char* what;
};

// The fixture's order, a price list and an aging analysis of salesperson 01, and a type that
// names no document (the fixed recipients get a message without attachment).
const RowType kTypes[] = {
    {"X", "1", "no document"},
    {"E", "00000101", "order"},
    {"LP", "01_3", "price list"},
    {"AV", "01", "aging analysis"},
};

// User and system time of a process so far, from /proc: the service is not our child in the
// sense rusage needs until it has ended.
double cpuSecondsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the service's CPU time");
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void writeSettings(const QString& base, const TestDatabase& database, const MailServer& mail) {
    QFile settings(QDir(base).filePath(QStringLiteral("CONTROL.INI")));
    if (!settings.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write CONTROL.INI");
    settings.write(toWindows1252(
        QStringLiteral("[Configuración]\r\nSERVER=%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\nEMAIL=%5\r\n"
                       "DESTINATARIOS=gerencia@tresvia.test\r\nCLAVE=%6\r\nSERVIDOR_SMTP=localhost\r\n"
                       "PUERTO_SMTP=%7\r\nCA_SMTP=%8\r\nESPERA_MS=50\r\n")
            .arg(database.server())
            .arg(database.user(), database.password(), database.databaseName(), MailServer::kUser,
                 MailServer::kPassword)
            .arg(mail.port())
            .arg(MailServer::caFile())));
    settings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void waitFor(const std::function<bool()>& done, const QProcess& service, const char* what) {
    QElapsedTimer patience;
    patience.start();
    while (!done()) {
        if (service.state() != QProcess::Running) throw std::runtime_error(std::string("the service ended while ") + what);
        if (patience.elapsed() > 600000) throw std::runtime_error(std::string("gave up waiting while ") + what);
        QThread::msleep(10);
    }
}

int run(const QString& serviceProgram, int rows) {
    TestDatabase database;
    MailServer mail;
    QTemporaryDir base;
    database.execute(
        "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
        "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
        "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))");
    writeSettings(base.path(), database, mail);

    QProcess service;
    service.setStandardErrorFile(QProcess::nullDevice());
    service.start(serviceProgram, {QStringLiteral("--console"), QStringLiteral("--base"), base.path()});
    if (!service.waitForStarted()) throw std::runtime_error("cannot start the service program");
    const QString log = QDir(base.path()).filePath(QStringLiteral("HISTORIAL.TXT"));
    waitFor([&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("Empezo");
    }, service, "it started");

    std::printf("%-16s %6s %8s %9s %11s %8s %9s\n", "type", "rows", "wall s", "rows/s", "CPU ms/row", "failed",
                "with PDF");
    qsizetype received = 0;
    for (const RowType& type : kTypes) {
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << QStringLiteral("(GETDATE(),'%1','%2','A')").arg(QLatin1String(type.code), QLatin1String(type.number));
        const double cpuBefore = cpuSecondsOf(service.processId());
        QElapsedTimer wall;
        wall.start();
        database.execute(("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES " +
                          values.join(QLatin1Char(',')))
                             .toStdString());
        waitFor([&] { return database.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS='A'") == "0"; },
                service, "the rows were sent");
        const double seconds = wall.nsecsElapsed() / 1e9;
        const double cpu = cpuSecondsOf(service.processId()) - cpuBefore;
        const std::string failed = database.scalar(
            std::string("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE ESTATUS<>'B' AND TIPODOC='") + type.code + "'");
        // Read back after the timing: the messages are parsed here, not in the service.
        const auto messages = mail.messages();
        int attached = 0;
        for (qsizetype i = received; i < messages.size(); ++i)
            attached += messages[i].parts.size() > 1 ? 1 : 0;
        received = messages.size();
        std::printf("%-16s %6d %8.2f %9.1f %11.2f %8s %9d\n", type.what, rows, seconds, rows / seconds,
                    cpu * 1000.0 / rows, failed.c_str(), attached);
        std::fflush(stdout);
    }
    ::kill(static_cast<pid_t>(service.processId()), SIGTERM);
    service.waitForFinished(60000);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString serviceProgram = QStringLiteral(TRESVIA_SERVICE_EXECUTABLE);
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("--service")) {
        serviceProgram = arguments[1];
        arguments = arguments.mid(2);
    }
    const int rows = arguments.isEmpty() ? 200 : arguments[0].toInt();
    if (rows <= 0) {
        std::fprintf(stderr, "usage: bench_queue [--service PROGRAM] [ROWS]\n");
        return 2;
    }
    try {
        return run(serviceProgram, rows);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
