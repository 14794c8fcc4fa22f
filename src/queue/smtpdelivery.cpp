#include "queue/smtpdelivery.h"

#include "platform/error.h"
#include "queue/curleasy.h"
#include "queue/mailheaders.h"
#include "queue/oneline.h"
#include "queue/trustedauthorities.h"
#include "queue/uncertaindelivery.h"

#include <QList>
#include <chrono>
#include <curl/curl.h>
#include <memory>

namespace tresvia {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
// "Start mail input; end with <CRLF>.<CRLF>": what follows is the message itself.
constexpr long kDataAccepted = 354;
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

long responseCode(CURL* curl) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

QString timeLimitReached(const SmtpServer& server) {
    return QStringLiteral("La conversación con el servidor SMTP superó el límite de %1 s (LIMITE_SMTP_S)")
        .arg(server.timeLimitSeconds);
}

// The server's reply lines as they arrive, each on one line, so that a failure can name the
// server's own words.
struct Replies {
    static constexpr qsizetype kKept = 16;
    QList<QString> lines;

    static size_t collect(char* data, size_t size, size_t count, void* self) {
        auto& lines = static_cast<Replies*>(self)->lines;
        lines.append(OneLine(QString::fromUtf8(data, static_cast<qsizetype>(size * count))));
        if (lines.size() > kKept) lines.removeFirst();
        return size * count;
    }

    // The last line with this code: a QUIT's "221" may follow the reply that failed.
    QString lastWithCode(long code) const {
        const QString prefix = QString::number(code);
        for (auto line = lines.crbegin(); line != lines.crend(); ++line)
            if (line->startsWith(prefix)) return *line;
        return {};
    }

    bool offers(QStringView mechanism) const {
        return offeredMechanisms().split(u' ', Qt::SkipEmptyParts).contains(mechanism, Qt::CaseInsensitive);
    }

    // The mechanisms of the last EHLO's "250-AUTH LOGIN PLAIN" line (after STARTTLS, the second
    // EHLO's), or nothing when it named none.
    QString offeredMechanisms() const {
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            if (line->size() < 9 || !line->startsWith(u"250") || line->mid(4, 4).compare(u"AUTH", Qt::CaseInsensitive) != 0)
                continue;
            const QChar separator = line->at(8);
            if (separator == u' ' || separator == u'=') return line->mid(9).trimmed();
        }
        return {};
    }
};

// libcurl says "Login denied" also when it found no mechanism to log in with, though it never
// tried: the operator would chase the password. Say what the server offered instead.
QString noUsableMechanism(const SmtpLogin& login, const Replies& replies) {
    const QString wanted = login.bearerToken.isEmpty() ? QStringLiteral("LOGIN ni PLAIN") : QStringLiteral("XOAUTH2");
    const QString offered = replies.offeredMechanisms();
    return QStringLiteral("El servidor SMTP no ofrece AUTH %1, sino: %2")
        .arg(wanted, offered.isEmpty() ? QStringLiteral("ningún mecanismo") : offered);
}

// Whether the message went out whole: the server had said to send it, and every byte of it
// left. A drop or a silence now may come after the server took it.
bool wholeMessageSent(CURL* curl, long code) {
    curl_off_t sent = 0;
    curl_off_t size = -1;
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &size);
    return code == kDataAccepted && size > 0 && sent >= size;
}

SmtpFailure conversationFailure(CURL* curl, CURLcode result, const char* errorBuffer, const Replies& replies,
                                const SmtpServer& server, const SmtpLogin& login, Deadline deadline) {
    using Kind = DeliveryFailure::Kind;
    QString reason = CurlFailureText(errorBuffer, result);
    // The other timeouts (connection, one reply) end sooner and keep libcurl's words.
    if (DeadlineReached(result, deadline))
        reason = timeLimitReached(server);
    const long code = responseCode(curl);
    if (code >= 400) {
        const QString reply = replies.lastWithCode(code);
        return SmtpFailure(reason, static_cast<int>(code), reply.isEmpty() ? reason : reply,
                           code < 500 ? Kind::Passing : Kind::Lasting);
    }
    // Below 400, the last reply was a good step before the conversation broke off.
    if (result == CURLE_LOGIN_DENIED) {
        reason = noUsableMechanism(login, replies);
        return SmtpFailure(reason, 0, reason, Kind::Lasting);
    }
    if (wholeMessageSent(curl, code)) return SmtpFailure(UnconfirmedDeliveryText(reason), 0, reason, Kind::Unconfirmed);
    return SmtpFailure(reason, 0, reason, IsPassingCurlFailure(result) ? Kind::Passing : Kind::Lasting);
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
    // Base64 rather than quoted-printable: libcurl knows the size of the message beforehand
    // only then, and so whether all of it went out.
    CheckCurl(curl_mime_encoder(part, "base64"));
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
    SendMail(server, login, message, std::chrono::steady_clock::now() + std::chrono::seconds(server.timeLimitSeconds));
}

void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message, Deadline deadline) {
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
    SetCurlOption(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    SetCurlOption(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    SetCurlOption(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // A server that trickles just fast enough for the limits above still cannot hold a pass.
    if (!LimitTransfer(curl, deadline, kConnectTimeoutSeconds)) {
        const QString reason = timeLimitReached(server);
        throw SmtpFailure(reason, 0, reason, DeliveryFailure::Kind::Passing);
    }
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

    CURLcode result = curl_easy_perform(curl);
    // LOGIN, as always; PLAIN, which the connection's TLS protects as well, with a second
    // connection to a server that offers only that. Any other server gets no password at all.
    // Nothing was sent yet, so nothing can be sent twice.
    if (result == CURLE_LOGIN_DENIED && !password.isEmpty() && bearerToken.isEmpty() && replies.offers(u"PLAIN") &&
        responseCode(curl) < 400) {
        replies.lines.clear();
        SetCurlOption(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
        result = LimitTransfer(curl, deadline, kConnectTimeoutSeconds) ? curl_easy_perform(curl) : CURLE_OPERATION_TIMEDOUT;
    }
    if (result != CURLE_OK) throw conversationFailure(curl, result, errorBuffer, replies, server, login, deadline);
}

}  // namespace tresvia
