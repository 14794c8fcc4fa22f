// The service program: runs ServiceTresvia under the system's service manager or in the
// foreground, registers and removes it there, or keeps one of its secrets in the system's store.
#include "aging/runagingreport.h"
#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "data/fmdatam.h"
#include "platform/basefolder.h"
#include "platform/credentials.h"
#include "platform/error.h"
#include "platform/secretprompt.h"
#include "platform/servicecontrol.h"
#include "platform/servicehost.h"
#include "platform/serviceinstaller.h"
#include "queue/oauth2token.h"
#include "queue/processqueue.h"
#include "queue/retryschedule.h"
#include "report/headlessapplication.h"
#include "service/queueddocument.h"
#include "service/servicecommandline.h"
#include "service/servicetresvia.h"

#include "queuemonitor.h"

#include <QDir>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace tresvia;

namespace {

void print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// The documents of the queue: orders and price lists from the templates stored in the ERP
// database, the customer aging analysis from its own report, all written into the PDF folder
// that the mail step attaches from.
DocumentProducers documentProducers(TServiceTresvia& service, const QString& pdfFolder) {
    DocumentProducers producers = templateDocumentProducers(pdfFolder, service.CurrentNumber,
                                                            [&service](const QString& line) { service.WriteLog(line); });
    // Aged as of the day the salesperson asks, however long the service has been running.
    producers.runAgingReport = [pdfFolder](const QString& salesperson) {
        RunAgingReport(salesperson, pdfFolder, ErpDateTime::now());
    };
    return producers;
}

MailSettings mailSettings(const TServiceTresvia& service) {
    const SubmissionSettings& submission = service.Submission;
    MailSettings settings{service.SenderAddress,
                          service.SenderPassword,
                          service.FixedRecipients,
                          service.SendToCustomers,
                          {service.SmtpServer, service.SmtpPort, service.SmtpCaBundle, {},
                           submission.startTls ? SmtpTls::StartTls : SmtpTls::Implicit, submission.timeLimitSeconds}};
    settings.authentication = submission.oauth2 ? SmtpAuthentication::OAuth2 : SmtpAuthentication::Password;
    settings.oauth2 = {submission.tokenUrl,     submission.clientId,     submission.clientSecret,
                       submission.scope,        submission.refreshToken, submission.refreshTokenFile};
    settings.retries = submission.retries;
    settings.problem = submission.problem;
    return settings;
}

// What the mail side keeps from one pass to the next, for the whole run.
struct MailMemory {
    RetrySchedule retries;
    OAuth2Token accessToken;
};

// One pass of the mail queue on the service's query, log and settings, told to whoever watches.
bool queuePass(TServiceTresvia& service, QueueMonitor& monitor, MailMemory& memory) {
    const QString pdfFolder = QDir(service.BasePath).filePath(QStringLiteral("PDF"));
    QueueContext context{service.EXEC,
                         [&service](const QString& line) { service.WriteLog(line); },
                         mailSettings(service),
                         pdfFolder,
                         service.CurrentNumber,
                         documentProducers(service, pdfFolder),
                         service.ClaimRows,
                         service.DatabaseName,
                         monitor.metrics(service.MetricsFile),
                         &memory.retries,
                         &memory.accessToken};
    const bool changed = ProcessQueue(context);
    monitor.passEnded(service.MetricsFile);
    return changed;
}

int installOrUninstall(const ServiceCommandLine& commandLine) {
    QStringList command{commandLine.program.isEmpty() ? runningProgramPath() : commandLine.program};
    QString baseFolder = defaultBaseFolder();
    if (!commandLine.baseFolder.isEmpty()) {
        baseFolder = QDir::cleanPath(QDir(commandLine.baseFolder).absolutePath());
        command << QStringLiteral("--base") << baseFolder;
    }
    const ServiceInstallation installation{
        {QStringLiteral("ServiceTresvia"), QStringLiteral("Service Tresvia"), command, QStringLiteral("tresvia"),
         {baseFolder}},
        commandLine.unitDirectory,
        baseFolder,
        QDir(baseFolder).filePath(QStringLiteral("CONTROL.INI"))};
    const bool installing = commandLine.action == ServiceCommandLine::Action::Install;
    try {
        if (installing)
            installService(installation);
        else
            uninstallService(installation);
    } catch (const Error& error) {
        print(stderr, error.message() + u'\n');
        return 1;
    }
    if (!commandLine.silent)
        print(stdout, installing ? QStringLiteral("Servicio ServiceTresvia instalado\n")
                                 : QStringLiteral("Servicio ServiceTresvia desinstalado\n"));
    return 0;
}

int runService(const ServiceCommandLine& commandLine, int& argc, char** argv) {
    ServiceHost host(commandLine.console ? ServiceHost::Mode::Console : ServiceHost::Mode::Systemd);
    // Documents are painted, which needs a GUI application even without a display. It comes
    // after the host, so that the control signals are blocked before any thread exists.
    HeadlessApplication application(argc, argv);
    const QString baseFolder = commandLine.baseFolder.isEmpty() ? defaultBaseFolder() : commandLine.baseFolder;
    // The library's context before anything else: its folders below the base folder, the
    // working date and the ERP's locale for every date and number the documents print.
    setProgramFolder(QDir(baseFolder).absolutePath());
    InitContext();
    ServiceControl control([&host](ServiceState state) { host.reportState(state); });
    QueueMonitor monitor(host.notifiesSystemd() ? [&host](const QString& activity) { host.reportActivity(activity); }
                                                : std::function<void(const QString&)>());
    MailMemory mailMemory;
    TServiceTresvia service(fmDataM().SrvConnection, control, [&monitor, &mailMemory](TServiceTresvia& service) {
        return queuePass(service, monitor, mailMemory);
    });
    service.setBaseFolder(baseFolder);
    service.setDrain(commandLine.drain);
    // The library's message boxes become log lines: nobody is there to press a button.
    setMessagePresenter(std::make_shared<LogMessagePresenter>([&service](const QString& line) { service.WriteLog(line); }));
    const int exitCode = host.run(control, [&service] { return service.ServiceExecute() ? 0 : 1; });
    monitor.runEnded(service.MetricsFile);
    setMessagePresenter(nullptr);  // it writes into this service's log
    return exitCode;
}

// Typed at a console without echo, or piped in by a script; never on the command line, where
// other users of the machine could read it.
int storeServiceCredential(const ServiceCommandLine& commandLine) {
    try {
        storeCredential(commandLine.credential, [&commandLine] {
            return readSecret(QStringLiteral("Valor de la credencial %1: ").arg(commandLine.credential));
        });
    } catch (const Error& error) {
        print(stderr, error.message() + u'\n');
        return 1;
    }
    print(stdout, QStringLiteral("Credencial %1 guardada\n").arg(commandLine.credential));
    return 0;
}

// The operator's commands need no context of the library: they read and change the queue
// table alone, through the connection the service itself would open.
int runQueue(const ServiceCommandLine& commandLine) {
    const QString baseFolder = commandLine.baseFolder.isEmpty() ? defaultBaseFolder() : commandLine.baseFolder;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runQueueCommand(commandLine.queue, QDir(baseFolder).filePath(QStringLiteral("CONTROL.INI")),
                           fmDataM().SrvConnection, out, err);
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    ServiceCommandLine commandLine;
    try {
        commandLine = parseServiceCommandLine(arguments);
    } catch (const Error& error) {
        print(stderr, error.message() + u'\n' + serviceUsage(QString::fromLocal8Bit(argv[0])));
        return 2;
    }
    if (commandLine.action == ServiceCommandLine::Action::Help) {
        print(stdout, serviceUsage(QString::fromLocal8Bit(argv[0])));
        return 0;
    }
    if (commandLine.action == ServiceCommandLine::Action::Queue) return runQueue(commandLine);
    if (commandLine.action == ServiceCommandLine::Action::StoreCredential) return storeServiceCredential(commandLine);
    if (commandLine.action != ServiceCommandLine::Action::Run) return installOrUninstall(commandLine);
    try {
        return runService(commandLine, argc, argv);
    } catch (const Error& error) {
        print(stderr, error.message() + u'\n');
        return 1;
    }
}
