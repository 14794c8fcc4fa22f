// A real SMTP server on 127.0.0.1 for one test: python3-aiosmtpd with implicit TLS (a
// certificate for "localhost" signed by the test authority) or STARTTLS, AUTH LOGIN and PLAIN
// with one known user (or the mechanisms chosen) or XOAUTH2 with the test token endpoint's tokens, optional refusal of chosen
// recipients or senders, and every accepted message recorded for the test to read back as a
// mail client would see it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tresvia::test {

class ScriptServer;

enum class MailServerTls {
    Implicit,  // TLS from the first byte
    StartTls,  // a plain greeting, then STARTTLS before anything else
    None,      // plain text throughout, no STARTTLS offered
};

struct MailServerOptions {
    QStringList refusedRecipients = {};  // answered with 550 at RCPT TO
    bool offerLogin = true;         // false: the server offers PLAIN only
    bool requireLogin = true;       // false: mail is accepted without authentication
    MailServerTls tls = MailServerTls::Implicit;
    // The replies to the first MAIL FROM commands, one each ("421 4.7.0 Try again later");
    // "CLOSE" drops the connection without a reply.
    QStringList mailReplies = {};
    // XOAUTH2 for the sender with the tokens of a TokenEndpoint signed with this key; alone
    // when oauthOnly.
    QString tokenKey = {};
    bool oauthOnly = false;
    // No SMTP at all: a greeting that never ends, a line every tenth of a second.
    bool trickle = false;
    // The replies at the end of the first messages' data, one each. "CLOSE" keeps the message
    // and drops the connection without a reply, "SILENT" keeps it and never replies; any other
    // reply ("451 4.3.0 Try again later") refuses it.
    QStringList dataReplies = {};
    // Exactly these AUTH mechanisms ("PLAIN", "CRAM-MD5", ...) instead of LOGIN and PLAIN. The
    // server takes no CRAM-MD5 login.
    QStringList mechanisms = {};
};

struct ReceivedPart {
    QString contentType;  // "text/plain", "application/pdf"
    QString charset;
    QString fileName;  // decoded; empty for a part that is no attachment
    QString transferEncoding;
    QString text;      // text parts, decoded with their charset
    QByteArray data;   // other parts, transfer encoding removed
};

struct ReceivedMessage {
    QString mailFrom;        // the envelope
    QStringList recipients;  // the envelope, in RCPT TO order
    QString mechanism;       // the AUTH mechanism used, empty without a login
    QString login;
    QList<QPair<QString, QString>> headers;  // decoded, in order
    QDateTime date;                          // the Date header, with its offset
    QList<ReceivedPart> parts;               // the leaf parts, in order
    QByteArray raw;                          // the bytes after DATA

    // Every value of a header, matched without regard to case.
    QStringList headerValues(const QString& name) const;
    // The only value of a header; empty when absent; a test failure when repeated.
    QString header(const QString& name) const;
};

class MailServer {
public:
    static constexpr char kUser[] = "envios@tresvia.test";
    static constexpr char kPassword[] = "Correo.Pass1";

    // Throws std::runtime_error when the server does not come up.
    explicit MailServer(MailServerOptions options = {});
    ~MailServer();
    MailServer(const MailServer&) = delete;
    MailServer& operator=(const MailServer&) = delete;

    quint16 port() const;
    // The test authority that signed the server's certificate.
    static QString caFile();

    // Every message accepted so far, in the order of arrival.
    QList<ReceivedMessage> messages() const;

private:
    QTemporaryDir folder_;
    std::unique_ptr<ScriptServer> process_;
};

}  // namespace tresvia::test
