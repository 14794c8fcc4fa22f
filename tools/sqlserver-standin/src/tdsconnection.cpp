/*
 * Serves one TDS client connection: a background reader thread fills an inbox of whole messages,
 * while run takes them in order through prelogin, login and then a loop of SQL batches. The inbox,
 * the closed_ and executing_ flags and the session are shared under mutex_, and arrived_ wakes run
 * when a message arrives or the connection closes. An attention message or a lost connection
 * cancels the batch that is executing; stop does the same from another thread and shuts the socket
 * so both threads finish. Each batch's results, or only an acknowledgement after an attention, go
 * back as one tabular-result message.
 */
#include "tdsconnection.h"

#include "tdsbytes.h"
#include "tdslogin.h"
#include "tdstext.h"
#include "tdstokens.h"


#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <thread>

namespace standin::tds {

namespace {

constexpr std::uint32_t tds72 = 0x72000000;
constexpr std::uint32_t tds74 = 0x74000004;
constexpr std::uint32_t minPacketSize = 512;
constexpr std::uint32_t maxPacketSize = 32767;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator form returns false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string failure(std::initializer_list<ServerError> errors)
{
    ByteWriter out;
    for (const ServerError& error : errors)
        writeMessage(out, error);
    // The error DONE closes the reply after the messages.
    writeDone(out, DoneError);
    return out.take();
}

std::string hexByte(std::uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    // Formats a request type byte for the error text, such as 0x0E.
    return {'0', 'x', digits[b >> 4], digits[b & 15]};
}

std::string attentionAcknowledged()
{
    ByteWriter out;
    writeDone(out, DoneAttention);
    return out.take();
}

}  // namespace

Connection::Connection(SocketHandle socket, std::uint16_t spid, const Database& database, const Credentials& credentials)
    : socket_(socket), channel_(socket, spid), database_(database), credentials_(credentials)
{
}

Connection::~Connection() = default;

void Connection::run()
{
    // The reader starts before the first message is awaited and must be joined before run returns.
    std::thread reader([this] { readMessages(); });
    try {
        std::optional<Message> message = next();
        // Prelogin is optional; a client may open with Login7 directly.
        if (message && message->type == PacketType::PreLogin) {
            channel_.write(PacketType::TabularResult, preLoginResponse());
            message = next();
        }
        // A failed login, or any other first message, ends the connection.
        if (message && message->type == PacketType::Login7 && logIn(*message)) {
            while ((message = next())) {
                switch (message->type) {
                case PacketType::SqlBatch:
                    runBatch(*message);
                    break;
                case PacketType::Attention:
                    // Came after the batch's results were sent: the client still waits for its acknowledgement.
                    send(attentionAcknowledged());
                    break;
                default:
                    send(failure({{unsupportedErrorNumber, 16, 1, 1,
                                   "The stand-in runs SQL batches only; TDS request type "
                                       + hexByte(static_cast<std::uint8_t>(message->type)) + " is not supported."}}));
                }
            }
        }
    } catch (const std::exception&) {
        // A client that breaks the protocol or vanishes ends only its own connection.
    }
    // Shutting the socket makes the reader's blocked read fail, so the join below can return.
    shutdownSocket(socket_);
    reader.join();
    std::lock_guard lock(mutex_);
    // Released under the lock because the reader and stop test session_ under it.
    session_.reset();
}

void Connection::stop()
{
    std::lock_guard lock(mutex_);
    // Clearing the inbox and setting closed_ make next return empty at once, so run leaves its
    // loop.
    closed_ = true;
    inbox_.clear();
    if (session_ && executing_)
        session_->cancel();
    shutdownSocket(socket_);
    arrived_.notify_all();
}

void Connection::readMessages()
{
    for (;;) {
        std::optional<Message> message;
        try {
            // A read failure leaves message empty and is treated as the client going away.
            message = channel_.read();
        } catch (const std::exception&) {
        }
        std::lock_guard lock(mutex_);
        const bool attention = message && message->type == PacketType::Attention;
        // Cancels only while a batch runs; an attention is still queued below so runBatch or run
        // can acknowledge it.
        if ((!message || attention) && session_ && executing_)
            session_->cancel();
        // Once closed, whether by the client or by stop, the reader delivers nothing more and
        // exits.
        if (!message || closed_) {
            closed_ = true;
            arrived_.notify_all();
            return;
        }
        inbox_.push_back(std::move(*message));
        arrived_.notify_all();
    }
}

std::optional<Message> Connection::next()
{
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !inbox_.empty() || closed_; });
    // Messages queued before a disconnect are still handed out; only an empty inbox ends run.
    if (inbox_.empty())
        return std::nullopt;
    Message message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
}

