// What the service's settings say about sending mail.
#pragma once

#include <QString>

namespace tresvia {

struct SmtpServer {
    QString host;
    int port = 465;
    // A PEM file of authorities trusted besides the system store (the operator's "CA_SMTP");
    // empty for the system store alone.
    QString caBundle;
    // The system store; empty for the one libcurl was built with. Tests point it elsewhere.
    QString systemCaBundle;
};

struct MailSettings {
    QString senderAddress;  // the SMTP user name, From and Reply-To
    QString senderPassword;
    QString fixedRecipients;  // ";"-separated, every message goes to them
    bool sendToCustomers = true;
    SmtpServer server;
};

}  // namespace tresvia
