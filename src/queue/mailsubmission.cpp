#include "queue/mailsubmission.h"

#include "platform/error.h"
#include "queue/oauth2token.h"
#include "queue/smtpdelivery.h"

namespace tresvia {
namespace {

// The server's "authentication credentials invalid": for a token, most often one that expired
// or was revoked before the time it was given for.
constexpr int kLoginRefused = 535;

}  // namespace

void SubmitMessage(const MailSettings& settings, OAuth2Token* token, const std::function<void(const QString&)>& log,
                   const MailMessage& message) {
    if (!settings.problem.isEmpty()) throw Error(settings.problem);
    if (settings.authentication == SmtpAuthentication::Password)
        return SendMail(settings.server, {settings.senderAddress, settings.senderPassword}, message);

    OAuth2Token ownToken;
    OAuth2Token& tokens = token ? *token : ownToken;
    const auto login = [&] {
        return SmtpLogin{settings.senderAddress, {}, tokens.accessToken(settings.oauth2, settings.server, log)};
    };
    try {
        SendMail(settings.server, login(), message);
    } catch (const SmtpFailure& failure) {
        if (failure.replyCode() != kLoginRefused) throw;
        tokens.discard();
        SendMail(settings.server, login(), message);
    }
}

}  // namespace tresvia
