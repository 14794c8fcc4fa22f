#include "service/queuetables.h"

#include "data/databaseerror.h"
#include "data/query.h"
#include "queue/failurereasons.h"
#include "service/queueadmin.h"

namespace tresvia {
namespace {

// SQL Server's "There is already an object named ... in the database." and "... an index or
// statistics with name ... already exists on table ...".
constexpr int kObjectExists = 2714;
constexpr int kIndexExists = 1913;

}  // namespace

QString createQueueTableStatement() {
    return QStringLiteral(
        "CREATE TABLE DOCUMENTOSEMAIL( \t  [CORRELATIVO] [int] IDENTITY(1,1) NOT NULL,   \t[FECHA] [datetime] NULL,   "
        "\t[TIPODOC] [varchar](2) NULL, \t  [NUMEROD] [varchar](20) NULL, \t  [ESTATUS] [char](1) NULL,     "
        "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))");
}

void QueueTables::createMissing() {
    if (!exists(QStringLiteral("DOCUMENTOSEMAIL")))
        create(createQueueTableStatement(), [this] { return exists(QStringLiteral("DOCUMENTOSEMAIL")); });
    if (!exists(FailureReasons::tableName()))
        create(FailureReasons::createTableStatement(), [this] { return exists(FailureReasons::tableName()); });
}

bool QueueTables::exists(const QString& table) {
    query_.close();
    query_.setSql(tableExistsStatement(table));
    query_.open();
    return query_.field(QStringLiteral("CANTIDAD")).asInteger() != 0;
}

void QueueTables::create(const QString& statement, const std::function<bool()>& made) {
    try {
        query_.close();
        query_.setSql(statement);
        query_.execSql();
    } catch (const DatabaseError& error) {
        const bool refusedAsExisting = error.nativeError() == kObjectExists || error.nativeError() == kIndexExists;
        if (!refusedAsExisting || !made()) throw;
    }
}

}  // namespace tresvia
