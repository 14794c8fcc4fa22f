#include "server.h"

#include "engine.h"
#include "sockets.h"
#include "tdsconnection.h"

#include <atomic>
#include <chrono>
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

}  // namespace

struct Server::Impl {
    struct Client {
        SocketHandle socket = invalidSocket;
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
    SocketHandle listener = invalidSocket;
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
        bool outOfResources = false;
        const SocketHandle socket = acceptClient(listener, outOfResources);
        std::unique_lock lock(mutex);
        if (stopping) {
            if (socket != invalidSocket)
                closeSocket(socket);
            return;
        }
        if (socket == invalidSocket) {
            // A connection reset before it was accepted, or no descriptors left for a moment:
            // back off a little rather than spin.
            lock.unlock();
            if (outOfResources)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        reapFinished();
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
            closeSocket(socket);  // out of threads: this client is turned away, the others go on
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
            closeSocket((*it)->socket);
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

    impl_->listener = listenOn(impl_->options.host, impl_->options.port);
    try {
        impl_->port = localPort(impl_->listener);
    } catch (...) {
        closeSocket(impl_->listener);
        throw;
    }
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptClients(); });
}

Server::~Server()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Shutting the listener down wakes the blocked accept().
    shutdownSocket(impl_->listener);
    impl_->acceptor.join();
    closeSocket(impl_->listener);
    for (const auto& client : impl_->clients)
        client->connection->stop();
    for (const auto& client : impl_->clients) {
        client->thread.join();
        closeSocket(client->socket);
    }
}

std::uint16_t Server::port() const
{
    return impl_->port;
}

}  // namespace standin
