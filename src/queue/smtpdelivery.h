// Submission of one message over SMTP with implicit TLS or STARTTLS: a connection of its own,
// the server's certificate checked against the system store and the operator's extra
// authorities with the host name, a LOGIN or PLAIN login with the sender's mailbox (inside TLS
// only) or XOAUTH2 with an access token, every recipient or none, all by the row's deadline.
#pragma once

#include "queue/deliveryfailure.h"
#include "queue/mailmessage.h"
#include "queue/mailsettings.h"

#include <QString>

namespace tresvia {

struct SmtpLogin {
    QString user;  // empty: no authentication
    QString password;
    // Set: XOAUTH2 with this access token for the user, instead of the password.
    QString bearerToken = {};
};

// A conversation that did not end with the message handed over for sure.
class SmtpFailure : public DeliveryFailure {
public:
    SmtpFailure(QString message, int replyCode, QString reply, Kind kind)
        : DeliveryFailure(std::move(message), std::move(reply), kind), replyCode_(replyCode) {}

    // The server's last reply code (535: the login refused); 0 when it gave none.
    int replyCode() const { return replyCode_; }
    // The server's last reply line, on one line, or the reason the connection failed when there
    // was none.
    const QString& reply() const { return reason(); }

private:
    int replyCode_;
};

// Throws SmtpFailure when the conversation did not hand the message over for sure (the server
// unreachable or not trusted, STARTTLS or a usable login mechanism not offered, the login
// refused, a recipient refused, the deadline reached, the final reply lost after the whole
// message went out), Error when there was nothing to send or it could not be prepared.
void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message, Deadline deadline);
// The same with the server's time limit from now.
void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message);

}  // namespace tresvia
