// Submission of one message over SMTP with implicit TLS: a connection of its own, the server's
// certificate checked against the system store and the operator's extra authorities with the
// host name, a LOGIN with the sender's mailbox, every recipient or none.
#pragma once

#include "queue/mailmessage.h"
#include "queue/mailsettings.h"

#include <QString>

namespace tresvia {

struct SmtpLogin {
    QString user;  // empty: no authentication
    QString password;
};

// Throws Error with the reason when the message was not handed over: no recipients, the server
// unreachable or not trusted, the login refused, a recipient refused.
void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message);

}  // namespace tresvia
