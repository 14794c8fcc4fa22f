#include "service/servicetresvia.h"

#include "data/connection.h"
#include "data/connectionstring.h"
#include "data/querystatement.h"
#include "platform/basefolder.h"
#include "platform/error.h"
#include "service/queueadmin.h"
#include "service/queuetables.h"
#include "service/servicesettings.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <optional>

namespace tresvia {
namespace {

const QString kPriceListFormat = QStringLiteral(
    "IF NOT EXISTS(SELECT FMTNRO FROM SSFMTS WHERE FMTNRO=999) INSERT SSFMTS (FMTNRO,FMTTIT,FMTNME) VALUES "
    "(999,'ListaDePrecios_vendedores','ListaDePrecios_vendedores')");
const QString kPriceListFormatCount = QStringLiteral("SELECT COUNT(*) AS CANTIDAD FROM SSFMTS WHERE FMTNRO=999");
// SQL Server's "Violation of PRIMARY KEY constraint ...".
constexpr int kDuplicateKey = 2627;

void printToStandardError(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

TServiceTresvia::TServiceTresvia(Connection& connection, ServiceControl& control, QueuePass queuePass)
    : EXEC(connection),
      connection_(connection),
      control_(control),
      queuePass_(std::move(queuePass)),
      baseFolder_(defaultBaseFolder()) {}

bool TServiceTresvia::ServiceExecute() {
    try {
        StartUp();
    } catch (const std::exception& error) {
        // Nothing ran against the database: no loop and no "Finalizo".
        endRun(errorText(error));
        LogLines.release();
        return false;
    }
    std::optional<QString> failure;
    try {
        while (!control_.terminated()) {
            const bool changedQueue = ProcessQueue();
            if (!changedQueue && drain_)
                control_.post(ControlRequest::Stop);
            else if (!changedQueue && WaitMilliseconds > 0)
                control_.waitForRequest(std::chrono::milliseconds(WaitMilliseconds));
            control_.handlePending();
        }
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    bool closed = true;
    try {
        CloseLog();
    } catch (const std::exception& error) {
        printToStandardError(errorText(error));
        closed = false;
    }
    if (failure) endRun(*failure);
    LogLines.release();
    return closed && !failure;
}

void TServiceTresvia::StartUp() {
    LogLines.start(QDir(baseFolder_).filePath(QStringLiteral("HISTORIAL.TXT")));
    BasePath = baseFolder_;
    if (!QFileInfo(BasePath).isDir()) throw Error(QStringLiteral("No existe la carpeta base %1").arg(BasePath));
    const QString pdfFolder = QDir(BasePath).filePath(QStringLiteral("PDF"));
    if (!QFileInfo(pdfFolder).isDir() && !QDir().mkdir(pdfFolder))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(pdfFolder));

    const ServiceSettings settings = readServiceSettings(QDir(BasePath).filePath(QStringLiteral("CONTROL.INI")));
    for (const QString& warning : settings.warnings) printToStandardError(warning);
    SenderAddress = settings.senderAddress;
    FixedRecipients = settings.fixedRecipients;
    SenderPassword = settings.senderPassword;
    SendToCustomers = settings.sendToCustomers;
    OdbcDriver = settings.odbcDriver;
    SmtpServer = settings.smtpServer;
    SmtpPort = settings.smtpPort;
    SmtpCaBundle = settings.smtpCaBundle;
    WaitMilliseconds = settings.waitMilliseconds;
    ClaimRows = settings.claimRows;
    DatabaseName = settings.database;
    // A name without a folder lands in the base folder, not in whatever folder the service was
    // started from.
    MetricsFile = settings.metricsFile.isEmpty() ? QString() : QDir(BasePath).absoluteFilePath(settings.metricsFile);
    Submission = settings.submission;
    // The service runs on without mail: the rows fail with the same line until it is mended.
    if (!Submission.problem.isEmpty()) {
        printToStandardError(Submission.problem);
        WriteLog(Submission.problem);
    }
    ConnectionString = adoConnectionString(settings);

    try {
        connection_.close();
        connection_.setOdbcDriver(OdbcDriver);
        connection_.setConnectionString(ConnectionString);
        connection_.open();
        if (connection_.isOpen()) {
            QueueTables tables(EXEC);
            tables.createMissing();
            makePriceListFormat();
            if (!tables.hasStatusIndex()) {
                printToStandardError(missingQueueIndexText());
                WriteLog(missingQueueIndexText());
            }
        }
        WriteLog(QStringLiteral("Empezo"));
    } catch (const std::exception& error) {
        WriteLog(QStringLiteral("Error") + errorText(error));
    }
}

bool TServiceTresvia::ProcessQueue() { return queuePass_(*this); }

void TServiceTresvia::WriteLog(const QString& line) { LogLines.write(line); }

// The lines are released only by ServiceExecute: the error that ended the loop still follows
// "Finalizo".
void TServiceTresvia::CloseLog() { WriteLog(QStringLiteral("Finalizo")); }

QString TServiceTresvia::errorText(const std::exception& error) const {
    const auto* own = dynamic_cast<const Error*>(&error);
    return withPasswordsMasked(own ? own->message() : QString::fromUtf8(error.what()));
}

// A service started together with this one may add the row between the statement's check and
// its insert.
void TServiceTresvia::makePriceListFormat() {
    RunUnlessMadeMeanwhile(EXEC, kPriceListFormat, {kDuplicateKey}, [this] {
        OpenStatement(EXEC, kPriceListFormatCount);
        return EXEC.field(QStringLiteral("CANTIDAD")).asInteger() > 0;
    });
}

// The run's last words go to standard error, which the journal keeps, and to the log when it
// can still be written.
void TServiceTresvia::endRun(const QString& message) {
    printToStandardError(message);
    try {
        WriteLog(message);
    } catch (const std::exception& error) {
        printToStandardError(errorText(error));
    }
}

}  // namespace tresvia
