/*
 * Writes the token stream of the server's replies into a ByteWriter. Tokens with a two-byte length
 * use LengthScope, which reserves the length and patches it when the scope closes. encodeBatch
 * turns each statement outcome into an optional result set (COLMETADATA and ROW tokens through
 * ColumnEncoder), an optional ERROR or INFO token and a DONE token. Conversion failures while
 * encoding values become error messages for that statement.
 */
#include "tdstokens.h"

#include "tdsvalues.h"

#include <vector>

namespace standin::tds {

namespace {

enum Token : std::uint8_t {
    ColMetadata = 0x81,
    Error = 0xAA,
    Info = 0xAB,
    LoginAck = 0xAD,
    Row = 0xD1,
    EnvChangeToken = 0xE3,
    Done = 0xFD,
};

constexpr std::uint16_t selectCommand = 0xC1;
constexpr std::uint8_t collationChange = 7;
constexpr std::size_t maxMessageBytes = 8000;

enum ColumnFlags : std::uint16_t {
    Nullable = 0x01,
    UpdateableUnknown = 0x08,
};

// A token whose two-byte length precedes its contents.
class LengthScope {
public:
    // Writes a zero placeholder and remembers where it is, so that every byte written after it,
    // while the scope lives, is counted.
    explicit LengthScope(ByteWriter& out) : out_(out), at_(out.size()) { out_.u16(0); }
    // Runs when the scope ends, after the token's last field: the length excludes the two length
    // bytes, so 30 bytes of content patch 30.
    ~LengthScope() { out_.patchU16(at_, static_cast<std::uint16_t>(out_.size() - at_ - 2)); }
    LengthScope(const LengthScope&) = delete;
    LengthScope& operator=(const LengthScope&) = delete;

private:
    ByteWriter& out_;
    std::size_t at_;
};

// COLMETADATA and ROW tokens of one result set; throws ValueError before writing anything
// when a value does not fit its column.
void writeResultSet(ByteWriter& out, const ResultSet& result)
{
    // Every encoder first sees every row through fit(), because string columns widen, or switch to
    // a long form, with the longest value. The type info written below must reflect that.
    std::vector<ColumnEncoder> encoders;
    encoders.reserve(result.columns.size());
    for (const ColumnInfo& column : result.columns)
        encoders.emplace_back(column);
    for (const auto& row : result.rows)
        for (std::size_t i = 0; i < encoders.size() && i < row.size(); ++i)
            encoders[i].fit(row[i]);

    // Built in a buffer of its own and appended only at the end, so a ValueError thrown by
    // writeValue leaves out exactly as it was.
    ByteWriter tokens;
    tokens.u8(ColMetadata);
    tokens.u16(static_cast<std::uint16_t>(result.columns.size()));
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        tokens.u32(0);  // user type
        tokens.u16(static_cast<std::uint16_t>((result.columns[i].nullable ? Nullable : 0) | UpdateableUnknown));
        encoders[i].writeTypeInfo(tokens);
        tokens.bVarchar(result.columns[i].name);
    }
    for (const auto& row : result.rows) {
        tokens.u8(Row);
        for (std::size_t i = 0; i < encoders.size(); ++i)
            encoders[i].writeValue(tokens, i < row.size() ? row[i] : Value::null());
    }
    out.bytes(tokens.data());
}

}  // namespace

void writeLoginAck(ByteWriter& out, std::uint32_t tdsVersion)
{
    out.u8(LoginAck);
    LengthScope length(out);
    out.u8(1);  // interface: T-SQL
    out.u32be(tdsVersion);
    // The fixed-length fields come first, so this string sits between the TDS version and the four
    // version bytes.
    out.bVarchar("Microsoft SQL Server");
    out.bytes(std::string_view("\x0F\x00\x07\xD0", 4));  // 15.0.2000
}

void writeEnvChange(ByteWriter& out, EnvChange type, const std::string& newValue, const std::string& oldValue)
{
    out.u8(EnvChangeToken);
    LengthScope length(out);
    out.u8(static_cast<std::uint8_t>(type));
    out.bVarchar(newValue);
    out.bVarchar(oldValue);
}

void writeCollationChange(ByteWriter& out)
{
    out.u8(EnvChangeToken);
    LengthScope length(out);
    // The new value is the server collation with its length byte; the old value is written as
    // empty, a zero length.
    out.u8(collationChange);
    out.u8(static_cast<std::uint8_t>(serverCollation.size()));
    out.bytes(serverCollation);
    out.u8(0);
}

void writeMessage(ByteWriter& out, const ServerError& message)
{
    // Severity 10 and below gives an INFO token; 11 and above gives an ERROR token.
    out.u8(message.severity > 10 ? Error : Info);
    LengthScope length(out);
    out.u32(static_cast<std::uint32_t>(message.number));
    out.u8(static_cast<std::uint8_t>(message.state));
    out.u8(static_cast<std::uint8_t>(message.severity));
    // SQL Server's own messages stay within 2047 characters; a runaway text (one quoting a
    // huge literal) must not overflow the token's length field.
    out.usVarchar(std::string_view(message.message).substr(0, maxMessageBytes));
    out.bVarchar(serverName);
    out.bVarchar("");  // procedure
    out.u32(static_cast<std::uint32_t>(message.line));
}

void writeDone(ByteWriter& out, std::uint16_t status, std::uint64_t rowCount, std::uint16_t command)
{
    out.u8(Done);
    // The order on the wire is status, then command, then the eight-byte row count, which differs
    // from the parameter order.
    out.u16(status);
    out.u16(command);
    out.u64(rowCount);
}

std::string encodeBatch(const BatchOutcome& outcome)
{
    ByteWriter out;
    const auto& statements = outcome.statements;
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const StatementOutcome& statement = statements[i];
        // Every statement but the last carries the more bit; the last one is final.
        std::uint16_t status = i + 1 < statements.size() ? DoneMore : DoneFinal;
        std::optional<ServerError> error = statement.error;
        if (statement.result) {
            try {
                writeResultSet(out, *statement.result);
            } catch (const ValueError& e) {
                error = ServerError{e.number, 16, 1, error ? error->line : 1, e.what()};
            }
        }
        if (error)
            writeMessage(out, *error);
        // Only severity above 10 counts as failure: a failed statement's DONE carries the error
        // bit and a row count of 0. A successful one carries the count bit only when a row count
        // is present.
        const bool failed = error && error->severity > 10;
        if (failed)
            status |= DoneError;
        else if (statement.rowCount)
            status |= DoneCount;
        writeDone(out, status, failed || !statement.rowCount ? 0 : static_cast<std::uint64_t>(*statement.rowCount),
                  statement.result ? selectCommand : 0);
    }
    // A batch with no statements still needs one final DONE to end the reply.
    if (statements.empty())
        writeDone(out, DoneFinal);
    return out.take();
}

}  // namespace standin::tds
