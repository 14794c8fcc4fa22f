#include "support/databasedrop.h"

#include "data/databaseerror.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace tresvia;
using namespace tresvia::test;

namespace {

const QString kInUseText = QStringLiteral("Cannot drop database \"tresvia_t1_1\" because it is currently in use.");

// A server that answers each statement as scripted: what the test's steps did, in order.
struct ScriptedServer {
    bool refusesSingleUser = false;
    int dropsInUse = 0;           // this many DROPs fail with "in use" first
    QString dropRefusal;          // then, when set, the DROP fails with this
    std::vector<QString> journal;  // statements run, "close" and "pause"

    DatabaseDropSteps steps()
    {
        DatabaseDropSteps steps;
        steps.run = [this](const QString& statement) {
            journal.push_back(statement);
            if (statement.startsWith(QLatin1String("ALTER")) && refusesSingleUser)
                throw DatabaseError(QStringLiteral("'SET SINGLE_USER' is not currently supported in Babelfish"), 33557097);
            if (!statement.startsWith(QLatin1String("DROP")))
                return;
            if (dropsInUse > 0) {
                --dropsInUse;
                throw DatabaseError(kInUseText, 3702);
            }
            if (!dropRefusal.isEmpty())
                throw DatabaseError(dropRefusal, 262);
        };
        steps.closeConnections = [this] { journal.push_back(QStringLiteral("close")); };
        steps.pause = [this](int) { journal.push_back(QStringLiteral("pause")); };
        steps.attempts = 4;
        return steps;
    }
};

TEST(DatabaseDrop, EndsWithTheDatabaseGoneWhateverTheServerAllows)
{
    const QString alter = QStringLiteral("ALTER DATABASE [tresvia_t1_1] SET SINGLE_USER WITH ROLLBACK IMMEDIATE");
    const QString drop = QStringLiteral("DROP DATABASE [tresvia_t1_1]");
    const QString close = QStringLiteral("close");
    const QString pause = QStringLiteral("pause");
    const struct {
        const char* name;
        bool refusesSingleUser;
        int dropsInUse;
        QString dropRefusal;
        std::vector<QString> journal;
        QString failure;
    } cases[] = {
        {"single user allowed", false, 0, {}, {alter, drop}, {}},
        {"single user refused: the test's connections close first", true, 0, {}, {alter, close, drop}, {}},
        {"in use twice, then gone", true, 2, {}, {alter, close, drop, pause, drop, pause, drop}, {}},
        {"in use on every attempt", true, 9, {}, {alter, close, drop, pause, drop, pause, drop, pause, drop}, kInUseText},
        {"another refusal is not retried", true, 0, QStringLiteral("DROP DATABASE permission denied."), {alter, close, drop},
         QStringLiteral("DROP DATABASE permission denied.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server{c.refusesSingleUser, c.dropsInUse, c.dropRefusal, {}};
        EXPECT_EQ(dropTestDatabase(QStringLiteral("tresvia_t1_1"), server.steps()).toStdString(), c.failure.toStdString());
        EXPECT_EQ(server.journal, c.journal);
    }
}

TEST(DatabaseDrop, QuotesTheNameItDrops)
{
    ScriptedServer server{false, 0, {}, {}};
    dropTestDatabase(QStringLiteral("odd]name"), server.steps());
    ASSERT_EQ(server.journal.size(), 2u);
    EXPECT_EQ(server.journal[1], QStringLiteral("DROP DATABASE [odd]]name]"));
}

TEST(DatabaseDrop, KnowsADatabaseInUseByNumberOrByWording)
{
    const struct {
        const char* name;
        std::exception_ptr error;
        bool inUse;
    } cases[] = {
        {"SQL Server's number", std::make_exception_ptr(DatabaseError(QStringLiteral("x"), 3702)), true},
        {"SQL Server's wording", std::make_exception_ptr(std::runtime_error(kInUseText.toStdString())), true},
        {"PostgreSQL's wording",
         std::make_exception_ptr(DatabaseError(QStringLiteral("database \"t\" is being accessed by other users"), 33557097)),
         true},
        {"a permission", std::make_exception_ptr(DatabaseError(QStringLiteral("DROP DATABASE permission denied."), 262)),
         false},
        {"a lost link", std::make_exception_ptr(DatabaseError(QStringLiteral("Communication link failure"), 0, "08S01")),
         false},
    };
    for (const auto& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(isDatabaseInUse(error), c.inUse) << c.name;
        }
    }
}

}  // namespace
