// The operator's queue commands against the SQL Server stand-in: what status counts, which rows
// a filter finds, which rows requeue changes, and what the commands print and return.
#include "service/queueadmin.h"
#include "service/queuecommand.h"

#include "data/connection.h"
#include "data/querystatement.h"
#include "platform/error.h"
#include "queue/failurereasons.h"
#include "queue/uncertaindelivery.h"
#include "service/queuetables.h"
#include "platform/windows1252.h"
#include "support/qstringprinting.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;
using tresvia::test::TestDatabase;

namespace {

// Dated around the period 2026-12-01 to 2026-12-03, its first and last instants included.
const char kQueueRows[] =
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-11-30 23:59:59.997','E','00000100','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 00:00:00','E','00000101','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-02 11:00:00','LP','01_3','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-03 23:59:59.997','AV','01','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-04 00:00:00','E','00000104','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-02 09:00:00','E','00000106','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (NULL,'XX','1','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-05 08:00:00','E','00000108','A')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-06 00:00:00','LP','02_1','A')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-02 10:00:00','E','00000110',NULL)\n";

const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 3);

QueueCommand commandOf(QueueCommand::Kind kind, bool dryRun = false) {
    QueueCommand command;
    command.kind = kind;
    command.dryRun = dryRun;
    return command;
}

QList<int> identifiers(const QList<QueueRow>& rows) {
    QList<int> identifiers;
    for (const QueueRow& row : rows) identifiers << row.identifier;
    return identifiers;
}

class QueueAdminTest : public testing::Test {
protected:
    void SetUp() override {
        db.execute((createQueueTableStatement() + u'\n').toStdString() + kQueueRows);
        db.execute(FailureReasons::createTableStatement().toStdString());
        connection.setConnectionString(db.adoConnectionString());
        ASSERT_TRUE(base.isValid());
    }

    // Every row's status, in queue order: what a command must or must not have changed.
    std::string statuses() {
        std::string all;
        for (int identifier = 1; identifier <= 10; ++identifier) {
            const std::string status =
                db.scalar("SELECT ISNULL(ESTATUS,'-') FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=" + std::to_string(identifier));
            all += status.empty() ? "?" : status;
        }
        return all;
    }

