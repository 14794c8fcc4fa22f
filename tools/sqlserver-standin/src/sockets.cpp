#include "sockets.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace standin {

namespace {

#ifdef _WIN32
int lastError() { return WSAGetLastError(); }
bool interrupted(int error) { return error == WSAEINTR; }
bool reset(int error) { return error == WSAECONNRESET || error == WSAECONNABORTED; }
bool outOfResourcesError(int error) { return error == WSAEMFILE || error == WSAENOBUFS; }
using Length = int;
constexpr int sendFlags = 0;

// Winsock wants to be started once per process before the first call.
void startSockets()
{
    static std::once_flag started;
    std::call_once(started, [] {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            throw std::runtime_error("WSAStartup failed");
    });
}
#else
int lastError() { return errno; }
bool interrupted(int error) { return error == EINTR; }
bool reset(int error) { return error == ECONNRESET; }
bool outOfResourcesError(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }
using Length = std::size_t;
constexpr int sendFlags = MSG_NOSIGNAL;  // a client gone away is an error, not a SIGPIPE
void startSockets() {}
#endif

std::runtime_error socketError(const std::string& what, int error)
{
#ifdef _WIN32
    return std::runtime_error(what + ": Winsock error " + std::to_string(error));
#else
    return std::runtime_error(what + ": " + std::strerror(error));
#endif
}

}  // namespace

SocketHandle listenOn(const std::string& host, std::uint16_t port)
{
    startSockets();
    const SocketHandle listener = static_cast<SocketHandle>(::socket(AF_INET, SOCK_STREAM, 0));
    if (listener == invalidSocket)
        throw socketError("socket", lastError());
#ifndef _WIN32
    // Reusing a port still in TIME_WAIT; on Windows the same option would let two servers share one.
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
#endif
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        closeSocket(listener);
        throw std::runtime_error("not an IPv4 address: " + host);
    }
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, SOMAXCONN) != 0) {
        const auto failure = socketError("cannot listen on " + host + ":" + std::to_string(port), lastError());
        closeSocket(listener);
        throw failure;
    }
    return listener;
}

std::uint16_t localPort(SocketHandle socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw socketError("getsockname", lastError());
    return ntohs(address.sin_port);
}

SocketHandle acceptClient(SocketHandle listener, bool& outOfResources)
{
#ifdef _WIN32
    const SocketHandle client = static_cast<SocketHandle>(::accept(listener, nullptr, nullptr));
#else
    const SocketHandle client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#endif
    if (client == invalidSocket) {
        outOfResources = outOfResourcesError(lastError());
        return invalidSocket;
    }
    outOfResources = false;
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    return client;
}

void shutdownSocket(SocketHandle socket)
{
#ifdef _WIN32
    ::shutdown(socket, SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
}

void closeSocket(SocketHandle socket)
{
#ifdef _WIN32
    ::closesocket(socket);
#else
    ::close(socket);
#endif
}

long receiveSome(SocketHandle socket, char* data, std::size_t size, int& error)
{
    for (;;) {
        const auto n = ::recv(socket, data, static_cast<Length>(size), 0);
        if (n >= 0)
            return static_cast<long>(n);
        error = lastError();
        if (interrupted(error))
            continue;
        return reset(error) ? 0 : -1;
    }
}

long sendSome(SocketHandle socket, const char* data, std::size_t size, int& error)
{
    for (;;) {
        const auto n = ::send(socket, data, static_cast<Length>(size), sendFlags);
        if (n >= 0)
            return static_cast<long>(n);
        error = lastError();
        if (!interrupted(error))
            return -1;
    }
}

}  // namespace standin
