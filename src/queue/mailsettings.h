// What the service's settings say about sending mail.
#pragma once

#include <QString>
#include <chrono>

namespace tresvia {

// The moment by which everything one row asks of the network (the token request, the SMTP
// conversation, the second attempt after a refused token) must be over.
using Deadline = std::chrono::steady_clock::time_point;

enum class SmtpTls {
    Implicit,  // TLS from the first byte, normally port 465
    StartTls,  // a plain connection upgraded before anything else is said, normally port 587
};

struct SmtpServer {
    QString host;
    int port = 465;
    // A PEM file of authorities trusted besides the system store (the operator's "CA_SMTP");
    // empty for the system store alone.
    QString caBundle;
    // The system store; empty for the one libcurl was built with. Tests point it elsewhere.
    QString systemCaBundle;
    SmtpTls tls = SmtpTls::Implicit;
    // The longest one row may take on the network (the token request included), however the
    // peers pace their bytes.
    int timeLimitSeconds = 300;
};

enum class SmtpAuthentication {
    Password,  // AUTH LOGIN with the sender's mailbox password
    OAuth2,    // XOAUTH2 with an access token of the provider's token endpoint
};

struct OAuth2Settings {
    QString tokenUrl;
    QString clientId;
    QString clientSecret;
    QString scope;  // the client-credentials grant's; sent along with a refresh token when set
    // The refresh-token grant when set, the client-credentials grant when empty.
    QString refreshToken;
    // Where a refresh token the endpoint replaces is kept for the next start; empty: nowhere.
    QString refreshTokenFile;
};

struct MailSettings {
    QString senderAddress;  // the SMTP user name, From and Reply-To
    QString senderPassword;
    QString fixedRecipients;  // ";"-separated, every message goes to them
    bool sendToCustomers = true;
    SmtpServer server;
    SmtpAuthentication authentication = SmtpAuthentication::Password;
    OAuth2Settings oauth2{};
    // How often a row whose conversation failed for a passing reason is tried again before it
    // fails for good; 0: never.
    int retries = 0;
    // Why these settings cannot send anything; every row fails with it. Empty when they can.
    QString problem{};
};

}  // namespace tresvia