    // The service's settings file, pointing at the test database.
    QString settingsFile(const QString& server) {
        const QString path = QDir(base.path()).filePath("CONTROL.INI");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(toWindows1252(QStringLiteral("[Configuración]\r\nSERVER=%1\r\nUSER=%2\r\nPASS=%3\r\nDB=%4\r\n")
                                     .arg(server, db.user(), db.password(), db.databaseName())));
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    Run run(const QueueCommand& command, const QString& iniPath) {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int exitCode = runQueueCommand(command, iniPath, connection, outStream, errStream);
        return {exitCode, out, err};
    }
    Run run(const QueueCommand& command) { return run(command, settingsFile(db.server())); }

    QueueAdmin& admin() { return admin_; }

    // Whether an error that ends only its statement on a fresh connection ends the whole batch on
    // this one: what a batch that turned XACT_ABORT on and left it so does to the work after it.
    bool statementErrorsEndTheBatch() {
        Query probe(connection);
        EXPECT_THROW(RunStatement(probe, "CREATE TABLE #SONDA (K int NOT NULL PRIMARY KEY) INSERT INTO #SONDA VALUES (1) "
                                         "INSERT INTO #SONDA VALUES (1) INSERT INTO #SONDA VALUES (2)"),
                     Error);
        OpenStatement(probe, "SELECT COUNT(*) AS FILAS FROM #SONDA");
        const bool ended = probe.field(QStringLiteral("FILAS")).asInteger() == 1;
        RunStatement(probe, "DROP TABLE #SONDA");
        return ended;
    }

    TestDatabase db;
    Connection connection;
    QTemporaryDir base;
    QueueAdmin admin_{connection};
};

TEST_F(QueueAdminTest, StatusCountsByStatusAndTypeAndAgesTheNextPendingRowByTheServersClock) {
    // Pending rows: the lowest number is the one the service takes next, however it is dated.
    db.execute("UPDATE DOCUMENTOSEMAIL SET FECHA=DATEADD(minute,-90,GETDATE()) WHERE CORRELATIVO=8");
    QueueAdmin admin(connection);
    const QueueStatus status = admin.status();
    QStringList counts;
    for (const QueueCount& count : status.counts) counts << QStringLiteral("%1 %2 %3").arg(count.status, count.type).arg(count.rows);
    EXPECT_EQ(counts, QStringList({" E 1", "A E 1", "A LP 1", "B E 1", "C AV 1", "C E 3", "C LP 1", "C XX 1"}));
    ASSERT_TRUE(status.oldestPending);
    EXPECT_EQ(status.oldestPending->identifier, 8);
    EXPECT_EQ(status.oldestPending->number, "00000108");
    ASSERT_TRUE(status.oldestPendingSeconds);
    EXPECT_GE(*status.oldestPendingSeconds, 90 * 60);
    EXPECT_LT(*status.oldestPendingSeconds, 91 * 60);

    const Run printed = run(commandOf(QueueCommand::Kind::Status));
    EXPECT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    EXPECT_EQ(printed.out,
              "Tipo   Pendientes (A)  Enviadas (B)  Fallidas (C)  Otro estado\n"
              "AV                  0             0             1            0\n"
              "E                   1             1             3            1\n"
              "LP                  1             0             1            0\n"
              "XX                  0             0             1            0\n"
              "Total               2             1             6            1\n"
              "Pendiente más antigua: fila 8 (E 00000108), en cola desde " +
                  status.oldestPending->queuedAt.toString("yyyy-MM-dd HH:mm:ss") + " (hace 1 h 30 min)\n"
              "Índice por ESTATUS: no; cada búsqueda de filas pendientes recorre toda la tabla (tresvia-service "
              "add-index lo crea)\n");

    // A pending row without FECHA has no age; a queue without pending rows has no oldest one.
    db.execute("UPDATE DOCUMENTOSEMAIL SET FECHA=NULL WHERE CORRELATIVO=8");
    EXPECT_FALSE(admin.status().oldestPendingSeconds);
    EXPECT_TRUE(run(commandOf(QueueCommand::Kind::Status)).out.contains("fila 8 (E 00000108), sin fecha de ingreso\n"));
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE ESTATUS='A'");
    EXPECT_FALSE(admin.status().oldestPending);
    EXPECT_TRUE(run(commandOf(QueueCommand::Kind::Status)).out.contains("\nNo hay filas pendientes\n"));
    db.execute("DELETE FROM DOCUMENTOSEMAIL");
    EXPECT_EQ(run(commandOf(QueueCommand::Kind::Status)).out, "La cola DOCUMENTOSEMAIL no tiene filas\n");
}

TEST_F(QueueAdminTest, ListFindsTheRowsOfEveryFilter) {
    struct Case {
        const char* name;
        QueueFilter filter;
        QList<int> rows;
    };
    const Case cases[] = {
        // Newest first, as the desk's window shows them.
        {"everything", {}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"failed", {"C", "", {}, {}}, {7, 5, 4, 3, 2, 1}},
        {"orders", {"", "E", {}, {}}, {10, 8, 6, 5, 2, 1}},
        // The period's first and last instants are in it; rows without FECHA in none.
        {"period", {"", "", kFirst, kLast}, {10, 6, 4, 3, 2}},
        {"failed in the period", {"C", "", kFirst, kLast}, {4, 3, 2}},
        {"up to a day", {"", "", {}, QDate(2026, 11, 30)}, {1}},
        {"from a day", {"", "", QDate(2026, 12, 4), {}}, {9, 8, 5}},
        {"pending price lists", {"A", "LP", {}, {}}, {9}},
        {"a quote stays in its literal", {"", "E'", {}, {}}, {}},
    };
    QueueAdmin admin(connection);
    for (const Case& c : cases) EXPECT_EQ(identifiers(admin.list(c.filter)), c.rows) << c.name;

    QueueCommand command = commandOf(QueueCommand::Kind::List);
    command.filter = {"C", "", kFirst, kLast};
    command.verbose = true;
    const Run printed = run(command);
    EXPECT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    EXPECT_EQ(printed.out,
              "-- Sentencia ejecutada:\n"
              "SET DATEFORMAT YMD\n"
              "SELECT CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS FROM DOCUMENTOSEMAIL WITH (NOLOCK) WHERE (ESTATUS='C') "
              "And (FECHA>='2026-12-01') And (FECHA<='2026-12-03 23:59:59.998') ORDER BY CORRELATIVO DESC\n"
              "Fila  Fecha                Tipo  Número    Estado\n"
              "   4  2026-12-03 23:59:59  AV    01        C fallida\n"
              "   3  2026-12-02 11:00:00  LP    01_3      C fallida\n"
              "   2  2026-12-01 00:00:00  E     00000101  C fallida\n"
              "3 filas\n");
    // A number with a line break still takes one line.
    db.execute("UPDATE DOCUMENTOSEMAIL SET NUMEROD='01'+CHAR(10)+'2', ESTATUS='X' WHERE CORRELATIVO=7");
    command.filter = {"X", "", {}, {}};
    command.verbose = false;
    EXPECT_EQ(run(command).out,
              "Fila  Fecha  Tipo  Número  Estado\n"
              "   7  -      XX    01?2    X\n"
              "1 fila\n");
}

TEST_F(QueueAdminTest, RequeueByNumberTakesBackFailedRowsAndSentOnesOnlyWhenAsked) {
    QueueAdmin admin(connection);
    const RequeueOutcome outcome = admin.requeue({{2, 6, 8, 10, 99}, {}, false}, false);
    EXPECT_EQ(identifiers(outcome.rows), QList<int>({2, 6, 8, 10}));
    EXPECT_EQ(outcome.rows[0].status, "C");  // as it was before
    EXPECT_EQ(outcome.missing, QList<int>({99}));
    EXPECT_EQ(statuses(), "CACCCBCAA-");

    EXPECT_EQ(identifiers(admin.requeue({{6, 7}, {}, true}, false).rows), QList<int>({6, 7}));
    EXPECT_EQ(statuses(), "CACCCAAAA-");

    // What the operator reads, and the exit status that says not everything named went back.
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE CORRELATIVO=6");
    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    command.requeue = {{1, 6, 8, 10, 99}, {}, false};
    const Run printed = run(command);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_EQ(printed.out,
              "-- Sentencia ejecutada:\n"
              "SET XACT_ABORT ON\n"
              "BEGIN TRANSACTION\n"
              "SELECT CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS,0 AS INCIERTA,CAST(NULL AS varchar(2000)) AS MOTIVO INTO "
              "#REENCOLAR FROM DOCUMENTOSEMAIL WITH (UPDLOCK,HOLDLOCK) WHERE CORRELATIVO IN (1,6,8,10,99)\n"
              "IF OBJECT_ID('DOCUMENTOSEMAIL_ERRORES') IS NOT NULL UPDATE R SET INCIERTA=1,MOTIVO=E.TEXTO FROM #REENCOLAR R "
              "INNER JOIN DOCUMENTOSEMAIL_ERRORES E WITH (UPDLOCK,HOLDLOCK) ON E.CORRELATIVO=R.CORRELATIVO WHERE "
              "R.ESTATUS='C' AND (E.TEXTO LIKE '%el mensaje completo y no dio su respuesta final%' OR E.TEXTO LIKE "
              "'%enviado, pero no se pudo marcar B%')\n"
              "IF OBJECT_ID('DOCUMENTOSEMAIL_ERRORES') IS NOT NULL DELETE FROM DOCUMENTOSEMAIL_ERRORES WHERE CORRELATIVO "
              "IN (SELECT CORRELATIVO FROM DOCUMENTOSEMAIL WHERE ((CORRELATIVO IN (1,6,8,10,99)) And (ESTATUS='C')) And "
              "(CORRELATIVO NOT IN (SELECT CORRELATIVO FROM #REENCOLAR WHERE INCIERTA=1)))\n"
              "UPDATE DOCUMENTOSEMAIL WITH (ROWLOCK) SET ESTATUS='A' WHERE ((CORRELATIVO IN (1,6,8,10,99)) And "
              "(ESTATUS='C')) And (CORRELATIVO NOT IN (SELECT CORRELATIVO FROM #REENCOLAR WHERE INCIERTA=1))\n"
              "SELECT CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS,INCIERTA,MOTIVO FROM #REENCOLAR ORDER BY CORRELATIVO\n"
              "DROP TABLE #REENCOLAR\n"
              "COMMIT TRANSACTION\n"
              "SET XACT_ABORT OFF\n"
              "Fila 1 (E 00000100, 2026-11-30 23:59:59): de C a A\n"
              "Fila 6 (E 00000106, 2026-12-02 09:00:00): no vuelve a la cola: ya fue enviada (B); --include-sent la "
              "envía de nuevo\n"
              "Fila 8 (E 00000108, 2026-12-05 08:00:00): ya está pendiente (A)\n"
              "Fila 10 (E 00000110, 2026-12-02 10:00:00): no vuelve a la cola: su estado es '-', no C\n"
              "Fila 99: no existe\n"
              "1 fila vuelve a la cola (A)\n");
    EXPECT_EQ(statuses(), "AACCCBAAA-");
    // Rows already pending are no failure: the queue is as asked.
    command.requeue = {{1, 8}, {}, false};
    EXPECT_EQ(run(command).exitCode, 0);
}

TEST_F(QueueAdminTest, RequeueByPeriodTakesBackOnlyTheFailedRowsOfThePeriodAndType) {
    QueueAdmin admin(connection);
    EXPECT_EQ(identifiers(admin.requeue({{}, {"", "LP", kFirst, kLast}, false}, false).rows), QList<int>({3}));
    EXPECT_EQ(statuses(), "CCACCBCAA-");

    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    command.requeue = {{}, {"", "", kFirst, kLast}, false};
    const Run printed = run(command);
    EXPECT_EQ(printed.exitCode, 0) << qPrintable(printed.err);
    EXPECT_TRUE(printed.out.endsWith("Fila 2 (E 00000101, 2026-12-01 00:00:00): de C a A\n"
                                     "Fila 4 (AV 01, 2026-12-03 23:59:59): de C a A\n"
                                     "2 filas vuelven a la cola (A)\n"))
        << qPrintable(printed.out);
    EXPECT_EQ(statuses(), "CAAACBCAA-");
    EXPECT_TRUE(run(command).out.endsWith("\n0 filas vuelven a la cola (A)\n"));
}

TEST_F(QueueAdminTest, ADryRunChangesNothingAndShowsWhatWouldChange) {
    const std::string before = statuses();
    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    command.dryRun = true;
    command.requeue = {{}, {"", "", kFirst, kLast}, false};
    const Run period = run(command);
    EXPECT_EQ(period.exitCode, 0) << qPrintable(period.err);
    EXPECT_TRUE(period.out.startsWith("-- Sentencia que se ejecutaría (--dry-run, no cambia nada):\n"
                                      "SET DATEFORMAT YMD\nSET XACT_ABORT ON\nBEGIN TRANSACTION\n"))
        << qPrintable(period.out);
    EXPECT_TRUE(period.out.endsWith("Fila 4 (AV 01, 2026-12-03 23:59:59): pasaría de C a A\n"
                                    "3 filas volverían a la cola (A); --dry-run: nada ha cambiado\n"))
        << qPrintable(period.out);

    command.requeue = {{6, 99}, {}, true};
    const Run numbers = run(command);
    EXPECT_EQ(numbers.exitCode, 1);  // as the real run would end: row 99 does not exist
    EXPECT_TRUE(numbers.out.contains("Fila 6 (E 00000106, 2026-12-02 09:00:00): pasaría de B a A\nFila 99: no existe\n"))
        << qPrintable(numbers.out);
    EXPECT_EQ(statuses(), before);

    // status and list only show their statements: they reach no database, not even through
    // settings that do not exist.
    const Run status = run(commandOf(QueueCommand::Kind::Status, true), QDir(base.path()).filePath("none/CONTROL.INI"));
    EXPECT_EQ(status.exitCode, 0) << qPrintable(status.err);
    EXPECT_EQ(status.out, "-- Sentencia que se ejecutaría (--dry-run, no cambia nada):\n" +
                              queueStatusStatements().join(u'\n') + u'\n');
}

// The service records why a row failed; the operator reads it, and a row sent again has failed
// for nothing yet.
TEST_F(QueueAdminTest, FailureReasonsShowInStatusAndListAndGoWithARequeue) {
    Query query(connection);
    FailureReasons reasons(query);
    reasons.record(2, "Error al enviar pedido N: 00000101: Login denied");
    reasons.record(3, "Error al enviar pedido N: 01_3: Connection refused");
    reasons.record(3, "Error al enviar pedido N: 01_3: Login denied");  // the newer one replaces it
    db.execute("UPDATE DOCUMENTOSEMAIL_ERRORES SET FECHA='2026-12-13 10:04:00' WHERE CORRELATIVO=2");
    db.execute("UPDATE DOCUMENTOSEMAIL_ERRORES SET FECHA='2026-12-13 10:05:00' WHERE CORRELATIVO=3");

    EXPECT_TRUE(run(commandOf(QueueCommand::Kind::Status)).out.contains(
        "\nÚltimo motivo de fallo: fila 3, 2026-12-13 10:05:00: Error al enviar pedido N: 01_3: Login denied\n"));
    QueueCommand list = commandOf(QueueCommand::Kind::List);
    list.filter = {"C", "", kFirst, kLast};
    EXPECT_FALSE(run(list).out.contains("Motivos"));
    list.verbose = true;
    EXPECT_TRUE(run(list).out.endsWith("   2  2026-12-01 00:00:00  E     00000101  C fallida\n"
                                       "Motivos:\n"
                                       "  fila 2, 2026-12-13 10:04:00: Error al enviar pedido N: 00000101: Login denied\n"
                                       "  fila 3, 2026-12-13 10:05:00: Error al enviar pedido N: 01_3: Login denied\n"
                                       "3 filas\n"))
        << qPrintable(run(list).out);

    // A dry run keeps them; a row named that does not go back keeps its own.
    QueueAdmin admin(connection);
    admin.requeue({{2}, {}, false}, true);
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE CORRELATIVO=3");
    admin.requeue({{2, 3}, {}, false}, false);
    EXPECT_EQ(statuses(), "CABCCBCAA-");
    const QMap<int, FailureReason> left = reasons.read({1, 2, 3});
    EXPECT_EQ(left.keys(), QList<int>({3}));
    EXPECT_EQ(left.value(3).text, "Error al enviar pedido N: 01_3: Login denied");

    // A database whose service has not made the table yet has no reasons, and requeues all the same.
    db.execute("DROP TABLE DOCUMENTOSEMAIL_ERRORES");
    EXPECT_TRUE(reasons.read({3}).isEmpty());
    EXPECT_FALSE(admin.status().latestFailure);
    EXPECT_EQ(identifiers(admin.requeue({{1}, {}, false}, false).rows), QList<int>({1}));
    EXPECT_EQ(statuses(), "AABCCBCAA-");
}

// A row whose message the server may hold already (its final reply was lost, or its "B" mark
// failed) is not sent twice because someone requeued the failed rows: it stays failed, by
// name, until the operator says it did not arrive.
TEST_F(QueueAdminTest, RequeueHoldsBackRowsWhoseMessageMayHaveGoneOutUntilTheyAreIncluded) {
    Query query(connection);
    FailureReasons reasons(query);
    const QString lostReply = "Error al enviar pedido N: 00000101: " + UnconfirmedDeliveryText("Connection died");
    const QString notMarked = "Error al enviar pedido N: 01_3: " + SentButNotMarkedText("Transaction was deadlocked");
    reasons.record(2, lostReply);
    reasons.record(3, notMarked);
    reasons.record(4, "Error al enviar pedido N: 01: Login denied");
    // A sent row never had such a reason; should one be left, the row is still no failed row.
    reasons.record(6, lostReply);

    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    struct Case {
        const char* name;
        RequeueRequest request;
        bool dryRun;
        int exitCode;
        const char* statuses;
        QList<int> reasonsLeft;
    };
    const Case cases[] = {
        {"a dry run tells", {{1, 2, 3, 4}, {}, false, false}, true, kRowsHeldBack, "CCCCCBCAA-", {2, 3, 4, 6}},
        {"by number", {{1, 2, 3, 4}, {}, false, false}, false, kRowsHeldBack, "ACCACBCAA-", {2, 3, 6}},
        {"by period", {{}, {"", "", kFirst, kLast}, false, false}, false, kRowsHeldBack, "ACCACBCAA-", {2, 3, 6}},
        // Held back, but the sent row's own refusal counts first.
        {"with a sent row", {{3, 6}, {}, false, false}, false, 1, "ACCACBCAA-", {2, 3, 6}},
        {"included", {{2, 3, 6}, {}, true, true}, false, 0, "AAAACACAA-", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command.requeue = c.request;
        command.dryRun = c.dryRun;
        const Run printed = run(command);
        EXPECT_EQ(printed.exitCode, c.exitCode) << qPrintable(printed.err);
        EXPECT_EQ(statuses(), c.statuses);
        EXPECT_EQ(reasons.read({1, 2, 3, 4, 5, 6}).keys(), c.reasonsLeft);
        if (c.exitCode != kRowsHeldBack) continue;
        // Each by name, with why, then what to do.
        EXPECT_TRUE(printed.out.contains(
            "Fila 2 (E 00000101, 2026-12-01 00:00:00): no vuelve a la cola: puede que su mensaje ya haya llegado; "
            "compruébelo antes (--include-unconfirmed la envía de nuevo)\n  Motivo: " + lostReply + "\n"
            "Fila 3 (LP 01_3, 2026-12-02 11:00:00): no vuelve a la cola: puede que su mensaje ya haya llegado; "
            "compruébelo antes (--include-unconfirmed la envía de nuevo)\n  Motivo: " + notMarked + "\n"))
            << qPrintable(printed.out);
        EXPECT_TRUE(printed.out.endsWith("\n2 filas retenidas: el servidor pudo haber entregado su mensaje. Pregunte a un "
                                         "destinatario o busque el mensaje en la carpeta de enviados; solo si no llegó: "
                                         "requeue NÚMERO... --include-unconfirmed\n"))
            << qPrintable(printed.out);
    }

    // The batch reads the reasons itself: one written after the rows were looked at counts.
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='C' WHERE CORRELATIVO=1");
    const QList<QueueRow> seen = admin().find({1});
    ASSERT_EQ(seen.size(), 1);
    reasons.record(1, "Error al enviar pedido N: 00000100: " + SentButNotMarkedText("Lock request time out period exceeded."));
    const RequeueOutcome outcome = admin().requeue({{1}, {}, false, false}, false);
    EXPECT_EQ(outcome.unconfirmed.keys(), QList<int>({1}));
    EXPECT_TRUE(holdsBack({{1}, {}, false, false}, outcome, outcome.rows.first()));
    EXPECT_EQ(statuses(), "CAAACACAA-");

    // Without the reasons table (a service of before) nothing is known to have gone out, and
    // nothing says otherwise.
    db.execute("DROP TABLE DOCUMENTOSEMAIL_ERRORES");
    command.requeue = {{1}, {}, false, false};
    command.dryRun = false;
    const Run old = run(command);
    EXPECT_EQ(old.exitCode, 0) << qPrintable(old.err);
    EXPECT_TRUE(old.out.endsWith("\nFila 1 (E 00000100, 2026-11-30 23:59:59): de C a A\n1 fila vuelve a la cola (A)\n"))
        << qPrintable(old.out);
    EXPECT_EQ(statuses(), "AAAACACAA-");
}

// A statement of the batch that fails (here the copy of a reason wider than the service writes,
// from a reasons table made by hand) stops the whole requeue: a row whose message may have gone
// out is not sent again for want of its mark, no other row goes back, no reason is lost, and the
// connection is left as it was for the work after it.
TEST_F(QueueAdminTest, ARequeueThatFailsHalfWayChangesNothing) {
    db.execute("DROP TABLE DOCUMENTOSEMAIL_ERRORES");
    db.execute("CREATE TABLE DOCUMENTOSEMAIL_ERRORES([CORRELATIVO] [int] NOT NULL, [FECHA] [datetime] NOT NULL, "
               "[TEXTO] [varchar](4000) NOT NULL, CONSTRAINT [PK_DOCUMENTOSEMAIL_ERRORES] PRIMARY KEY CLUSTERED(CORRELATIVO))");
    const QString wide =
        "Error al enviar pedido N: 00000101: " + UnconfirmedDeliveryText(QString(FailureReasons::MaximumLength, u'x'));
    db.execute("INSERT INTO DOCUMENTOSEMAIL_ERRORES (CORRELATIVO,FECHA,TEXTO) VALUES (2,GETDATE(),'" + wide.toStdString() + "')");
    ASSERT_FALSE(statementErrorsEndTheBatch());

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "requeue");
        try {
            admin().requeue({{1, 2}, {}, false, false}, dryRun);
            ADD_FAILURE() << "the requeue reported no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().contains("truncated")) << qPrintable(error.message());
        }
        EXPECT_EQ(statuses(), "CCCCCBCAA-");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL_ERRORES WHERE CORRELATIVO=2"), "1");
        EXPECT_FALSE(statementErrorsEndTheBatch());
    }

