#include "queue/smtpdelivery.h"

#include "platform/error.h"
#include "queue/mailheaders.h"
#include "queue/trustedauthorities.h"

#include <curl/curl.h>
#include <memory>

namespace tresvia {
namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kResponseTimeoutSeconds = 60;
// A transfer slower than one byte a second for a minute is taken as a dead peer.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

Error preparationError(CURLcode code) {
    return Error(QStringLiteral("No se pudo preparar el envío del correo: %1").arg(QString::fromUtf8(curl_easy_strerror(code))));
}

void check(CURLcode code) {
    if (code != CURLE_OK) throw preparationError(code);
}

template <typename Value>
void setOption(CURL* curl, CURLoption option, Value value) {
    check(curl_easy_setopt(curl, option, value));
}

void append(List& list, const QString& text) {
    curl_slist* grown = curl_slist_append(list.get(), text.toUtf8().constData());
    if (!grown) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    if (!list) list.reset(grown);
}

void ensureGlobalInit() {
    // libcurl 7.84 and later make this safe on any thread; once per process is enough.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    check(initialised);
}

QString serverUrl(const SmtpServer& server) {
    if (server.host.isEmpty()) throw Error(QStringLiteral("No hay servidor SMTP configurado"));
    const QString host = server.host.contains(u':') ? u'[' + server.host + u']' : server.host;
    return QStringLiteral("smtps://%1:%2").arg(host).arg(server.port);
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

List messageHeaders(const MailMessage& message) {
    List headers;
    append(headers, QStringLiteral("Date: ") + InternetDate(message.date));
    if (!message.from.isEmpty()) {
        append(headers, QStringLiteral("From: ") + message.from);
        append(headers, QStringLiteral("Reply-To: ") + message.from);
    }
    append(headers, QStringLiteral("To: ") + foldedAddressList(message.recipients));
    append(headers, QStringLiteral("Subject: ") + EncodedHeaderText(message.subject));
    if (!message.messageId.isEmpty()) append(headers, QStringLiteral("Message-ID: ") + message.messageId);
    return headers;
}

void addTextPart(curl_mime* mime, const QString& bodyLine) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    const QByteArray latin1 = bodyLine.toLatin1();
    check(curl_mime_data(part, latin1.constData(), static_cast<size_t>(latin1.size())));
    check(curl_mime_type(part, "text/plain; charset=iso-8859-1"));
    check(curl_mime_encoder(part, "quoted-printable"));
}

void addAttachment(curl_mime* mime, const MailMessage& message) {
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    check(curl_mime_data(part, message.attachment.constData(), static_cast<size_t>(message.attachment.size())));
    check(curl_mime_type(part, "application/pdf"));
    check(curl_mime_encoder(part, "base64"));
    const QString disposition = EncodedAttachmentDisposition(message.attachmentName);
    if (disposition.isEmpty()) {
        check(curl_mime_filename(part, message.attachmentName.toLatin1().constData()));
    } else {
        List headers;
        append(headers, disposition);
        check(curl_mime_headers(part, headers.release(), 1));
    }
}

}  // namespace

void SendMail(const SmtpServer& server, const SmtpLogin& login, const MailMessage& message) {
    // libcurl reports success for a message without recipients and sends nothing.
    if (message.recipients.isEmpty()) throw Error(QStringLiteral("El mensaje no tiene destinatarios válidos"));
    checkSender(message.from);
    ensureGlobalInit();
    const AuthorityStore authorities = TrustedAuthorities(server);

    const Easy easy(curl_easy_init());
    if (!easy) throw Error(QStringLiteral("No se pudo iniciar el envío del correo"));
    CURL* curl = easy.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setOption(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    setOption(curl, CURLOPT_URL, serverUrl(server).toUtf8().constData());
    // One connection per message, closed when it is done.
    setOption(curl, CURLOPT_FRESH_CONNECT, 1L);
    setOption(curl, CURLOPT_FORBID_REUSE, 1L);
    setOption(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    setOption(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    setOption(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    setOption(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);

    // The peer is always verified, host name included.
    setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    UseAuthorities(curl, authorities);

    const QByteArray user = login.user.toUtf8();
    const QByteArray password = login.password.toUtf8();
    if (!user.isEmpty()) {
        setOption(curl, CURLOPT_USERNAME, user.constData());
        setOption(curl, CURLOPT_PASSWORD, password.constData());
        // LOGIN and nothing else: a server that does not offer it gets no password at all.
        setOption(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }

    setOption(curl, CURLOPT_MAIL_FROM, (u'<' + message.from + u'>').toUtf8().constData());
    List recipients;
    for (const QString& recipient : message.recipients) append(recipients, u'<' + recipient + u'>');
    setOption(curl, CURLOPT_MAIL_RCPT, recipients.get());

    const List headers = messageHeaders(message);
    setOption(curl, CURLOPT_HTTPHEADER, headers.get());
    const Mime mime(curl_mime_init(curl));
    if (!mime) throw Error(QStringLiteral("No hay memoria para preparar el correo"));
    addTextPart(mime.get(), message.bodyLine);
    if (!message.attachmentName.isEmpty()) addAttachment(mime.get(), message);
    setOption(curl, CURLOPT_MIMEPOST, mime.get());

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        const QString reason = errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(result));
        throw Error(reason);
    }
}

}  // namespace tresvia
