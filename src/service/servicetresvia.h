// The service module: the life of one run on the worker thread (start-up, the loop of queue
// passes, the end of the run), its settings and its activity log.
#pragma once

#include "data/query.h"
#include "platform/servicecontrol.h"
#include "service/activitylog.h"
#include "service/servicesettings.h"

#include <QString>
#include <exception>
#include <functional>

namespace tresvia {

class Connection;

class TServiceTresvia {
public:
    // One pass over the queue. Returns whether it changed the queue (a row sent, failed or
    // deleted), so that the loop waits (with ESPERA_MS set) or ends a drain only when there was
    // nothing to do. An error it lets out ends the run.
    using QueuePass = std::function<bool(TServiceTresvia&)>;

    TServiceTresvia(Connection& connection, ServiceControl& control, QueuePass queuePass);
    TServiceTresvia(const TServiceTresvia&) = delete;
    TServiceTresvia& operator=(const TServiceTresvia&) = delete;

    // The folder that StartUp makes BasePath; the platform's default unless set before.
    void setBaseFolder(const QString& folder) { baseFolder_ = folder; }
    // Ends the run after the first pass that changes nothing, through the same stop request a
    // signal posts, so that it ends exactly as a stopped service does. A row that stays pending
    // (nobody to send it to) changes nothing either, so a drain always comes to an end.
    void setDrain(bool drain) { drain_ = drain; }

    // The whole run: StartUp, the passes until a stop request or an error, and the end of the
    // log. Returns false when an error ended the run, so that the host can report a failure.
    bool ServiceExecute();
    void StartUp();
    bool ProcessQueue();
    void WriteLog(const QString& line);
    void CloseLog();
    // The error's text as the log may show it. No text the program builds holds a password;
    // should a driver or server echo a connection string, its password is masked.
    QString errorText(const std::exception& error) const;

    Query EXEC;
    ActivityLog LogLines;
    QString BasePath;
    QString ConnectionString;
    QString SenderAddress;
    QString FixedRecipients;
    QString SenderPassword;
    QString CurrentNumber;
    bool SendToCustomers = true;
    QString OdbcDriver;
    QString SmtpServer;
    int SmtpPort = 0;
    QString SmtpCaBundle;
    int WaitMilliseconds = 0;
    bool ClaimRows = false;  // several services share the queue
    QString DatabaseName;
    QString MetricsFile;  // absolute; empty when none is written
    SubmissionSettings Submission;  // STARTTLS, time limit, retries, OAuth 2.0

private:
    void makePriceListFormat();
    void endRun(const QString& message);

    Connection& connection_;
    ServiceControl& control_;
    QueuePass queuePass_;
    QString baseFolder_;
    bool drain_ = false;
};

}  // namespace tresvia
