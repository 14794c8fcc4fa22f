// The built-in defaults of the ERP's parameters, used whenever a parameter is not stored.
#pragma once

#include "context/parametervalues.h"

#include <utility>
#include <vector>

namespace tresvia {

// Switches active and enabled without key and all values cleared, then the module group's
// defaults for the parameter. Parameter 0 means no parameter and gets only the first step.
Parameter ApplyParameterDefaults(int module, int parameter);

// The module ranges (first, last) that have defaults of their own.
std::vector<std::pair<int, int>> ModulesWithDefaults();

}  // namespace tresvia
