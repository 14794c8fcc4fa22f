// Identifying a person at a dialog, at the pace a run of failures sets: the credentials are
// checked only once the code's wait is over, and the outcome is counted.
#pragma once

#include "context/signinattempts.h"
#include "context/useridentification.h"

#include <optional>

namespace tresvia {

// CheckCredentials after the wait the code has earned, the failure or success counted by
// `attempts`, and an unusable stored hash logged through them for the administrator. Database
// errors reach the caller, uncounted.
std::optional<IdentifiedUser> IdentifyPaced(const QString& userCode, const QString& password, SignInAttempts& attempts);

}  // namespace tresvia
