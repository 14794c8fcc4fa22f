/*
 * Reads and writes TDS messages, each a run of packets behind an eight-byte header. read() appends
 * packet bodies to one payload until a packet carries the end-of-message bit, and discards
 * messages the client marks to be ignored. write() cuts a payload into packets no larger than the
 * packet size set by setPacketSize. It numbers them with a one-byte counter that runs on across
 * every message of the channel.
 */
#include "tdspacket.h"

#include "tdsbytes.h"

#include <algorithm>
#include <system_error>

namespace standin::tds {

namespace {

constexpr std::size_t headerSize = 8;
constexpr std::uint8_t endOfMessage = 0x01;
constexpr std::uint8_t ignoreMessage = 0x02;
// Far above any batch the system sends; keeps a broken client from exhausting memory.
constexpr std::size_t maxMessageSize = 256u * 1024 * 1024;

}  // namespace

bool PacketChannel::readExactly(char* data, std::size_t size)
{
    // receiveSome may deliver fewer bytes than asked, so the loop keeps reading; a return of 0
    // ends it with false, even partway through a header or body.
    std::size_t done = 0;
    while (done < size) {
        int error = 0;
        // A reset by the peer is just a closed connection.
        const long n = receiveSome(socket_, data + done, size - done, error);
        if (n == 0)
            return false;
        if (n < 0)
            throw std::system_error(error, std::system_category(), "recv");
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<Message> PacketChannel::read()
{
    Message message;
    for (;;) {
        char header[headerSize];
        if (!readExactly(header, headerSize))
            return std::nullopt;
        ByteReader reader(std::string_view(header, headerSize));
        const std::uint8_t type = reader.u8();
        const std::uint8_t status = reader.u8();
        const std::uint16_t length = reader.u16be();
        // The length field counts the header too; a value under eight would make the body size
        // below wrap around.
        if (length < headerSize)
            throw ProtocolError("TDS packet shorter than its header");
        const std::size_t body = length - headerSize;
        // The limit covers the whole message across all its packets, and is checked before the
        // resize, so an oversized claim allocates nothing.
        if (message.payload.size() + body > maxMessageSize)
            throw ProtocolError("TDS message too large");
        const std::size_t at = message.payload.size();
        message.payload.resize(at + body);
        if (!readExactly(message.payload.data() + at, body))
            return std::nullopt;
        // The type byte of the last packet read names the message.
        message.type = static_cast<PacketType>(type);
        if (status & endOfMessage) {
            // A message ending with both bits set is dropped whole, including bodies from its
            // earlier packets, and reading goes on with the next message.
            if (status & ignoreMessage) {
                message.payload.clear();
                continue;
            }
            return message;
        }
    }
}

void PacketChannel::write(PacketType type, std::string_view payload)
{
    // With the default 4096-byte packet a body holds 4088 bytes, so a 10000-byte payload goes out
    // as 4088, 4088 and 1824 bytes.
    const std::size_t chunk = packetSize_ - headerSize;
    std::size_t offset = 0;
    // A do-while, so an empty payload still sends one header-only packet marked end-of-message.
    do {
        const std::size_t size = std::min(chunk, payload.size() - offset);
        const bool last = offset + size == payload.size();
        ByteWriter packet;
        packet.u8(static_cast<std::uint8_t>(type));
        packet.u8(last ? endOfMessage : 0);
        packet.u16be(static_cast<std::uint16_t>(size + headerSize));
        packet.u16be(spid_);
        // The id wraps from 255 to 0 as an unsigned byte.
        packet.u8(nextPacketId_++);
        packet.u8(0);
        packet.bytes(payload.substr(offset, size));
        const std::string& data = packet.data();
        std::size_t sent = 0;
        // sendSome may take only part of the buffer, so the loop resends the rest until the whole
        // packet is out.
        while (sent < data.size()) {
            int error = 0;
            const long n = sendSome(socket_, data.data() + sent, data.size() - sent, error);
            if (n < 0)
                throw std::system_error(error, std::system_category(), "send");
            sent += static_cast<std::size_t>(n);
        }
        offset += size;
    } while (offset < payload.size());
}

}  // namespace standin::tds
