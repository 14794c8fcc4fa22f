#include "tdslogin.h"

#include "tdsbytes.h"
#include "tdstext.h"

#include <vector>

namespace standin::tds {

namespace {

enum PreLoginOption : std::uint8_t {
    Version = 0x00,
    Encryption = 0x01,
    InstanceOption = 0x02,
    ThreadId = 0x03,
    Mars = 0x04,
    Terminator = 0xFF,
};
constexpr std::uint8_t encryptionNotSupported = 2;

// Offsets of the (offset, length) pairs of the variable part of LOGIN7.
constexpr std::size_t hostNameField = 36;
constexpr std::size_t userNameField = 40;
constexpr std::size_t passwordField = 44;
constexpr std::size_t appNameField = 48;
constexpr std::size_t databaseField = 68;
constexpr std::size_t fixedPartSize = 94;

// Exchanges the two halves of a byte, so 0x16 becomes 0x61; the shift happens in int, and the cast
// drops the bits pushed above the low byte.
std::uint8_t swapNibbles(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 4) | (b >> 4));
}

// The UCS-2 bytes of one variable field of the login record.
std::string_view field(std::string_view payload, std::size_t at)
{
    ByteReader pair(payload);
    pair.seek(at);
    const std::uint16_t offset = pair.u16();
    // The length counts UTF-16 characters, so the field spans twice as many bytes; the offset
    // counts from the start of the payload, not from the variable part.
    const std::uint16_t characters = pair.u16();
    ByteReader reader(payload);
    reader.seek(offset);
    return reader.take(2u * characters);
}

}  // namespace

std::string preLoginResponse()
{
    struct Option {
        std::uint8_t token;
        std::string data;
    };
    ByteWriter version;
    version.bytes(std::string_view("\x0F\x00\x07\xD0", 4));  // 15.0.2000, the version of SQL Server 2019
    version.u16(0);
    const std::vector<Option> options = {
        {Version, version.data()},
        {Encryption, std::string(1, static_cast<char>(encryptionNotSupported))},
        {InstanceOption, std::string(1, '\0')},
        {ThreadId, std::string()},
        {Mars, std::string(1, '\0')},
    };
    ByteWriter out;
    // Each header takes five bytes (token, big-endian offset, big-endian length) and one
    // terminator byte follows. With five options the data starts at 26: the version at 26 for 6
    // bytes, encryption at 32, the instance at 33, the empty thread id at 34, and MARS also at 34.
    std::size_t offset = options.size() * 5 + 1;
    for (const Option& o : options) {
        out.u8(o.token);
        out.u16be(static_cast<std::uint16_t>(offset));
        out.u16be(static_cast<std::uint16_t>(o.data.size()));
        offset += o.data.size();
    }
    out.u8(Terminator);
    for (const Option& o : options)
        out.bytes(o.data);
    return out.take();
}

LoginRequest parseLogin7(std::string_view payload)
{
    // Checked first so that the fixed-header reads stay inside the payload; the variable fields
    // are then found through offsets taken from the record itself.
    if (payload.size() < fixedPartSize)
        throw ProtocolError("LOGIN7 record too short");
    ByteReader fixed(payload);
    LoginRequest login;
    fixed.u32();  // total length
    login.tdsVersion = fixed.u32();
    login.packetSize = fixed.u32();
    login.hostName = utf16leToUtf8(field(payload, hostNameField));
    login.userName = utf16leToUtf8(field(payload, userNameField));
    // The password arrives nibble-swapped and XORed with 0xA5, byte by byte.
    std::string password(field(payload, passwordField));
    for (char& c : password)
        c = static_cast<char>(swapNibbles(static_cast<std::uint8_t>(c) ^ 0xA5));
    login.password = utf16leToUtf8(password);
    login.appName = utf16leToUtf8(field(payload, appNameField));
    login.database = utf16leToUtf8(field(payload, databaseField));
    return login;
}

}  // namespace standin::tds
