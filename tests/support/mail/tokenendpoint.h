// A real OAuth 2.0 token endpoint on 127.0.0.1 for one test (tokenendpoint.py): HTTPS with the
// test authority's certificate for "localhost", one known client, tokens the MailServer accepts
// when given the same key, and every request recorded for the test to count and read.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tresvia::test {

class ScriptServer;

struct TokenEndpointOptions {
    QString scope = {};         // the client-credentials grant wants exactly this scope
    QString refreshToken = {};  // the refresh-token grant wants this one (or one it rotated to)
    bool rotate = false;        // each refresh-token grant answers with a new refresh token
    int expiresIn = 3600;       // what the answers say
    int bornExpired = 0;        // so many first tokens are refused by the mail server
    // Spoils the answers: "not-json", "server-error" (503 and a web page), "no-token",
    // "bad-expiry", "bad-token"; or refuses with an OAuth 2.0 error: "temporarily-unavailable"
    // (400), "server-error-json" (500 server_error), "unauthorized-client", "broken-description"
    // (invalid_request, with line breaks and log lines in its description).
    QString answer = {};
    int spoiled = 0;  // only so many first answers are spoiled; 0: every one
    // expires_in as this JSON text ("3599.5", "\"3600\"", "1e300"); "absent" leaves it out.
    QString expiresInJson = {};
    double delaySeconds = 0;  // before each answer
};

// One request as the endpoint decoded its form body.
struct TokenRequest {
    QString path;
    QMap<QString, QStringList> fields;
};

class TokenEndpoint {
public:
    static constexpr char kClient[] = "tresvia-app";
    // Characters that change a form body when sent unencoded.
    static constexpr char kSecret[] = "s3cr&t=va+lue%20/x";
    // The key the MailServer needs (MailServerOptions::tokenKey) to accept the tokens.
    static constexpr char kKey[] = "clave-de-firma-de-prueba";

    // Throws std::runtime_error when the endpoint does not come up.
    explicit TokenEndpoint(TokenEndpointOptions options = {});
    ~TokenEndpoint();
    TokenEndpoint(const TokenEndpoint&) = delete;
    TokenEndpoint& operator=(const TokenEndpoint&) = delete;

    // https://localhost:<port>/token
    QString url() const;
    // Every request so far, in order.
    QList<TokenRequest> requests() const;

private:
    QTemporaryDir folder_;
    std::unique_ptr<ScriptServer> process_;
};

}  // namespace tresvia::test
