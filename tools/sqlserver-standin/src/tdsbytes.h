// Byte-level building blocks of the TDS stream: little-endian integers, UCS-2 strings with
// their length prefixes, and a bounds-checked reader for what clients send.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standin::tds {

// A client sent something that is not valid TDS; the connection cannot go on.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_ += static_cast<char>(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void u16be(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32be(std::uint32_t v)
    {
        u16be(static_cast<std::uint16_t>(v >> 16));
        u16be(static_cast<std::uint16_t>(v));
    }
    void bytes(std::string_view v) { out_.append(v); }

    // UCS-2 text with a one-byte (B_VARCHAR) or two-byte (US_VARCHAR) count of code units.
    void bVarchar(std::string_view utf8);
    void usVarchar(std::string_view utf8);

    // Overwrites two bytes at `at` (a length field written before its contents were known).
    void patchU16(std::size_t at, std::uint16_t v)
    {
        out_[at] = static_cast<char>(v & 0xFF);
        out_[at + 1] = static_cast<char>(v >> 8);
    }

    std::size_t size() const { return out_.size(); }
    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void little(std::uint64_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::string out_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(little(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little(4)); }
    std::uint16_t u16be()
    {
        const std::uint16_t high = u8();
        return static_cast<std::uint16_t>((high << 8) | u8());
    }
    std::string_view take(std::size_t count)
    {
        if (count > data_.size() - pos_)
            throw ProtocolError("truncated TDS message");
        const std::string_view part = data_.substr(pos_, count);
        pos_ += count;
        return part;
    }
    void seek(std::size_t pos)
    {
        if (pos > data_.size())
            throw ProtocolError("TDS offset out of range");
        pos_ = pos;
    }
    std::size_t pos() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }

private:
    std::uint64_t little(int count)
    {
        const std::string_view b = take(static_cast<std::size_t>(count));
        std::uint64_t v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
        return v;
    }
    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace standin::tds
