// The TDS 7.4 listener: accepts FreeTDS / ODBC clients on 127.0.0.1 and runs their batches
// through a Session each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace standin {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0 picks a free port
    std::string databaseFile;
    std::string user;
    std::string password;
};

class Server {
public:
    // Binds and starts accepting on background threads; throws std::runtime_error when the
    // port cannot be bound or the database file cannot be opened.
    explicit Server(ServerOptions options);
    ~Server();  // stops accepting, closes every connection, joins its threads
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