    // The operator reads the server's error, and the exit status says that nothing was done.
    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    command.requeue = {{1, 2}, {}, false, false};
    const Run printed = run(command);
    EXPECT_EQ(printed.exitCode, 1);
    EXPECT_TRUE(printed.err.contains("truncated")) << qPrintable(printed.err);
    EXPECT_EQ(statuses(), "CCCCCBCAA-");

    // A requeue that succeeds leaves the connection as it found it too.
    db.execute("DELETE FROM DOCUMENTOSEMAIL_ERRORES");
    EXPECT_EQ(identifiers(admin().requeue({{1, 2}, {}, false, false}, false).rows), QList<int>({1, 2}));
    EXPECT_EQ(statuses(), "AACCCBCAA-");
    EXPECT_FALSE(statementErrorsEndTheBatch());
}

// A queue from before the index gets it from the operator, once; status says which it is.
TEST_F(QueueAdminTest, AddIndexCreatesTheIndexOnceAndStatusSaysWhetherItIsThere) {
    const QString statement = createQueueIndexStatement();
    QueueCommand command = commandOf(QueueCommand::Kind::AddIndex, true);
    const Run dry = run(command);
    EXPECT_EQ(dry.exitCode, 0) << qPrintable(dry.err);
    EXPECT_EQ(dry.out, "-- Sentencia que se ejecutaría (--dry-run, no cambia nada):\n" + statement + u'\n');
    EXPECT_FALSE(admin().status().statusIndex);

    command.dryRun = false;
    const Run made = run(command);
    EXPECT_EQ(made.exitCode, 0) << qPrintable(made.err);
    EXPECT_EQ(made.out, "-- Sentencia ejecutada:\n" + statement + "\nÍndice IX_DOCUMENTOSEMAIL_ESTATUS creado\n");
    EXPECT_TRUE(admin().status().statusIndex);
    EXPECT_TRUE(run(commandOf(QueueCommand::Kind::Status)).out.endsWith("\nÍndice por ESTATUS: sí\n"));
    for (const bool dryRun : {false, true})
        EXPECT_EQ(run(commandOf(QueueCommand::Kind::AddIndex, dryRun)).out,
                  "DOCUMENTOSEMAIL ya tiene un índice por ESTATUS: no hay nada que hacer\n");

    db.execute("DROP TABLE DOCUMENTOSEMAIL");
    const Run missing = run(command);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.startsWith("La base de datos no tiene la cola DOCUMENTOSEMAIL")) << qPrintable(missing.err);
}

TEST_F(QueueAdminTest, SettingsOrADatabaseThatFailEndWithTheirMessage) {
    const Run missing = run(commandOf(QueueCommand::Kind::Status), QDir(base.path()).filePath("none/CONTROL.INI"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "No existe el archivo de configuración " + QDir(base.path()).filePath("none/CONTROL.INI") + u'\n');

    QueueCommand command = commandOf(QueueCommand::Kind::Requeue);
    command.requeue = {{2}, {}, false};
    const Run unreachable = run(command, settingsFile("127.0.0.1,1"));
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_TRUE(unreachable.err.startsWith("No se pudo conectar con el servidor 127.0.0.1,1")) << qPrintable(unreachable.err);
    EXPECT_TRUE(unreachable.out.isEmpty()) << qPrintable(unreachable.out);
    EXPECT_EQ(statuses(), "CCCCCBCAA-");
}

}  // namespace
