#include "context/useridentification.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

using UserIdentificationTest = test::ConnectedDatabaseTest;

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
    const QString stored = CredentialHash(QStringLiteral("secreto"), 1000);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("SECRETO")));
    EXPECT_NE(stored, CredentialHash(QStringLiteral("secreto"), 1000));  // salted
    EXPECT_TRUE(CredentialMatches(QStringLiteral("SECRETO"), stored));
    EXPECT_TRUE(CredentialMatches(QStringLiteral("secreto"), stored));
    EXPECT_FALSE(CredentialMatches(QStringLiteral("SECRETA"), stored));
    EXPECT_FALSE(CredentialMatches(QString(), stored));
    for (const char* malformed : {"", "SECRETO", "pbkdf2-sha256$0$AAAA$AAAA", "pbkdf2-sha256$10$%%$AAAA",
                                  "md5$10$AAAA$AAAA", "pbkdf2-sha256$10$AAAA"})
        EXPECT_FALSE(CredentialMatches(QStringLiteral("SECRETO"), QString::fromLatin1(malformed))) << malformed;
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
