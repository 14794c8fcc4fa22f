#include "context/authorization.h"

#include "context/contextglobals.h"
#include "context/ownercodes.h"
#include "context/parameterstore.h"
#include "context/userprofile.h"
#include "data/fmdatam.h"
#include "data/query.h"

namespace tresvia {

namespace {

class NobodyAnswers : public AuthorizationAsker {
public:
    AuthorizationAnswer ask(int) override { return {}; }
};

std::shared_ptr<AuthorizationAsker>& installedAsker() {
    static std::shared_ptr<AuthorizationAsker> asker = std::make_shared<NobodyAnswers>();
    return asker;
}

bool isPseudoModule(int module) {
    return module == AuthorizationModule::Supervisor || module == AuthorizationModule::Salesperson;
}

constexpr int kSupervisorLevel = 1;
constexpr int kSalespersonLevel = 4;

bool levelMayAuthorize(const QString& owner, int module, int parameter, int level) {
    Query query(fmDataM().SrvConnection);
    query.setSql(QStringLiteral("Select * from SSAUTR Where ") +
                 EqualityConditions({QStringLiteral("CodAutr"), QStringLiteral("Modulo"), QStringLiteral("Parametro"),
                                     QStringLiteral("Autoriza")},
                                    {TypedValue::text(owner), TypedValue::integer(module),
                                     TypedValue::integer(parameter), TypedValue::text(LevelOwnerCode(level))}));
    query.open();
    return !query.isEmpty();
}

}  // namespace

QString AuthorizationPrompt(int promptModule) {
    switch (promptModule) {
    case AuthorizationModule::Supervisor: return QStringLiteral("Código del Supervisor:");
    case AuthorizationModule::Salesperson: return QStringLiteral("Código del Vendedor:");
    default: return QStringLiteral("Código del usuario:");
    }
}

std::shared_ptr<AuthorizationAsker> setAuthorizationAsker(std::shared_ptr<AuthorizationAsker> asker) {
    std::shared_ptr<AuthorizationAsker> previous = installedAsker();
    installedAsker() = asker ? std::move(asker) : std::make_shared<NobodyAnswers>();
    return previous;
}

AuthorizationAnswer AskAuthorization(int promptModule) {
    // Held for the call, so an asker replaced meanwhile lives until it has answered.
    const std::shared_ptr<AuthorizationAsker> asker = installedAsker();
    return asker->ask(promptModule);
}

bool Authorize(int module, int parameter, QString& authorizer) {
    authorizer.clear();
    QString user = contextGlobals().currentUserCode;
    if (!LoadUserProfile(user)) return false;

    const bool pseudo = isPseudoModule(module);
    const QString userOwner = ParameterOwnerCode(user, module);
    // The pseudo-modules ask whatever the tables say, so they never fall back to the level.
    const std::optional<StoredSwitches> stored = FindStoredSwitches(
        userOwner, pseudo ? QString() : LevelOwnerCode(userProfile().level), module, parameter);
    if (!stored && !pseudo) return true;  // not guarded

    const QString owner = stored ? stored->owner : userOwner;
    const bool active = pseudo || stored->switches.active;
    const bool requiresKey = pseudo || stored->switches.requiresKey;
    if (!active) return false;
    if (!requiresKey) return true;

    const AuthorizationAnswer answer = AskAuthorization(module);
    // Level 0 is nobody: a cancelled dialog or a failed identification authorizes nothing,
    // whatever grants SSAUTR holds.
    if (answer.level <= 0) return false;
    bool granted = false;
    if (module == AuthorizationModule::Supervisor)
        granted = answer.level == kSupervisorLevel;
    else if (module == AuthorizationModule::Salesperson)
        granted = answer.level == kSalespersonLevel;
    else
        granted = answer.level == kSupervisorLevel || levelMayAuthorize(owner, module, parameter, answer.level);
    if (granted) authorizer = answer.userCode;
    return granted;
}

bool AuthorizeSimple(int module, int parameter) {
    QString authorizer;
    return Authorize(module, parameter, authorizer);
}

}  // namespace tresvia
