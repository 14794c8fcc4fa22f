/*
 * Tests the fiscal identifier register in DBTHIRD. Each row keys an identifier by its kind,
 * TipoID3, and its normalized form, ID3. It also keeps the typed form in ID3Org and the holder's
 * code in Id_Alte. CheckFiscalId says whether a code may take an identifier, and its first
 * argument decides whether a refusal shows a message. SaveFiscalId applies the batch that
 * fiscalIdBatch builds. In these cases normalizing drops dashes and blanks and upper-cases
 * letters, so "J-31234567-8" and "j312345678" both become "J312345678".
 */
#include "context/fiscalregister.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class FiscalRegisterTest : public test::ConnectedDatabaseTest {
protected:
    // "ID3Org>Id_Alte" of the row, or "" when there is none.
    std::string row(int kind, const std::string& id3) {
        return db.scalar("SELECT ID3Org + '>' + Id_Alte FROM DBTHIRD WHERE TipoID3 = " + std::to_string(kind) +
                         " AND ID3 = '" + id3 + "'");
    }
    std::string count() { return db.scalar("SELECT COUNT(*) FROM DBTHIRD"); }
    test::ScopedRecordingPresenter messages;
};

}  // namespace

TEST_F(FiscalRegisterTest, AnIdentifierIsFreeForItsHolderAndForNobodyElseOfTheSameKind) {
    struct Case {
        int kind;
        const char* code;
        const char* identifier;
        bool usable;
    } cases[] = {
        {2, "C001", "J-31234567-8", true},   // its own
        {2, "C001", "j312345678", true},     // typed another way
        {2, "C002", "J 31234567 8", false},  // another client's
        {1, "PR009", "J-31234567-8", true},  // a supplier may hold a client's identifier
        {2, "C009", "V-99999999", true},     // nobody's
        {2, "C009", "X' OR '1'='1", true},   // a literal, not SQL
    };
    // The first argument is false, so even the refused case shows no message.
    for (const Case& c : cases)
        EXPECT_EQ(CheckFiscalId(false, c.kind, QString::fromLatin1(c.code), QString::fromLatin1(c.identifier)), c.usable)
            << c.code << " " << c.identifier;
    EXPECT_TRUE(messages.shown().empty());

    // Blanks the holder of J405678901, so the identifier belongs to no code and is free for C009.
    db.execute("UPDATE DBTHIRD SET Id_Alte = '' WHERE ID3 = 'J405678901'");
    EXPECT_TRUE(CheckFiscalId(true, 2, QStringLiteral("C009"), QStringLiteral("J-40567890-1")));  // held by no code

    // With the first argument true, the refusal shows exactly one message under the error caption.
    EXPECT_FALSE(CheckFiscalId(true, 2, QStringLiteral("C002"), QStringLiteral("J-31234567-8")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Identificador ya está asignado"));
    EXPECT_EQ(messages.shown()[0].caption, QStringLiteral("ORVAN Versión 8.8.3.4. ERROR"));
}

TEST_F(FiscalRegisterTest, ChangingAnIdentifierMovesTheRowInOneBatch) {
    const std::string before = count();
    // The normalized key changes from ...8 to ...9, so the old row is deleted and a new one
    // created; the row count stays the same.
    SaveFiscalId(2, QStringLiteral("C001"), QStringLiteral("J-31234567-8"), QStringLiteral("J-31234567-9"));
    EXPECT_EQ(row(2, "J312345678"), "");
    EXPECT_EQ(row(2, "J312345679"), "J-31234567-9>C001");
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(FiscalRegisterTest, SavingTheSameIdentifierUpdatesInPlaceAndClearingOnlyDeletes) {
    const std::string before = count();
    // Both forms normalize to J312345678, so only ID3Org is updated.
    SaveFiscalId(2, QStringLiteral("C001"), QStringLiteral("J-31234567-8"), QStringLiteral("J31234567-8"));
    EXPECT_EQ(row(2, "J312345678"), "J31234567-8>C001");  // the key is unchanged, so nothing was deleted
    EXPECT_EQ(count(), before);

    // An empty new identifier only deletes the row, leaving one row fewer.
    SaveFiscalId(2, QStringLiteral("C001"), QStringLiteral("J31234567-8"), QString());
    EXPECT_EQ(row(2, "J312345678"), "");
    EXPECT_EQ(std::stoi(count()), std::stoi(before) - 1);

    // An empty old identifier deletes nothing and creates the row for the new one.
    SaveFiscalId(3, QStringLiteral("05"), QString(), QStringLiteral("V-14555666"));
    EXPECT_EQ(row(3, "V14555666"), "V-14555666>05");
    EXPECT_TRUE(messages.shown().empty());
}

TEST(FiscalIdBatch, DeletesTheOldKeyThenCreatesAndUpdatesTheNewOne) {
    // The batch's statements are separated by carriage returns: delete the old key, insert the new
    // key if it is missing, then update every column. "J-1" becomes the key "J1".
    EXPECT_EQ(fiscalIdBatch(2, QStringLiteral("C1"), QStringLiteral("J-1"), QStringLiteral("J-2")),
              QStringLiteral("DELETE FROM DBTHIRD WHERE (TipoID3=2) And (ID3='J1')\r"
                             "IF NOT EXISTS(SELECT * FROM DBTHIRD WITH (NOLOCK) WHERE (TipoID3=2) And (ID3='J2')) \r\n"
                             "INSERT INTO DBTHIRD ([TipoID3], [ID3]) VALUES (2, 'J2')\r"
                             "UPDATE DBTHIRD WITH (ROWLOCK) SET [TipoID3]=2, [ID3]='J2', [ID3Org]='J-2', [Id_Alte]='C1' "
                             "WHERE (TipoID3=2) And (ID3='J2')"));
    // With both identifiers empty there is nothing to do, and the batch is empty.
    EXPECT_TRUE(fiscalIdBatch(2, QStringLiteral("C1"), QString(), QString()).isEmpty());
    // An unchanged key produces no DELETE, so the batch opens with the existence check.
    EXPECT_TRUE(fiscalIdBatch(2, QStringLiteral("C1"), QStringLiteral("J-1"), QStringLiteral("J-1")).startsWith(
        QStringLiteral("IF NOT EXISTS")));
}
