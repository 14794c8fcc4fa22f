// The ERP's parameters as stored in SSPARM (switches, one row per owner) and SSPARD (values, one
// row per entry), read on behalf of a user. A parameter that is not stored keeps its defaults.
#pragma once

#include "context/parametervalues.h"

#include <QString>
#include <optional>

namespace tresvia {

// The defaults, overwritten by the row of the first owner that has one: the module's owner
// (the user, the workstation or the company, ownercodes.h), then the user's level. Values are
// read for that owner only. Without a user, or with one SSUSRS does not hold, the defaults stay
// (the first case with the profile's message). Database errors reach the caller.
Parameter LoadParameter(const QString& userCode, int module, int parameter);

struct ParameterFlags {
    bool active = true;
    bool enabled = true;
};

// LoadParameter reduced to what the forms ask: is it in force, and may it be used.
ParameterFlags ReadParameterFlags(const QString& userCode, int module, int parameter);

// The SSPARM row found for a parameter and the owner it belongs to.
struct StoredSwitches {
    QString owner;
    ParameterSwitches switches;
};

// The SSPARM row of the owner, else, when a level owner is given, of that level; nothing when
// neither holds one.
std::optional<StoredSwitches> FindStoredSwitches(const QString& owner, const QString& levelOwner,
                                                 int module, int parameter);

}  // namespace tresvia
