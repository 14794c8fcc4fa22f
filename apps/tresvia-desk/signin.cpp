#include "signin.h"

#include "context/contextglobals.h"
#include "context/parametermemoryloader.h"
#include "context/pacedidentification.h"
#include "context/userprofile.h"
#include "data/databaseerror.h"
#include "data/fmdatam.h"

namespace tresvia {

QString WrongCredentialsMessage()
{
    return QStringLiteral("Usuario o clave incorrectos");
}

std::optional<QString> SignIn(const QString& userCode, const QString& password, SignInAttempts& attempts)
{
    try {
        const std::optional<IdentifiedUser> user = IdentifyPaced(userCode, password, attempts);
        if (!user)
            return WrongCredentialsMessage();
        QString code = user->userCode.trimmed();
        if (!LoadUserProfile(code))
            return WrongCredentialsMessage();  // the row went away between the two reads
        // The forms ask the memory, never the store: it is prepared for this user before any opens.
        PrepareParameterMemory(code);
        contextGlobals().currentUserCode = code;
        setDefaultUserCode(code);
        return std::nullopt;
    } catch (const DatabaseError& error) {
        if (error.isConnectionFailure())
            fmDataM().SrvConnection.close();
        return error.message();
    } catch (const Error& error) {
        return error.message();
    }
}

}  // namespace tresvia
