// One line of standard input, as a script pipes it in.
#pragma once

#include <optional>
#include <string>

namespace tresvia {

// The line without its end (LF or CR LF); nothing at the end of the input.
std::optional<std::string> readInputLine();

}  // namespace tresvia
