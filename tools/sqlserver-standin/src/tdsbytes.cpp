/*
 * Writes UTF-8 text as UTF-16LE behind a count of code units, truncating to the largest count the
 * prefix can hold.
 */
#include "tdsbytes.h"

#include "tdstext.h"

namespace standin::tds {

void ByteWriter::bVarchar(std::string_view utf8)
{
    std::string units = utf8ToUtf16le(utf8);
    if (units.size() > 2 * 0xFF)
        units.resize(2 * 0xFF);
    // Units are two bytes each: 300 units are 600 bytes, cut to 510, count 255.
    u8(static_cast<std::uint8_t>(units.size() / 2));
    bytes(units);
}

void ByteWriter::usVarchar(std::string_view utf8)
{
    std::string units = utf8ToUtf16le(utf8);
    if (units.size() > 2 * 0xFFFF)
        units.resize(2 * 0xFFFF);
    u16(static_cast<std::uint16_t>(units.size() / 2));
    bytes(units);
}

}  // namespace standin::tds
