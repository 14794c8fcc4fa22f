#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tresvia::test;

namespace {

TEST(SqlServerUnderTest, ReadsTheSettingOrRefusesIt)
{
    const auto parsed = parseSqlServerUnderTest(QStringLiteral("sql01,14330;tester;pa;ss;tresvia"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, QStringLiteral("sql01"));
    EXPECT_EQ(parsed->port, 14330);
    EXPECT_EQ(parsed->user, QStringLiteral("tester"));
    EXPECT_EQ(parsed->password, QStringLiteral("pa;ss"));
    EXPECT_EQ(parsed->database, QStringLiteral("tresvia"));
    EXPECT_EQ(parseSqlServerUnderTest(QStringLiteral("sql01;u;p;db"))->port, 1433);
    EXPECT_FALSE(parseSqlServerUnderTest(QString()));
    for (const char* wrong : {"sql01;u;db", "sql01,0;u;p;db", "sql01,x;u;p;db", ",1433;u;p;db", "sql01;u;p;"})
        EXPECT_THROW(parseSqlServerUnderTest(QString::fromLatin1(wrong)), std::runtime_error) << wrong;
}

// Run by ctest with TRESVIA_TEST_SQLSERVER naming a server that does not exist: a database made
// for a stand-in-only test reaches no server, and whatever a test asks for to log in is the named
// server's, never the stand-in's fixed login (a wrong password counts toward a lock-out there).
TEST(RealServerLogin, NoHelperHandsOutTheStandinsLogin)
{
    const auto& real = sqlServerUnderTest();
    if (!real)
        GTEST_SKIP() << "runs with TRESVIA_TEST_SQLSERVER set";
    TestDatabase database(TestDatabase::StandinOnly{"it checks the logins handed out"});
    ASSERT_STREQ(database.notMadeReason(), "it checks the logins handed out");
    const QString address = real->host + QLatin1Char(',') + QString::number(real->port);
    EXPECT_EQ(database.server(), address);
    EXPECT_EQ(database.user(), real->user);
    EXPECT_EQ(database.password(), real->password);
    EXPECT_EQ(testServerLogin(1).address(), address);
    const QString standinUser = QString::fromLatin1(TestDatabase::kUser);
    const QString standinPassword = QString::fromLatin1(TestDatabase::kPassword);
    ASSERT_NE(real->user, standinUser) << "name another login in the test's setting";
    for (const QString& handedOut : {database.adoConnectionString(), database.odbcConnectionString(),
                                     testServerLogin(1).adoConnectionString(QStringLiteral("erp"))}) {
        EXPECT_FALSE(handedOut.contains(standinPassword)) << handedOut.toStdString();
        EXPECT_TRUE(handedOut.contains(real->user)) << handedOut.toStdString();
        EXPECT_FALSE(handedOut.contains(QStringLiteral("127.0.0.1"))) << handedOut.toStdString();
        EXPECT_TRUE(handedOut.contains(real->host)) << handedOut.toStdString();
    }
    EXPECT_THROW(database.execute("SELECT 1"), std::logic_error);
}

}  // namespace
