#include "context/useridentification.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tresvia;

namespace {

using UserIdentificationTest = test::ConnectedDatabaseTest;

// A well-formed hash with the given iteration count and key; salt and key are no password's.
QString hashWith(const char* iterations, const char* key = "8sjbzjafERkgeB+6zWoBAN/fmvrZKA6Jm9qvGxVtyI8=") {
    return QStringLiteral("pbkdf2-sha256$%1$xnQhBr0Zd1FEQQakPfGrEA==$%2").arg(QLatin1String(iterations), QLatin1String(key));
}

}  // namespace

TEST(Pbkdf2Sha256, GivesTheKnownDerivedKeys) {
    // RFC 7914, section 11.
    EXPECT_EQ(pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

TEST(Credentials, AHashMatchesItsPasswordInAnyCaseAndNothingElse) {
    const QString stored = CredentialHash(QStringLiteral("secreto"), 10000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$10000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("SECRETO")));
    EXPECT_NE(stored, CredentialHash(QStringLiteral("secreto"), 10000));  // salted
    EXPECT_TRUE(CredentialMatches(QStringLiteral("SECRETO"), stored));
    EXPECT_TRUE(CredentialMatches(QStringLiteral("secreto"), stored));
    EXPECT_FALSE(CredentialMatches(QStringLiteral("SECRETA"), stored));
    EXPECT_FALSE(CredentialMatches(QString(), stored));
    EXPECT_FALSE(CredentialHashProblem(stored));
    EXPECT_TRUE(CredentialHash(QStringLiteral("secreto")).startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
}

// A tampered row can neither freeze the check with an absurd count nor make a password cheap
// with a tiny one or a short key: such a hash counts as none, and says why.
TEST(Credentials, OnlyHashesWithinTheLimitsAreUsed) {
    struct Case {
        QString stored;
        const char* problem;  // the start of it; nothing for a usable hash or an empty one
    };
    const Case cases[] = {
        {hashWith("10000"), nullptr},
        {hashWith("10000000"), nullptr},
        {QString(), nullptr},
        {hashWith("9999"), "su número de iteraciones (9999) no está entre 10000 y 10000000"},
        {hashWith("10000001"), "su número de iteraciones (10000001) no está entre 10000 y 10000000"},
        {hashWith("2147483648"), "su número de iteraciones (2147483648)"},
        {hashWith("-5"), "su número de iteraciones (-5)"},
        {hashWith("100000", "AB+1Dw0GGYZF8afYPdlhMw=="), "su clave derivada no es de 32 bytes"},
        {hashWith("100000", "%%"), "su clave derivada no es de 32 bytes"},
        {QStringLiteral("pbkdf2-sha256$100000$$8sjbzjafERkgeB+6zWoBAN/fmvrZKA6Jm9qvGxVtyI8="), "su sal no es base64 o está vacía"},
        {QStringLiteral("md5$100000$AAAA$AAAA"), "no tiene la forma pbkdf2-sha256$iteraciones$sal$clave"},
        {QStringLiteral("SECRETO"), "no tiene la forma"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = CredentialHashProblem(c.stored);
        if (!c.problem) {
            EXPECT_FALSE(problem) << c.stored.toStdString() << ": " << problem.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(problem) << c.stored.toStdString();
        EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.problem))) << problem->toStdString();
        // Refused, it costs the usual derivation and matches nothing.
        std::vector<int> iterations;
        EXPECT_FALSE(CredentialMatches(QStringLiteral("SECRETO"), c.stored,
                                       [&](const QByteArray& password, const QByteArray& salt, int count, int length) {
                                           iterations.push_back(count);
                                           return pbkdf2Sha256(password, salt, 1, length);
                                       }));
        EXPECT_EQ(iterations, std::vector<int>{kCredentialIterations}) << c.stored.toStdString();
    }
}

TEST_F(UserIdentificationTest, AUserIdentifiesWithCodeAndPasswordAndGetsTheirLevel) {
    const auto admin = IdentifyUser(QStringLiteral("admin"), QStringLiteral("admin1"));
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->userCode, QStringLiteral("ADMIN"));
    EXPECT_EQ(admin->level, 1);
    const auto cashier = IdentifyUser(QStringLiteral(" CAJERO "), QStringLiteral("CAJA3"));
    ASSERT_TRUE(cashier);
    EXPECT_EQ(cashier->level, 3);

    EXPECT_FALSE(IdentifyUser(QStringLiteral("ADMIN"), QStringLiteral("CAJA3")));
    EXPECT_FALSE(IdentifyUser(QStringLiteral("VEND03"), QString()));  // no password stored
    EXPECT_FALSE(IdentifyUser(QStringLiteral("NADIE"), QStringLiteral("ADMIN1")));
    EXPECT_FALSE(IdentifyUser(QString(), QString()));
    EXPECT_FALSE(IdentifyUser(QStringLiteral("X' OR '1'='1"), QStringLiteral("ADMIN1")));
}

// Whoever tries codes learns nothing from the time an answer takes: an unknown code, a user
// without a password, one whose hash was refused and a wrong password each cost one derivation
// of the usual length.
TEST_F(UserIdentificationTest, UnknownCodesAndWrongPasswordsTakeTheSamePath) {
    db.execute(("UPDATE SSUSRS SET ClaveHash = '" + hashWith("100000") + "' WHERE CodUsua = 'CAJERO'").toStdString());
    db.execute(("UPDATE SSUSRS SET ClaveHash = '" + hashWith("2000000000") + "' WHERE CodUsua = 'VEND02'").toStdString());
    struct Case {
        const char* name;
        const char* code;
        bool problem;  // a refused hash, for the administrator's log
    };
    const Case cases[] = {
        {"wrong password", "CAJERO", false},
        {"unknown code", "NADIE", false},
        {"no password stored", "VEND03", false},
        {"absurd iteration count", "VEND02", true},
        {"empty code", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> derivations;
        const CredentialCheck check = CheckCredentials(
            QString::fromLatin1(c.code), QStringLiteral("ADIVINA"),
            [&](const QByteArray&, const QByteArray&, int iterations, int keyLength) {
                derivations.emplace_back(iterations, keyLength);
                return QByteArray(keyLength, '\0');
            });
        EXPECT_FALSE(check.user);
        EXPECT_EQ(derivations, (std::vector<std::pair<int, int>>{{kCredentialIterations, 32}}));
        EXPECT_EQ(check.storedHashProblem.has_value(), c.problem);
    }
}
