// TDS packets on a connected socket: a message is one or more packets, the last one marked
// end-of-message; outgoing messages are cut to the packet size agreed at login.
#pragma once

#include "sockets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace standin::tds {

enum class PacketType : std::uint8_t {
    SqlBatch = 0x01,
    Rpc = 0x03,
    TabularResult = 0x04,
    Attention = 0x06,
    TransactionManager = 0x0E,
    Login7 = 0x10,
    PreLogin = 0x12,
};

struct Message {
    PacketType type = PacketType::SqlBatch;
    std::string payload;
};

class PacketChannel {
public:
    // Does not own the socket.
    explicit PacketChannel(SocketHandle socket, std::uint16_t spid) : socket_(socket), spid_(spid) {}

    // The next complete message; nothing when the peer closed the connection. Throws
    // ProtocolError for malformed packets and std::system_error for socket failures.
    std::optional<Message> read();
    // Throws std::system_error when the peer is gone.
    void write(PacketType type, std::string_view payload);

    void setPacketSize(std::uint32_t size) { packetSize_ = size; }

    static constexpr std::uint32_t defaultPacketSize = 4096;

private:
    bool readExactly(char* data, std::size_t size);

    SocketHandle socket_;
    std::uint16_t spid_;
    std::uint32_t packetSize_ = defaultPacketSize;
    std::uint8_t nextPacketId_ = 1;
};

}  // namespace standin::tds
