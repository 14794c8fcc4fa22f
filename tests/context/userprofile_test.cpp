/*
 * Tests loading a user's profile from the SSUSRS table and decoding the fixed-position security
 * texts into a level, keys, short texts and a question with its answer. The fixture builds on a
 * connected database test. Before each test it resets the shared profile and the default user
 * code, and it clears the default code again afterwards, so one test's state does not reach
 * another. A recording presenter captures every message the code shows. The loading tests call
 * LoadUserProfile and read the shared userProfile(). The SecurityTexts tests fill a local profile
 * and call DecodeSecurityTexts or EncodeUserLevel directly, without the database.
 */
#include "context/userprofile.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class UserProfileTest : public test::ConnectedDatabaseTest {
protected:
    // The profile reset matters because AUserWithoutDescriptionKeepsThePreviousLevel depends on a
    // level carried from one load to the next inside a single test.
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        userProfile() = UserProfile();
        setDefaultUserCode(QString());
    }
    // Clears the code again so a default set by AnEmptyCodeTakesTheDefaultUserAndHandsItBack does
    // not stay in effect after that test.
    void TearDown() override {
        setDefaultUserCode(QString());
        test::ConnectedDatabaseTest::TearDown();
    }
    // Records every shown message for the fixture's lifetime, so tests can count the messages and
    // compare their text and flags.
    test::ScopedRecordingPresenter messages;
};

// Places characters at 1-based positions of a text, blanks elsewhere.
QString placed(std::initializer_list<std::pair<int, QString>> runs) {
    QString text;
    for (const auto& [position, characters] : runs) {
        // end is the index just past the run. For {23, "1"} it is 22 + 1 = 23, so the text is
        // padded to 23 characters and "1" lands at index 22.
        const qsizetype end = position - 1 + characters.size();
        // The text only ever grows. A later run at a lower position overwrites characters inside
        // it and does not truncate it, so where runs overlap the later one wins.
        if (text.size() < end) text = text.leftJustified(end, QLatin1Char(' '));
        text.replace(position - 1, characters.size(), characters);
    }
    return text;
}

}  // namespace

TEST_F(UserProfileTest, WithoutAnyUserCodeTheModuleSaysSoAndNothingLoads) {
    QString code;
    // SetUp left both the code and the default user code empty, so there is nothing to look up:
    // the call fails and shows exactly one message.
    EXPECT_FALSE(LoadUserProfile(code));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Error en módulo de usuarios.\r\rCódigo del usuario no especificado.\r"));
    EXPECT_EQ(messages.shown()[0].flags, 48);
}

TEST_F(UserProfileTest, AnUnknownUserFailsWithoutAMessage) {
    QString code = QStringLiteral("NADIE");
    EXPECT_FALSE(LoadUserProfile(code));
    EXPECT_TRUE(messages.shown().empty());
    // A failed lookup leaves the user code empty, as SetUp left it.
    EXPECT_TRUE(userProfile().userCode.isEmpty());
}

