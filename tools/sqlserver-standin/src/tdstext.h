// Text conversions of the wire: clients send UCS-2 (UTF-16LE), the engine speaks UTF-8, and
// char/varchar/text values travel in the code page of the server's collation, Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace standin::tds {

// Invalid sequences (lone surrogates, malformed UTF-8) become U+FFFD.
std::string utf16leToUtf8(std::string_view bytes);
std::string utf8ToUtf16le(std::string_view utf8);

// Characters outside the code page become '?', as SQL Server stores them in a varchar column.
std::string utf8ToWindows1252(std::string_view utf8);
// The same, keeping the text in UTF-8: what a varchar value holds, as the engine speaks it.
std::string keepWindows1252(std::string_view utf8);

}  // namespace standin::tds
