// One message handed to the mail server with the login the settings choose: the mailbox
// password, or an OAuth 2.0 access token renewed once when the server refuses it.
#pragma once

#include "queue/mailmessage.h"
#include "queue/mailsettings.h"

#include <QString>
#include <functional>

namespace tresvia {

class OAuth2Token;

// Throws DeliveryFailure (SmtpFailure, smtpdelivery.h) when the server did not take the message
// for sure or no token was given, Error when the settings cannot send (their problem) or there
// was nothing to send. All of it within the server's time limit.
// `token` keeps the access token from one message to the next; without one, each message asks
// for its own.
void SubmitMessage(const MailSettings& settings, OAuth2Token* token, const std::function<void(const QString&)>& log,
                   const MailMessage& message);

}  // namespace tresvia
