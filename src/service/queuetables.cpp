#include "service/queuetables.h"

#include "data/query.h"
#include "data/querystatement.h"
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

QString createQueueIndexStatement() {
    return QStringLiteral("CREATE NONCLUSTERED INDEX [IX_DOCUMENTOSEMAIL_ESTATUS] ON DOCUMENTOSEMAIL (ESTATUS, CORRELATIVO)");
}

QString queueIndexCountStatement() {
    return QStringLiteral(
        "SELECT COUNT(*) AS INDICES FROM sys.indexes I INNER JOIN sys.index_columns C ON (C.object_id=I.object_id AND "
        "C.index_id=I.index_id) INNER JOIN sys.columns K ON (K.object_id=C.object_id AND K.column_id=C.column_id) WHERE "
        "I.object_id=OBJECT_ID('DOCUMENTOSEMAIL') AND C.key_ordinal=1 AND K.name='ESTATUS'");
}

QString missingQueueIndexText() {
    return QStringLiteral(
        "Aviso: DOCUMENTOSEMAIL no tiene un índice por ESTATUS: cada búsqueda de filas pendientes recorre toda la "
        "tabla, y cuanto más historial guarda, más ocupa al servidor. Créelo una vez, fuera de horas de trabajo, con: "
        "tresvia-service add-index");
}

void QueueTables::createMissing() {
    if (!exists(QStringLiteral("DOCUMENTOSEMAIL"))) {
        create(createQueueTableStatement(), [this] { return exists(QStringLiteral("DOCUMENTOSEMAIL")); });
        // Made now, or a moment ago by a service started together with this one: empty either way.
        create(createQueueIndexStatement(), [this] { return hasStatusIndex(); });
    }
    if (!exists(FailureReasons::tableName()))
        create(FailureReasons::createTableStatement(), [this] { return exists(FailureReasons::tableName()); });
}

bool QueueTables::hasStatusIndex() {
    OpenStatement(query_, queueIndexCountStatement());
    return query_.field(QStringLiteral("INDICES")).asInteger() > 0;
}

bool QueueTables::createStatusIndex() {
    if (hasStatusIndex()) return false;
    create(createQueueIndexStatement(), [this] { return hasStatusIndex(); });
    return true;
}

bool QueueTables::exists(const QString& table) {
    OpenStatement(query_, tableExistsStatement(table));
    return query_.field(QStringLiteral("CANTIDAD")).asInteger() != 0;
}

void QueueTables::create(const QString& statement, const std::function<bool()>& made) {
    RunUnlessMadeMeanwhile(query_, statement, {kObjectExists, kIndexExists}, made);
}

}  // namespace tresvia
