/*
 * Drives Authorize and AuthorizeSimple against a connected test database, where SSPARM rows switch
 * a parameter on or off and say whether it needs a key, and SSAUTR rows let another level
 * authorize it. A scripted asker answers in place of the dialog with a fixed level and code and
 * records every module it is asked for. The fixture resets the user profile, makes VEND01 the
 * current user and installs the asker, restoring the previous asker afterwards; shown messages are
 * recorded so tests can check them.
 */
#include "context/authorization.h"

#include "context/contextglobals.h"
#include "context/userprofile.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tresvia;

namespace {

// Answers as a person at the dialog would, and remembers what it was asked.
class ScriptedAsker : public AuthorizationAsker {
public:
    AuthorizationAnswer answer;
    std::vector<int> asked;
    // Records the module it was given and returns the same answer on every call.
    AuthorizationAnswer ask(int promptModule) override {
        asked.push_back(promptModule);
        return answer;
    }
};

class AuthorizationTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        userProfile() = UserProfile();
        contextGlobals().currentUserCode = QStringLiteral("VEND01");
        // setAuthorizationAsker returns the asker it replaces, which TearDown puts back.
        previous_ = setAuthorizationAsker(asker);
    }
    void TearDown() override {
        setAuthorizationAsker(previous_);
        test::ConnectedDatabaseTest::TearDown();
    }
    // Owners as the tests use them: _U_ plus a user code, _N_ plus a level, or _ESTACION; the row
    // is always enabled, and requiresKey goes into Clave.
    void store(const std::string& owner, int module, int parameter, int active, int requiresKey) {
        db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('" + owner +
                   "', " + std::to_string(module) + ", " + std::to_string(parameter) + ", " +
                   std::to_string(active) + ", 1, " + std::to_string(requiresKey) + ")");
    }
    // Lets level owners' codes such as _N_03 authorize the owner's parameter.
    void grant(const std::string& owner, int module, int parameter, const std::string& level) {
        db.execute("INSERT INTO SSAUTR (CodAutr, Modulo, Parametro, Autoriza) VALUES ('" + owner + "', " +
                   std::to_string(module) + ", " + std::to_string(parameter) + ", '" + level + "')");
    }
    void answer(int level, const char* code) { asker->answer = {level, QString::fromLatin1(code)}; }

    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    test::ScopedRecordingPresenter messages;
    // Starts non-empty so tests can see Authorize clear it when it refuses.
    QString authorizer = QStringLiteral("stale");

private:
    std::shared_ptr<AuthorizationAsker> previous_;
};

}  // namespace

TEST_F(AuthorizationTest, WithoutACurrentUserEverythingIsRefused) {
    contextGlobals().currentUserCode.clear();
    answer(1, "ADMIN");
    // With no current user the call is refused with a single message, and the asker is never
    // asked.
    EXPECT_FALSE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_TRUE(authorizer.isEmpty());
    EXPECT_TRUE(asker->asked.empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Error en módulo de usuarios.\r\rCódigo del usuario no especificado.\r"));
}

TEST_F(AuthorizationTest, UnguardedActiveAndInactiveParametersNeedNoDialog) {
    EXPECT_TRUE(Authorize(130, 5, authorizer));  // no SSPARM row for the user or level 4
    store("_U_VEND01", 130, 6, 1, 0);
    EXPECT_TRUE(AuthorizeSimple(130, 6));
    store("_N_04", 130, 7, 0, 1);
    EXPECT_FALSE(AuthorizeSimple(130, 7));
    store("_ESTACION", 1010, 1, 0, 0);
    store("_U_VEND01", 1010, 1, 1, 0);
    // The _ESTACION row's 0 decides, even though the user's own row has 1.
    EXPECT_FALSE(AuthorizeSimple(1010, 1));  // the workstation's row, not the user's
    EXPECT_TRUE(asker->asked.empty());
    EXPECT_TRUE(authorizer.isEmpty());
}

TEST_F(AuthorizationTest, TheSupervisorModuleAlwaysAsksAndAcceptsOnlyLevelOne) {
    answer(3, "CAJERO");
    EXPECT_FALSE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_TRUE(authorizer.isEmpty());
    answer(1, "ADMIN");
    EXPECT_TRUE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("ADMIN"));
    // Even a row that switches it off does not keep it from asking.
    store("_U_VEND01", AuthorizationModule::Supervisor, 0, 0, 0);
    EXPECT_TRUE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_EQ(asker->asked, (std::vector<int>{-100, -100, -100}));
}

