/*
 * Converts text between the UTF-16LE of the wire, the UTF-8 of the engine and single-byte
 * Windows-1252. decodeUtf8 is the one UTF-8 decoder; it feeds code points to a sink and turns each
 * malformed sequence into U+FFFD. The UTF-16 encoder and both Windows-1252 functions are built on
 * it, the latter two through toWindows1252. Decoding UTF-16 pairs surrogates itself and replaces
 * the unpaired ones.
 */
#include "tdstext.h"

#include "utf8.h"

#include <array>
#include <cstdint>

namespace standin::tds {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Calls `sink` with every code point of UTF-8 text.
template<typename Sink>
void decodeUtf8(std::string_view text, Sink sink)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = lead;
        // Leads 0xF0-0xF4 open four-byte sequences, 0xE0-0xEF three-byte ones and 0xC2-0xDF
        // two-byte ones. Leads 0xF5 and above, and 0x80-0xC1 (continuation bytes and the two
        // overlong two-byte leads), are invalid on their own.
        if (lead >= 0xF0 && lead < 0xF5) {
            extra = 3;
            cp = lead & 0x07;
        } else if (lead >= 0xE0) {
            extra = lead < 0xF0 ? 2 : -1;
            cp = lead & 0x0F;
        } else if (lead >= 0xC2) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0x80) {
            extra = -1;
        }
        ++i;
        if (extra < 0) {
            sink(replacement);
            continue;
        }
        bool valid = true;
        for (int k = 0; k < extra; ++k) {
            // A bad or missing continuation byte is not consumed, so the next pass decodes it
            // again as a lead.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
            ++i;
        }
        // The three- and four-byte overlong forms are caught here by value; two-byte overlongs
        // never get here, because their leads 0xC0 and 0xC1 were rejected above.
        const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        sink(valid && !overlong && !surrogate && cp <= 0x10FFFF ? cp : replacement);
    }
}

void appendUnit(std::string& out, char32_t unit)
{
    // Low byte first, as UTF-16LE requires; callers pass only values below 0x10000.
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
}

// Code points of the bytes 0x80..0x9F, the only ones where Windows-1252 differs from Latin-1;
// 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char toWindows1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // A linear search over the 32 entries; a zero entry is skipped, so a byte with no character is
    // never chosen, and a code point in 0x80-0x9F itself falls through to '?'.
    for (std::size_t i = 0; i < highControls.size(); ++i)
        if (highControls[i] != 0 && highControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string utf16leToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // A trailing odd byte forms no unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i])
                                     | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate at the end, or one not followed by a low surrogate, and any lone low
        // surrogate become U+FFFD.
        appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? replacement : unit);
    }
    return out;
}

std::string utf8ToUtf16le(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() * 2);
    decodeUtf8(utf8, [&](char32_t cp) {
        if (cp >= 0x10000) {
            // Splits the reverse way: 0x1F600 minus 0x10000 is 0xF600, giving a high unit of
            // 0xD800 + 0x3D and a low unit of 0xDC00 + 0x200.
            appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
            appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            appendUnit(out, cp);
        }
    });
    return out;
}

std::string keepWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&](char32_t cp) {
        // A code point the code page can hold stays as UTF-8; any other becomes '?'. A literal '?'
        // also maps to '?', so the first test lets it through unchanged.
        if (cp != U'?' && toWindows1252(cp) == '?')
            out += '?';
        else
            appendUtf8(out, cp);
    });
    return out;
}

std::string utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&](char32_t cp) { out += toWindows1252(cp); });
    return out;
}

}  // namespace standin::tds
