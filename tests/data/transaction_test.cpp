#include "data/transaction.h"

#include "data/connection.h"
#include "data/databaseerror.h"
#include "data/query.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

class TransactionTest : public testing::Test {
protected:
    void SetUp() override { connection.setConnectionString(database.adoConnectionString()); }

    void run(const QString& sql) {
        Query command(connection);
        command.setSql(sql);
        command.execSql();
    }
    // The new taxes as another session sees them.
    std::string taxes() { return database.scalar("SELECT COUNT(*) FROM SATAXES WHERE CodTaxs LIKE 'T%'"); }

    test::TestDatabase database;
    Connection connection;
};

const QString kFirst = QStringLiteral("INSERT INTO SATAXES (CodTaxs, Descrip) VALUES ('T1', 'Uno')");
const QString kSecond = QStringLiteral("INSERT INTO SATAXES (CodTaxs, Descrip) VALUES ('T2', 'Dos')");
// Longer than the column: refused by the server after the first statement has run.
const QString kTooLong = QStringLiteral("INSERT INTO SATAXES (CodTaxs, Descrip) VALUES ('T3', REPLICATE('x', 500))");

TEST_F(TransactionTest, ACommittedTransactionKeepsEveryStatement) {
    {
        Transaction transaction(connection);
        run(kFirst);
        run(kSecond);
        transaction.commit();
    }
    EXPECT_EQ(taxes(), "2");
}

// The cases in which the scope is left without a commit: the statements written before are
// undone, whatever ended the scope.
TEST_F(TransactionTest, LeavingTheScopeWithoutACommitUndoesEverything) {
    struct Case {
        const char* name;
        QString last;  // empty: the scope ends without an error
    };
    for (const Case& c : {Case{"a failing statement", kTooLong}, Case{"no commit", QString()}}) {
        SCOPED_TRACE(c.name);
        try {
            Transaction transaction(connection);
            run(kFirst);
            run(kSecond);
            if (!c.last.isEmpty()) run(c.last);
        } catch (const DatabaseError& error) {
            EXPECT_FALSE(c.last.isEmpty()) << error.message().toStdString();
        }
        EXPECT_EQ(taxes(), "0");
        // The connection is usable and outside any transaction afterwards.
        run(kFirst);
        EXPECT_EQ(taxes(), "1");
        run(QStringLiteral("DELETE FROM SATAXES WHERE CodTaxs LIKE 'T%'"));
    }
}

TEST_F(TransactionTest, ALostConnectionEndsTheScopeWithoutASecondError) {
    TRESVIA_SKIP_ON_REAL_SQLSERVER("stops the server");
    try {
        Transaction transaction(connection);
        run(kFirst);
        database.stopServer();
        run(kSecond);
        FAIL() << "the statement after the server went cannot succeed";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Se perdió la conexión"))) << error.message().toStdString();
    }
    EXPECT_EQ(taxes(), "0");
}

}  // namespace
}  // namespace tresvia
