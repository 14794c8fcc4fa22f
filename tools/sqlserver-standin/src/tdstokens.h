// The token stream of the server's replies: login acknowledgement, environment changes,
// messages, result sets and the DONE token that closes every statement.
#pragma once

#include "result.h"
#include "tdsbytes.h"

#include <cstdint>
#include <string>

namespace standin::tds {

enum DoneStatus : std::uint16_t {
    DoneFinal = 0x00,
    DoneMore = 0x01,
    DoneError = 0x02,
    DoneCount = 0x10,
    DoneAttention = 0x20,
};

enum class EnvChange : std::uint8_t {
    Database = 1,
    Language = 2,
    PacketSize = 4,
};

// The name ERROR and INFO tokens give as the server's.
inline constexpr const char* serverName = "STANDIN";

void writeLoginAck(ByteWriter& out, std::uint32_t tdsVersion);
void writeEnvChange(ByteWriter& out, EnvChange type, const std::string& newValue, const std::string& oldValue);
void writeCollationChange(ByteWriter& out);
// An ERROR token, or an INFO token for messages of severity 10 and below.
void writeMessage(ByteWriter& out, const ServerError& message);
void writeDone(ByteWriter& out, std::uint16_t status, std::uint64_t rowCount = 0, std::uint16_t command = 0);

// Every statement's result set, messages and DONE token, as SQL Server answers a batch.
std::string encodeBatch(const BatchOutcome& outcome);

}  // namespace standin::tds
