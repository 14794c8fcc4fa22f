// One client's conversation: pre-login, login, then batches until the client leaves. A reader
// thread watches the socket so that an attention can cancel a batch while it runs.
#pragma once

#include "engine.h"
#include "tdspacket.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace standin::tds {

struct Credentials {
    std::string user;
    std::string password;
};

class Connection {
public:
    // Does not own the socket; the database and credentials must outlive the connection.
    Connection(SocketHandle socket, std::uint16_t spid, const Database& database, const Credentials& credentials);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Serves the client until it leaves, breaks the protocol or stop() is called.
    void run();
    // From another thread: ends run() soon, cancelling a batch that is running.
    void stop();

private:
    void readMessages();
    std::optional<Message> next();
    bool attentionPending();
    bool logIn(const Message& login);
    void runBatch(const Message& batch);
    void send(const std::string& tokens);

    SocketHandle socket_;
    PacketChannel channel_;
    const Database& database_;
    const Credentials& credentials_;

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Message> inbox_;
    bool closed_ = false;
    bool executing_ = false;
    std::unique_ptr<Session> session_;
};

}  // namespace standin::tds
