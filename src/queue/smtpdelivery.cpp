#include "queue/smtpdelivery.h"

#include "platform/error.h"
#include "queue/curleasy.h"
#include "queue/mailheaders.h"
#include "queue/trustedauthorities.h"

#include <QList>
#include <chrono>
#include <curl/curl.h>
#include <memory>

namespace tresvia {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = 60;
// A transfer slower than one byte a second for a minute is taken as a dead peer.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

const char* scheme(const SmtpServer& server) { return server.tls == SmtpTls::Implicit ? "smtps" : "smtp"; }

QString serverUrl(const SmtpServer& server) {
    if (server.host.isEmpty()) throw Error(QStringLiteral("No hay servidor SMTP configurado"));
    const QString host = server.host.contains(u':') ? u'[' + server.host + u']' : server.host;
    return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme(server)), host).arg(server.port);
}

// The server's reply lines as they arrive, so that a failure can name the server's own words.
struct Replies {
    static constexpr qsizetype kKept = 16;
    QList<QByteArray> lines;

    static size_t collect(char* data, size_t size, size_t count, void* self) {
        auto& lines = static_cast<Replies*>(self)->lines;
        lines.append(QByteArray(data, static_cast<qsizetype>(size * count)).trimmed());
        if (lines.size() > kKept) lines.removeFirst();
        return size * count;
    }

    // The last line with this code: a QUIT's "221" may follow the reply that failed.
    QString lastWithCode(long code) const {
        const QByteArray prefix = QByteArray::number(static_cast<qlonglong>(code));
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->startsWith(prefix)) return QString::fromUtf8(*line);
        return {};
    }
};

// Before the server accepted the message, the connection could not be made, broke or went
// silent: nothing says the next attempt will fare the same.
bool connectionFailed(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

SmtpFailure conversationFailure(CURL* curl, CURLcode result, const char* errorBuffer, const Replies& replies,
                                const SmtpServer& server, std::chrono::steady_clock::duration elapsed) {
    QString reason = CurlFailureText(errorBuffer, result);
    // The other timeouts (connection, one reply) end sooner and keep libcurl's words. libcurl's
    // own clock may call the limit a moment before ours reaches it, hence the margin.
    const auto limit = std::chrono::seconds(server.timeLimitSeconds) - std::chrono::milliseconds(50);
    if (result == CURLE_OPERATION_TIMEDOUT && elapsed >= limit)
        reason = QStringLiteral("La conversación con el servidor SMTP superó el límite de %1 s (LIMITE_SMTP_S)")
                     .arg(server.timeLimitSeconds);
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // A reply below 400 was the last good step before the connection failed.
    if (code < 400) return SmtpFailure(reason, 0, reason, connectionFailed(result));
    const QString reply = replies.lastWithCode(code);
    return SmtpFailure(reason, static_cast<int>(code), reply.isEmpty() ? reason : reply, code < 500);
}

// The envelope and the From header take the address as it is: what cannot stand there
// (a line break, a character outside ASCII) stops the message instead of reshaping it.
void checkSender(const QString& sender) {
    for (const QChar c : sender)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            throw Error(QStringLiteral("La dirección del remitente \"%1\" contiene caracteres no válidos").arg(sender));
}

QString foldedAddressList(const QStringList& addresses) {
    // One address a line keeps every line short, however many recipients there are.
    return addresses.join(QStringLiteral(",\r\n "));
}

CurlList messageHeaders(const MailMessage& message) {
    CurlList headers;
    AppendToCurlList(headers, QStringLiteral("Date: ") + InternetDate(message.date));
    if (!message.from.isEmpty()) {
        AppendToCurlList(headers, QStringLiteral("From: ") + message.from);
        AppendToCurlList(headers, QStringLiteral("Reply-To: ") + message.from);
    }
    AppendToCurlList(headers, QStringLiteral("To: ") + foldedAddressList(message.recipients));
    AppendToCurlList(headers, QStringLiteral("Subject: ") + EncodedHeaderText(message.subject));
    if (!message.messageId.isEmpty()) AppendToCurlList(headers, QStringLiteral("Message-ID: ") + message.messageId);
    return headers;
}

void addTextPart(curl_mime* mime, const QString& bodyLine) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    const QByteArray latin1 = bodyLine.toLatin1();
    CheckCurl(curl_mime_data(part, latin1.constData(), static_cast<size_t>(latin1.size())));
    CheckCurl(curl_mime_type(part, "text/plain; charset=iso-8859-1"));
    CheckCurl(curl_mime_encoder(part, "quoted-printable"));
}

