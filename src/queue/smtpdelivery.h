// Submission of one message over SMTP with implicit TLS or STARTTLS: a connection of its own,
// the server's certificate checked against the system store and the operator's extra
// authorities with the host name, a LOGIN with the sender's mailbox or XOAUTH2 with an access
// token, every recipient or none, all within the conversation's time limit.
#pragma once

#include "platform/error.h"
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

// A conversation that did not end with the message handed over.
class SmtpFailure : public Error {
public:
    SmtpFailure(QString message, int replyCode, QString reply, bool passing)
        : Error(std::move(message)), replyCode_(replyCode), reply_(std::move(reply)), passing_(passing) {}

    // The server's last reply code (535: the login refused); 0 when it gave none.
    int replyCode() const { return replyCode_; }
    // The server's last reply line, or the reason the connection failed when there was none.
    const QString& reply() const { return reply_; }
    // A 4xx reply, or a connection refused, lost or timed out before the server accepted the
    // message: the same message may well go through later.
    bool passing() const { return passing_; }

private:
    int replyCode_;
    QString reply_;
    bool passing_;
};

// Throws SmtpFailure when the conversation did not hand the message over (the server
// unreachable or not trusted, STARTTLS not offered, the login refused, a recipient refused,
// the time limit reached), Error when there was nothing to send or it could not be prepared.
void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message);

}  // namespace tresvia
