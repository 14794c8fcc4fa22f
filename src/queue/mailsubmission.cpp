#include "queue/mailsubmission.h"

#include "platform/error.h"
#include "queue/oauth2token.h"
#include "queue/smtpdelivery.h"

#include <chrono>

namespace tresvia {
namespace {

// The server's "authentication credentials invalid": for a token, most often one that expired
// or was revoked before the time it was given for.
constexpr int kLoginRefused = 535;

}  // namespace

void SubmitMessage(const MailSettings& settings, OAuth2Token* token, const std::function<void(const QString&)>& log,
                   const MailMessage& message) {
    if (!settings.problem.isEmpty()) throw Error(settings.problem);
    // One limit for the whole row: the token request, the conversation, and the second of each
    // after a refused token.
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.server.timeLimitSeconds);
    if (settings.authentication == SmtpAuthentication::Password)
        return SendMail(settings.server, {settings.senderAddress, settings.senderPassword}, message, deadline);

    OAuth2Token ownToken;
    OAuth2Token& tokens = token ? *token : ownToken;
    const auto login = [&] {
        return SmtpLogin{settings.senderAddress, {}, tokens.accessToken(settings.oauth2, settings.server, log, deadline)};
    };
    try {
        SendMail(settings.server, login(), message, deadline);
    } catch (const SmtpFailure& failure) {
        if (failure.replyCode() != kLoginRefused) throw;
        tokens.discard();
        SendMail(settings.server, login(), message, deadline);
    }
}

}  // namespace tresvia