void addAttachment(curl_mime* mime, const MailMessage& message) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    CheckCurl(curl_mime_data(part, message.attachment.constData(), static_cast<size_t>(message.attachment.size())));
    CheckCurl(curl_mime_type(part, "application/pdf"));
    CheckCurl(curl_mime_encoder(part, "base64"));
    const QString disposition = EncodedAttachmentDisposition(message.attachmentName);
    if (disposition.isEmpty()) {
        CheckCurl(curl_mime_filename(part, message.attachmentName.toLatin1().constData()));
    } else {
        CurlList headers;
        AppendToCurlList(headers, disposition);
        CheckCurl(curl_mime_headers(part, headers.release(), 1));
    }
}

}  // namespace

void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message) {
    // libcurl reports success for a message without recipients and sends nothing.
    if (message.recipients.isEmpty()) throw Error(QStringLiteral("El mensaje no tiene destinatarios válidos"));
    checkSender(message.from);
    const AuthorityStore authorities = TrustedAuthorities(server);
    Replies replies;

    const CurlEasy easy = NewCurlEasy();
    CURL* curl = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetCurlOption(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    SetCurlOption(curl, CURLOPT_NOSIGNAL, 1L);
    SetCurlOption(curl, CURLOPT_PROTOCOLS_STR, scheme(server));
    SetCurlOption(curl, CURLOPT_URL, serverUrl(server).toUtf8().constData());
    // STARTTLS or nothing: a server that does not offer it never sees the login or the message.
    if (server.tls == SmtpTls::StartTls) SetCurlOption(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // One connection per message, closed when it is done.
    SetCurlOption(curl, CURLOPT_FRESH_CONNECT, 1L);
    SetCurlOption(curl, CURLOPT_FORBID_REUSE, 1L);
    SetCurlOption(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    SetCurlOption(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    SetCurlOption(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    SetCurlOption(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // A server that trickles just fast enough for the limits above still cannot hold a pass.
    SetCurlOption(curl, CURLOPT_TIMEOUT, static_cast<long>(server.timeLimitSeconds));
    SetCurlOption(curl, CURLOPT_HEADERFUNCTION, Replies::collect);
    SetCurlOption(curl, CURLOPT_HEADERDATA, &replies);

    // The peer is always verified, host name included.
    UseAuthorities(curl, authorities);

    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    const QByteArray bearerToken = login.bearerToken.toUtf8();
    if (!user.isEmpty() && !bearerToken.isEmpty()) {
        SetCurlOption(curl, CURLOPT_USERNAME, user.constData());
        SetCurlOption(curl, CURLOPT_XOAUTH2_BEARER, bearerToken.constData());
        SetCurlOption(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=XOAUTH2");
    } else if (!user.isEmpty()) {
        SetCurlOption(curl, CURLOPT_USERNAME, user.constData());
        SetCurlOption(curl, CURLOPT_PASSWORD, password.constData());
        // LOGIN and nothing else: a server that does not offer it gets no password at all.
        SetCurlOption(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    SetCurlOption(curl, CURLOPT_MAIL_FROM, (u'<' + message.from + u'>').toUtf8().constData());
    CurlList recipients;
    for (const QString& recipient : message.recipients) AppendToCurlList(recipients, u'<' + recipient + u'>');
    SetCurlOption(curl, CURLOPT_MAIL_RCPT, recipients.get());

    const CurlList headers = messageHeaders(message);
    SetCurlOption(curl, CURLOPT_HTTPHEADER, headers.get());
    const Mime mime(curl_mime_init(curl));
    if (!mime) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    addTextPart(mime.get(), message.bodyLine);
    if (!message.attachmentName.isEmpty()) addAttachment(mime.get(), message);
    SetCurlOption(curl, CURLOPT_MIMEPOST, mime.get());

    const auto started = std::chrono::steady_clock::now();
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK)
        throw conversationFailure(curl, result, errorBuffer, replies, server, std::chrono::steady_clock::now() - started);
}

}  // namespace tresvia