TEST_F(AuthorizationTest, TheSalespersonModuleAcceptsOnlyLevelFour) {
    answer(1, "ADMIN");
    // Level 1 is refused here; this module passes -101 and accepts level 4 only.
    EXPECT_FALSE(Authorize(AuthorizationModule::Salesperson, 3, authorizer));
    answer(4, "VEND02");
    EXPECT_TRUE(Authorize(AuthorizationModule::Salesperson, 3, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("VEND02"));
    EXPECT_EQ(asker->asked, (std::vector<int>{-101, -101}));
}

TEST_F(AuthorizationTest, AGuardedParameterPassesForLevelOneOrAGrantedLevel) {
    contextGlobals().currentUserCode = QStringLiteral("ADMIN");  // level 1: the fixture guards 901/24 for _N_01
    answer(1, "ADMIN");
    EXPECT_TRUE(Authorize(901, 24, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("ADMIN"));

    answer(3, "CAJERO");  // the fixture grants _N_03 for owner _N_01
    EXPECT_TRUE(Authorize(901, 24, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("CAJERO"));

    // Level 4 is neither level 1 nor granted, so the call fails and the authorizer is cleared.
    answer(4, "VEND01");
    EXPECT_FALSE(Authorize(901, 24, authorizer));
    EXPECT_TRUE(authorizer.isEmpty());
    EXPECT_EQ(asker->asked, (std::vector<int>{901, 901, 901}));
}

TEST_F(AuthorizationTest, GrantsCountOnlyForTheOwnerWhoseRowGuardsTheParameter) {
    store("_U_VEND01", 130, 9, 1, 1);
    // The level's grant is ignored because the user's own row guards the parameter; only a grant
    // under that same owner counts.
    grant("_N_04", 130, 9, "_N_03");  // a grant for the level, but the user's own row guards it
    answer(3, "CAJERO");
    EXPECT_FALSE(Authorize(130, 9, authorizer));
    grant("_U_VEND01", 130, 9, "_N_03");
    EXPECT_TRUE(Authorize(130, 9, authorizer));
}

TEST_F(AuthorizationTest, NobodyIdentifiedAuthorizesNothingWhateverTheGrants) {
    store("_U_VEND01", 130, 9, 1, 1);
    grant("_U_VEND01", 130, 9, "_N_00");
    // Level 0 is refused even with a grant for _N_00.
    answer(0, "CAJERO");
    EXPECT_FALSE(Authorize(130, 9, authorizer));
    EXPECT_TRUE(authorizer.isEmpty());
    // With no asker the call refuses without asking, so the count stays at the one earlier
    // question.
    setAuthorizationAsker(nullptr);  // nobody to ask at all
    answer(1, "ADMIN");
    EXPECT_FALSE(Authorize(130, 9, authorizer));
    EXPECT_EQ(asker->asked.size(), 1u);
}

TEST(AuthorizationPrompt, NamesWhoIsAskedFor) {
    EXPECT_EQ(AuthorizationPrompt(-100), QStringLiteral("Código del Supervisor:"));
    EXPECT_EQ(AuthorizationPrompt(-101), QStringLiteral("Código del Vendedor:"));
    EXPECT_EQ(AuthorizationPrompt(901), QStringLiteral("Código del usuario:"));
}
