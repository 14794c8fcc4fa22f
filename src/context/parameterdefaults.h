// The built-in defaults of the ERP's parameters, used whenever a parameter is not stored.
#pragma once

#include "context/parametervalues.h"

namespace tresvia {

// Switches active and enabled without key and all values cleared, then the module group's
// defaults for the parameter. Parameter 0 means no parameter and gets only the first step.
Parameter ApplyParameterDefaults(int module, int parameter);

}  // namespace tresvia
