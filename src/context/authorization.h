// Authorizations: an operation guarded by a parameter that is active and requires a key goes
// ahead only after another user, entitled to authorize it, identifies in the authorization
// dialog. Two pseudo-modules ask unconditionally: -100 for a supervisor (level 1), -101 for a
// salesperson (level 4).
#pragma once

#include <QString>
#include <memory>

namespace tresvia {

namespace AuthorizationModule {
inline constexpr int Supervisor = -100;
inline constexpr int Salesperson = -101;
}  // namespace AuthorizationModule

// What the dialog hands back: the level of the user who identified (0 when cancelled or when
// nobody identified) and the code typed.
struct AuthorizationAnswer {
    int level = 0;
    QString userCode;
};

// The prompt over the user code box: "Código del Supervisor:" for -100, "Código del
// Vendedor:" for -101, "Código del usuario:" otherwise.
QString AuthorizationPrompt(int promptModule);

// Who asks a person for an authorization. Desktop programs install the dialog
// (ui/authorizationdialog.h); until one is installed nobody answers, which authorizes nothing.
class AuthorizationAsker {
public:
    virtual ~AuthorizationAsker() = default;
    // Clears the boxes, sets the prompt for the module and waits for the answer.
    virtual AuthorizationAnswer ask(int promptModule) = 0;
};

// Installs the asker for the whole process and returns the one it replaces; null brings back
// the one that answers nobody.
std::shared_ptr<AuthorizationAsker> setAuthorizationAsker(std::shared_ptr<AuthorizationAsker> asker);

AuthorizationAnswer AskAuthorization(int promptModule);

// Whether the current user may go ahead with the operation (module, parameter); `authorizer`
// receives the code of the user who authorized it, empty when nobody did. Without a current
// user (or with one SSUSRS does not hold) everything is refused. Database errors reach the
// caller.
bool Authorize(int module, int parameter, QString& authorizer);
bool AuthorizeSimple(int module, int parameter);

}  // namespace tresvia
