// The two messages that open a TDS connection: pre-login (version and encryption) and LOGIN7
// (credentials, database, packet size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin::tds {

// The answer to a client's pre-login: no encryption offered, so the login and everything
// after it travel in the clear (the stand-in only listens on the loopback interface).
std::string preLoginResponse();

struct LoginRequest {
    std::uint32_t tdsVersion = 0;  // as the client numbers it, 0x74000004 for 7.4
    std::uint32_t packetSize = 0;
    std::string hostName;
    std::string userName;
    std::string password;
    std::string appName;
    std::string database;
};

// Throws ProtocolError when the record is malformed.
LoginRequest parseLogin7(std::string_view payload);

}  // namespace standin::tds