TEST_F(UserProfileTest, AnEmptyCodeTakesTheDefaultUserAndHandsItBack) {
    setDefaultUserCode(QStringLiteral("VEND01"));
    QString code;
    // The code is passed by reference and is filled in with the default user code when it is
    // empty.
    ASSERT_TRUE(LoadUserProfile(code));
    EXPECT_EQ(code, QStringLiteral("VEND01"));
    const UserProfile& profile = userProfile();
    EXPECT_EQ(profile.userCode, QStringLiteral("VEND01"));
    EXPECT_EQ(profile.description, QStringLiteral("María Rodríguez"));
    EXPECT_EQ(profile.salespersonCode, QStringLiteral("01"));
    EXPECT_EQ(profile.level, 4);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(UserProfileTest, LoadingCopiesTheRowCuttingTextsToTheirFields) {
    db.execute("INSERT INTO SSUSRS (CodUsua, Descrip, CodVend, UsrDta1, UsrDta5, SData3) VALUES "
               "('O''HARA', '" + std::string(60, 'D') + "', 'V1', 'uno', 'cinco', '      7')");
    QString code = QStringLiteral("O'HARA");
    ASSERT_TRUE(LoadUserProfile(code));
    const UserProfile& profile = userProfile();
    EXPECT_EQ(profile.userCode, QStringLiteral("O'HARA"));
    // The 60-character description is cut to its first 50 characters.
    EXPECT_EQ(profile.description, QString(50, QLatin1Char('D')));
    EXPECT_EQ(profile.userData[0], QStringLiteral("uno"));
    EXPECT_EQ(profile.userData[4], QStringLiteral("cinco"));
    // The third security text is kept as stored, leading blanks included, while the level 7 is
    // read from its seventh position.
    EXPECT_EQ(profile.securityTexts[2], QStringLiteral("      7"));
    EXPECT_EQ(profile.level, 7);
}

TEST_F(UserProfileTest, AUserWithoutDescriptionKeepsThePreviousLevel) {
    db.execute("INSERT INTO SSUSRS (CodUsua, Descrip, SData1, SData3) VALUES "
               "('SINDESC', '', '                      2', '      2')");
    QString admin = QStringLiteral("ADMIN");
    ASSERT_TRUE(LoadUserProfile(admin));
    // This baseline of 1, loaded for ADMIN, is what the load of SINDESC must leave unchanged.
    ASSERT_EQ(userProfile().level, 1);
    QString withoutDescription = QStringLiteral("SINDESC");
    ASSERT_TRUE(LoadUserProfile(withoutDescription));
    EXPECT_EQ(userProfile().userCode, QStringLiteral("SINDESC"));
    EXPECT_EQ(userProfile().level, 1);
}

TEST(SecurityTexts, CredentialFieldsAreReadFromTheirPositionsAndTrimmed) {
    UserProfile profile;
    profile.securityTexts = {
        placed({{23, QStringLiteral("1")}, {31, QStringLiteral("CLAVE1    ")}, {101, QStringLiteral("¿Color?")}}),
        placed({{3, QStringLiteral("5")}, {41, QStringLiteral("CLAVE2")}, {121, QStringLiteral("AZUL")}}),
        placed({{7, QStringLiteral("2")}, {21, QStringLiteral("CORTO1  CORTO2")}}),
    };
    DecodeSecurityTexts(profile);
    // The level 12 combines the 1 at position 23 of the first text with the 2 at position 7 of the
    // third.
    EXPECT_EQ(profile.level, 12);
    EXPECT_EQ(profile.credentialDigit, 5);
    EXPECT_EQ(profile.keys[0], QStringLiteral("CLAVE1"));
    EXPECT_EQ(profile.keys[1], QStringLiteral("CLAVE2"));
    EXPECT_EQ(profile.shortTexts[0], QStringLiteral("CORTO1"));
    EXPECT_EQ(profile.shortTexts[1], QStringLiteral("CORTO2"));
    EXPECT_EQ(profile.question, QStringLiteral("¿Color?"));
    EXPECT_EQ(profile.answer, QStringLiteral("AZUL"));
}

TEST(SecurityTexts, AnEmptyQuestionAndSecondKeyFallBackOnTheFirstKey) {
    UserProfile profile;
    profile.securityTexts = {placed({{31, QStringLiteral("SECRETA")}}), QString(), QString()};
    DecodeSecurityTexts(profile);
    EXPECT_EQ(profile.level, 0);  // positions past the end read as blanks
    // With no question stored, the question gets the fixed prompt, and both the answer and the
    // second key take the first key's value.
    EXPECT_EQ(profile.question, QStringLiteral("Pregunta no definida (Usar clave)"));
    EXPECT_EQ(profile.answer, QStringLiteral("SECRETA"));
    EXPECT_EQ(profile.keys[1], QStringLiteral("SECRETA"));
}

TEST(SecurityTexts, EveryLevelSurvivesEncodingWithBlankCredentials) {
    for (int level : {0, 1, 4, 9, 10, 42, 99}) {
        UserProfile profile;
        // The set of levels covers zero, one digit and two digits; for example, 42 puts a 4 in the
        // tens position and a 2 in the units position.
        profile.securityTexts = EncodeUserLevel(level);
        DecodeSecurityTexts(profile);
        EXPECT_EQ(profile.level, level);
        // The encoded texts carry only the level, so the keys and short texts must decode as
        // empty.
        EXPECT_TRUE(profile.keys[0].isEmpty()) << level;
        EXPECT_TRUE(profile.shortTexts[1].isEmpty()) << level;
    }
}
