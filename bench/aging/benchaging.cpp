// Times the service's aging report for one salesperson over generated receivables: the batch
// on the SQL Server stand-in (a program of its own, reached over TDS as the service reaches a
// server), then the detailed layout to PDF. Prints both times, pages per second and the peak
// memory of the service's side and of the stand-in per size.
//
//     bench_aging [DOCUMENTS...]      one child process per size, so each has its own peak
//     bench_aging --one DOCUMENTS PORT DATABASE
#include "aging/agingreport.h"
#include "aging/agingrequest.h"
#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "platform/error.h"
#include "report/headlessapplication.h"
#include "support/testdatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

using namespace tresvia;

namespace {

const QDate kCutOff(2024, 3, 31);
const QString kSalesperson = QStringLiteral("BN");
constexpr int kDocumentsPerClient = 10;
constexpr int kRowsPerInsert = 1000;
// Due dates relative to the cut-off date, one per age column and some not yet due.
constexpr int kDueOffsets[kDocumentsPerClient] = {0,    -30,   -91,   -200, -400,
                                                  -800, -1200, -1500, 30,   -60};
const char* const kKinds[] = {"10", "20", "60", "70"};

// A client for every ten documents, all of the benchmark's salesperson.
void generate(test::TestDatabase& db, int documents) {
    QStringList clients;
    for (int client = 0; client * kDocumentsPerClient < documents; ++client)
        clients << QStringLiteral("('BN%1', 'Cliente de prueba %1', 'K%2', '0212-555%1')")
                       .arg(client, 6, 10, QLatin1Char('0'))
                       .arg(client % 7);
    for (qsizetype first = 0; first < clients.size(); first += kRowsPerInsert)
        db.execute(("INSERT INTO SACLIE (CodClie, Descrip, Clase, Telef) VALUES " +
                    clients.mid(first, kRowsPerInsert).join(QLatin1Char(',')))
                       .toStdString());
    QStringList rows;
    auto flush = [&] {
        db.execute(
            ("INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Document, FechaE, FechaV, Saldo, "
             "CodVend, CodOper) VALUES " +
             rows.join(QLatin1Char(',')))
                .toStdString());
        rows.clear();
    };
    for (int i = 0; i < documents; ++i) {
        const QDate due = kCutOff.addDays(kDueOffsets[i % kDocumentsPerClient]);
        rows << QStringLiteral("('BN%1', '%2', 'D%3', 'Documento %3', '%4', '%5', %6, 'BN', 'OPA')")
                    .arg(i / kDocumentsPerClient, 6, 10, QLatin1Char('0'))
                    .arg(QLatin1String(kKinds[i % 4]))
                    .arg(i, 8, 10, QLatin1Char('0'))
                    .arg(due.addDays(-30).toString(Qt::ISODate), due.toString(Qt::ISODate))
                    .arg(100.0 + i % 97 + 0.25);
        if (rows.size() == kRowsPerInsert)
            flush();
    }
    if (!rows.isEmpty())
        flush();
}

// The peak resident memory of a process so far, from /proc: unlike rusage, it starts afresh
// when a program is executed, so a child does not inherit its parent's peak.
double peakMegabytesOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

double peakMegabytes() {
    return peakMegabytesOf(QCoreApplication::applicationPid());
}

// The side of the service: it connects to the stand-in as to a real server.
int runOne(int documents, const QString& port, const QString& database) {
    fmDataM().SrvConnection.setConnectionString(
        QStringLiteral("Provider=SQLOLEDB.1;User ID=%1;Initial Catalog=%2;Password=%3;Data Source=127.0.0.1,%4")
            .arg(QString::fromLatin1(test::TestDatabase::kUser), database,
                 QString::fromLatin1(test::TestDatabase::kPassword), port));
    fmDataM().SrvConnection.open();
    contextGlobals().workingDate = ErpDateTime::fromDate(kCutOff);
    QTemporaryDir folder;
    // What the program, its libraries and the connection take before the report starts.
    const double setupMegabytes = peakMegabytes();

    // The steps of the service's run, timed apart.
    QElapsedTimer timer;
    timer.start();
    const AgingRequest request = ServiceAgingRequest(kSalesperson);
    Query query(fmDataM().SrvConnection);
    if (!RunAgingQuery(query, request))
        throw Error(QStringLiteral("the batch returned no rows"));
    AgingReport aging(request, query.takeRows());
    const double batchSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    aging.report().setDeviceType(QStringLiteral("PDFFile"));
    aging.report().setFileName(folder.filePath(QStringLiteral("Analisis_De_Vencimiento_BN.pdf")));
    aging.report().print();
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;
    const int pages = aging.report().pageCount();
    std::printf(
        "%7d documents %6d lines %6d pages  batch %7.2f s  pdf %7.2f s  total %7.2f s  "
        "%7.1f pages/s  peak RSS %7.1f MB (%.1f MB before the run)",
        documents, static_cast<int>(aging.data().lines().size()), pages, batchSeconds, pdfSeconds,
        batchSeconds + pdfSeconds, pages / pdfSeconds, peakMegabytes(), setupMegabytes);
    std::fflush(stdout);
    fmDataM().SrvConnection.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    try {
        if (arguments.size() == 4 && arguments[0] == QLatin1String("--one"))
            return runOne(arguments[1].toInt(), arguments[2], arguments[3]);
        const QStringList sizes = arguments.isEmpty()
                                      ? QStringList{QStringLiteral("1000"), QStringLiteral("10000"),
                                                    QStringLiteral("100000")}
                                      : arguments;
        for (const QString& size : sizes) {
            // The rows are written straight into the database file, then a stand-in program
            // serves it: neither the generation nor the server counts in the service's peak.
            test::TestDatabase db;
            generate(db, size.toInt());
            db.stopServer();
            QProcess standin;
            standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            standin.start(test::standinExecutable(),
                          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
                           QString::fromStdString(db.databaseFile()), QStringLiteral("--user"),
                           QString::fromLatin1(test::TestDatabase::kUser), QStringLiteral("--password"),
                           QString::fromLatin1(test::TestDatabase::kPassword)});
            while (!standin.canReadLine() && standin.waitForReadyRead(60000)) {
            }
            const QString port = QString::fromUtf8(standin.readLine()).trimmed();
            if (port.toInt() <= 0)
                throw Error(QStringLiteral("the stand-in did not start"));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), size, port, db.databaseName()});
            child.waitForFinished(-1);
            std::printf("  stand-in peak RSS %7.1f MB\n", peakMegabytesOf(standin.processId()));
            std::fflush(stdout);
            standin.terminate();
            standin.waitForFinished(60000);
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                return 1;
        }
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
