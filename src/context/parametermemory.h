// The parameter memory: the ERP's parameters answered from a list of text lines prepared in
// advance by a hosting program, without touching the database. The desktop program prepares it
// at sign-in (parametermemoryloader.h); in a program that does not, every look-up shows that the
// parameters were not loaded and counts as inactive.
//
// Fields within a line are separated by the character 254 (þ), each trimmed; a missing field is
// empty. Lines are told apart by their first two characters:
//   "M" + separator   module header: M þ module
//   "P" + separator   parameter header: P þ parameter þ active þ requires key þ enabled ("1" = true)
//   any other line    value: free þ kind (1 integer, 2 text, 3 decimal) þ value
// Within a module the parameter headers come in ascending number, each followed by its values
// for entries 1, 2, 3 and so on, up to the next line that begins with "P" (so no value line may).
#pragma once

#include "context/parametervalues.h"

#include <QChar>
#include <QStringList>
#include <optional>

namespace tresvia {

inline constexpr QChar kParameterMemorySeparator = QChar(0xFE);

// Installs the list for the whole process; nullopt removes it.
void setParameterMemory(std::optional<QStringList> lines);

// The parameter as the memory holds it, or its defaults when the memory's module does not list
// it. Without a prepared memory, or without the module in it, an error message shows and the
// parameter counts as inactive and disabled.
Parameter RecallParameter(int module, int parameter);
bool IsParameterActive(int module, int parameter);

}  // namespace tresvia
