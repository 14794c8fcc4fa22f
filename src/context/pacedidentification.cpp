#include "context/pacedidentification.h"

namespace tresvia {

std::optional<IdentifiedUser> IdentifyPaced(const QString& userCode, const QString& password, SignInAttempts& attempts)
{
    attempts.waitBeforeChecking(userCode);
    const CredentialCheck check = CheckCredentials(userCode, password);
    if (check.storedHashProblem) {
        const QString code = userCode.trimmed().toUpper();
        attempts.log(QStringLiteral("SSUSRS.ClaveHash del usuario %1 no sirve (%2): cuenta como un usuario sin "
                                    "clave; tresvia-desk --set-password %1 le da una nueva")
                         .arg(code, *check.storedHashProblem));
    }
    if (check.user)
        attempts.succeeded(userCode);
    else
        attempts.failed(userCode);
    return check.user;
}

}  // namespace tresvia