bool Connection::attentionPending()
{
    std::lock_guard lock(mutex_);
    // Consumes the attention only when it is the next message, leaving any other message queued.
    if (inbox_.empty() || inbox_.front().type != PacketType::Attention)
        return false;
    inbox_.pop_front();
    return true;
}

bool Connection::logIn(const Message& message)
{
    const LoginRequest login = parseLogin7(message.payload);
    const ServerError loginFailed{18456, 14, 1, 1, "Login failed for user '" + login.userName + "'."};
    // The version is checked before the credentials.
    if (login.tdsVersion < tds72) {
        send(failure({{unsupportedErrorNumber, 16, 1, 1, "The stand-in speaks TDS 7.2 and later only."}}));
        return false;
    }
    // User names compare as the server's collation does; passwords exactly.
    if (!equalsIgnoringCase(login.userName, credentials_.user) || login.password != credentials_.password) {
        send(failure({loginFailed}));
        return false;
    }
    const std::string requested = login.database.empty() ? database_.name() : login.database;
    const ServerError cannotOpen{4060, 11, 1, 1,
                                 "Cannot open database \"" + requested + "\" requested by the login. The login failed."};
    if (!login.database.empty() && !equalsIgnoringCase(login.database, database_.name())) {
        send(failure({cannotOpen, loginFailed}));
        return false;
    }
    try {
        // Built outside the lock, then stored under it, because the reader and stop inspect
        // session_.
        auto session = std::make_unique<Session>(database_);
        std::lock_guard lock(mutex_);
        session_ = std::move(session);
    } catch (const std::exception&) {
        send(failure({cannotOpen, loginFailed}));
        return false;
    }

    // Zero asks for the default; otherwise 100 becomes 512, 65535 becomes 32767 and 4096 stays.
    const std::uint32_t packetSize =
        login.packetSize == 0 ? PacketChannel::defaultPacketSize : std::clamp(login.packetSize, minPacketSize, maxPacketSize);
    ByteWriter out;
    writeEnvChange(out, EnvChange::Database, database_.name(), "master");
    writeMessage(out, {5701, 0, 2, 1, "Changed database context to '" + database_.name() + "'."});
    writeCollationChange(out);
    writeEnvChange(out, EnvChange::Language, "us_english", "");
    writeMessage(out, {5703, 0, 1, 1, "Changed language setting to us_english."});
    // Acknowledges the lower of the client's version and 7.4.
    writeLoginAck(out, std::min(login.tdsVersion, tds74));
    writeEnvChange(out, EnvChange::PacketSize, std::to_string(packetSize), std::to_string(packetSize));
    writeDone(out, DoneFinal);
    send(out.take());
    // Switched after the login reply goes out, so that reply still uses the earlier packet size.
    channel_.setPacketSize(packetSize);
    return true;
}

void Connection::runBatch(const Message& batch)
{
    // Since TDS 7.2 a batch starts with ALL_HEADERS (transaction descriptor and the like),
    // whose first four bytes give its total length.
    ByteReader reader(batch.payload);
    const std::uint32_t headers = reader.u32();
    // The length counts its own four bytes, so less than 4 is impossible, and more than the
    // payload would run past it; the SQL text starts right after.
    if (headers < 4 || headers > batch.payload.size())
        throw ProtocolError("malformed ALL_HEADERS");
    const std::string text = utf16leToUtf8(std::string_view(batch.payload).substr(headers));

    {
        // An attention that overtook the start of the batch cancels it before it runs.
        std::lock_guard lock(mutex_);
        // Set under the lock so an attention the reader handles from now on knows to cancel this
        // batch.
        executing_ = inbox_.empty() || inbox_.front().type != PacketType::Attention;
    }
    BatchOutcome outcome;
    if (executing_) {
        try {
            // Runs without the mutex, so the reader can cancel it meanwhile.
            outcome = session_->execute(text);
        } catch (const std::exception& e) {
            // A failure other than an SqlError becomes one batch-aborting statement error instead
            // of ending the connection.
            StatementOutcome failed;
            failed.error = ServerError{unsupportedErrorNumber, 16, 1, 1, e.what()};
            failed.abortsBatch = true;
            outcome.statements.push_back(std::move(failed));
        }
        std::lock_guard lock(mutex_);
        executing_ = false;
    }
    // After an attention the client discards everything up to the acknowledgement.
    send(attentionPending() ? attentionAcknowledged() : encodeBatch(outcome));
}

void Connection::send(const std::string& tokens)
{
    channel_.write(PacketType::TabularResult, tokens);
}

}  // namespace standin::tds
