// The few socket calls the stand-in makes, on POSIX and on Winsock alike, so that the same
// server runs in the Linux tests and in the Windows test programs under Wine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

#ifdef _WIN32
using SocketHandle = std::uintptr_t;  // Winsock's SOCKET
#else
using SocketHandle = int;
#endif
inline constexpr SocketHandle invalidSocket = static_cast<SocketHandle>(-1);

// A listening TCP socket on an IPv4 address; port 0 takes any free one. Throws
// std::runtime_error with the system's reason.
SocketHandle listenOn(const std::string& host, std::uint16_t port);
std::uint16_t localPort(SocketHandle socket);

// The next client, with Nagle's delay off; invalidSocket when accept failed, and then whether
// it was for want of resources (worth a pause before the next try).
SocketHandle acceptClient(SocketHandle listener, bool& outOfResources);

// Ends both directions at once, which wakes a thread blocked on the socket.
void shutdownSocket(SocketHandle socket);
void closeSocket(SocketHandle socket);

// What recv and send tell: a count of bytes, 0 for a closed connection, or -1 with the error
// in the last argument (interrupted calls are repeated inside; a reset reads as closed).
long receiveSome(SocketHandle socket, char* data, std::size_t size, int& error);
long sendSome(SocketHandle socket, const char* data, std::size_t size, int& error);

}  // namespace standin
