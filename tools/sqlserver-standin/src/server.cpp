#include "server.h"

#include "engine.h"
#include "tdsconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <list>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace standin {

namespace {

// SQL Server numbers user sessions from 51.
constexpr std::uint16_t firstSpid = 51;

std::runtime_error socketError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

struct Server::Impl {
    struct Client {
        int socket = -1;
        std::unique_ptr<tds::Connection> connection;
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    explicit Impl(ServerOptions options)
        : options(std::move(options)), database(this->options.databaseFile),
          credentials{this->options.user, this->options.password}
    {
    }

    void acceptClients();
    void reapFinished();  // with the mutex held

    ServerOptions options;
    Database database;
    tds::Credentials credentials;
    int listener = -1;
    std::uint16_t port = 0;
    std::thread acceptor;

    std::mutex mutex;
    bool stopping = false;
    std::list<std::unique_ptr<Client>> clients;
    std::uint16_t nextSpid = firstSpid;
};

void Server::Impl::acceptClients()
{
    for (;;) {
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        const int error = errno;
        std::unique_lock lock(mutex);
        if (stopping) {
            if (socket >= 0)
                ::close(socket);
            return;
        }
        if (socket < 0) {
            // A connection reset before it was accepted, or no descriptors left for a moment:
            // back off a little rather than spin.
            lock.unlock();
            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        reapFinished();
        const int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->connection = std::make_unique<tds::Connection>(socket, nextSpid, database, credentials);
        nextSpid = nextSpid == 0x7FFF ? firstSpid : static_cast<std::uint16_t>(nextSpid + 1);
        Client* c = client.get();
        try {
            client->thread = std::thread([c] {
                c->connection->run();
                c->finished = true;
            });
        } catch (const std::system_error&) {
            ::close(socket);  // out of threads: this client is turned away, the others go on
            continue;
        }
        clients.push_back(std::move(client));
    }
}

void Server::Impl::reapFinished()
{
    for (auto it = clients.begin(); it != clients.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            ::close((*it)->socket);
            it = clients.erase(it);
        } else {
            ++it;
        }
    }
}

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options)))
{
    const std::string& file = impl_->options.databaseFile;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw std::runtime_error("database file not found: " + file);

    impl_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (impl_->listener < 0)
        throw socketError("socket");
    const int one = 1;
    ::setsockopt(impl_->listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(impl_->options.port);
    if (::inet_pton(AF_INET, impl_->options.host.c_str(), &address.sin_addr) != 1) {
        ::close(impl_->listener);
        throw std::runtime_error("not an IPv4 address: " + impl_->options.host);
    }
    socklen_t length = sizeof address;
    if (::bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(impl_->listener, SOMAXCONN) != 0
        || ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const auto failure = socketError("cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
        ::close(impl_->listener);
        throw failure;
    }
    impl_->port = ntohs(address.sin_port);
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptClients(); });
}

Server::~Server()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Shutting the listener down wakes the blocked accept().
    ::shutdown(impl_->listener, SHUT_RDWR);
    impl_->acceptor.join();
    ::close(impl_->listener);
    for (const auto& client : impl_->clients)
        client->connection->stop();
    for (const auto& client : impl_->clients) {
        client->thread.join();
        ::close(client->socket);
    }
}

std::uint16_t Server::port() const
{
    return impl_->port;
}

}  // namespace standin
