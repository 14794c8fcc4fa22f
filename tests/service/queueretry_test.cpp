// "Reintentar" against the SQL Server stand-in: which rows go back to pending, after which
// question and which authorization, and that nothing else changes.
#include "service/queueretry.h"

#include "context/authorization.h"
#include "context/userprofile.h"
#include "queue/failurereasons.h"
#include "queue/uncertaindelivery.h"
#include "support/answeringpresenter.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

const char kQueue[] =
    "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
    "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
    "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 10:00:00','E','00000101','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 10:05:00','LP','01_3','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 10:10:00','AV','01','A')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (NULL,'XX','1',NULL)\n";

class ScriptedAsker : public AuthorizationAsker {
public:
    AuthorizationAnswer answer;
    int asked = 0;
    std::function<void()> whileAsked;  // what happens elsewhere while the supervisor types
    AuthorizationAnswer ask(int) override {
        ++asked;
        if (whileAsked) whileAsked();
        return answer;
    }
};

class QueueRetryTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        db.execute(kQueue);
        userProfile() = UserProfile();
        contextGlobals().currentUserCode = QStringLiteral("CAJERO");  // level 3
        previousAsker_ = setAuthorizationAsker(asker);
        previousPresenter_ = setMessagePresenter(questions);
    }
    void TearDown() override {
        setAuthorizationAsker(previousAsker_);
        setMessagePresenter(previousPresenter_);
        contextGlobals().currentUserCode.clear();
        test::ConnectedDatabaseTest::TearDown();
    }

    // Every column of every row, in queue order.
    std::string table() {
        std::string all;
        for (int identifier = 1; identifier <= 4; ++identifier)
            all += db.scalar("SELECT CONVERT(VARCHAR(23),ISNULL(FECHA,0),121)+TIPODOC+NUMEROD+ISNULL(ESTATUS,'-') "
                             "FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=" + std::to_string(identifier)) + "|";
        return all;
    }
    std::string statuses() {
        std::string all;
        for (int identifier = 1; identifier <= 4; ++identifier) {
            const std::string status = db.scalar("SELECT ISNULL(ESTATUS,'-') FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=" +
                                                 std::to_string(identifier));
            all += status;
        }
        return all;
    }
    QueueRow row(int identifier) {
        const QList<QueueRow> rows = admin.find({identifier});
        return rows.isEmpty() ? QueueRow{} : rows.first();
    }

    QueueAdmin admin{fmDataM().SrvConnection};
    std::shared_ptr<ScriptedAsker> asker = std::make_shared<ScriptedAsker>();
    std::shared_ptr<test::AnsweringPresenter> questions = std::make_shared<test::AnsweringPresenter>();

private:
    std::shared_ptr<AuthorizationAsker> previousAsker_;
    std::shared_ptr<MessagePresenter> previousPresenter_;
};

}  // namespace

TEST_F(QueueRetryTest, WhatEachStatusAllows) {
    EXPECT_EQ(retryStep(row(1)), RetryStep::Requeue);
    EXPECT_EQ(retryStep(row(2)), RetryStep::ConfirmResend);
    EXPECT_EQ(retryStep(row(3)), RetryStep::NotApplicable);
    EXPECT_EQ(retryStep(row(4)), RetryStep::NotApplicable);
    for (int identifier : {3, 4})
        EXPECT_EQ(retryQueueRows(admin, {row(identifier)}).kind, RetryOutcome::Kind::NotApplicable);
    EXPECT_EQ(statuses(), "CBA-");
    EXPECT_EQ(asker->asked, 0);
    EXPECT_TRUE(questions->shown.empty());
}

// The parameter of its own decides: not there, the retry is not guarded; active with a key, it
// needs someone entitled; inactive, nobody may.
TEST_F(QueueRetryTest, AFailedRowGoesBackToPendingOnlyWhenAuthorized) {
    struct Case {
        const char* name;
        const char* parameter;  // Activo, Clave of the SSPARM row; nothing: no row
        int authorizerLevel;
        RetryOutcome::Kind outcome;
        int asked;
        const char* statuses;
    };
    const Case cases[] = {
        {"not guarded", nullptr, 0, RetryOutcome::Kind::Done, 0, "ABA-"},
        {"dialog cancelled", "1, 1", 0, RetryOutcome::Kind::Refused, 1, "CBA-"},
        {"a level that may not", "1, 1", 4, RetryOutcome::Kind::Refused, 1, "CBA-"},
        {"a supervisor authorizes", "1, 1", 1, RetryOutcome::Kind::Done, 1, "ABA-"},
        {"inactive", "0, 1", 1, RetryOutcome::Kind::Refused, 0, "CBA-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='C' WHERE CORRELATIVO=1 DELETE FROM SSPARM WHERE Modulo=901 AND Parametro=40");
        if (c.parameter)
            db.execute(std::string("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) "
                                   "VALUES ('_N_03', 901, 40, ") + c.parameter + ", 1)");
        asker->asked = 0;
        asker->answer = {c.authorizerLevel, QStringLiteral("ADMIN")};
        const std::string before = table();
        const RetryOutcome outcome = retryQueueRows(admin, {row(1)});
        EXPECT_EQ(outcome.kind, c.outcome);
        EXPECT_EQ(asker->asked, c.asked);
        EXPECT_EQ(statuses(), c.statuses);
        // Only the status of the row retried, if anything.
        std::string expected = before;
        if (c.outcome == RetryOutcome::Kind::Done) {
            expected[expected.find('|') - 1] = 'A';
            EXPECT_TRUE(outcome.complete);
            EXPECT_EQ(outcome.report,
                      (QStringList{QStringLiteral("Fila 1 (E - Pedido 00000101, del 01/12/2026 10:00:00): de Fallido a Pendiente."),
                                   QStringLiteral("El servicio la envía de nuevo cuando le llegue su turno.")}));
        }
        EXPECT_EQ(table(), expected);
    }
    EXPECT_TRUE(questions->shown.empty());
}

TEST_F(QueueRetryTest, ASentRowGoesAgainOnlyAfterTheQuestion) {
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_N_03', 901, 40, 1, 1, 1)");
    asker->answer = {1, QStringLiteral("ADMIN")};

    questions->answers = {MessageBoxResult::No};
    EXPECT_EQ(retryQueueRows(admin, {row(2)}).kind, RetryOutcome::Kind::Declined);
    EXPECT_EQ(asker->asked, 0);  // nobody authorizes what was declined
    EXPECT_EQ(statuses(), "CBA-");

    questions->answers = {MessageBoxResult::Yes};
    const RetryOutcome outcome = retryQueueRows(admin, {row(2)});
    EXPECT_EQ(outcome.kind, RetryOutcome::Kind::Done);
    EXPECT_EQ(asker->asked, 1);
    EXPECT_EQ(statuses(), "CAA-");
    EXPECT_EQ(outcome.report.first(),
              QStringLiteral("Fila 2 (LP - Lista de precios 01_3, del 01/12/2026 10:05:00): de Enviado a Pendiente."));
    ASSERT_EQ(questions->shown.size(), 2u);
    EXPECT_EQ(questions->shown[0], QStringLiteral("La fila 2 (LP - Lista de precios 01_3, del 01/12/2026 10:05:00) ya fue "
                                                  "enviada.\r¿Enviarla de nuevo?"));
}

// The row was sent by the service between the look and the retry: the batch's own reading
// decides, and it says so.
TEST_F(QueueRetryTest, ARowThatChangedMeanwhileIsReportedAsItIs) {
    const QueueRow seen = row(1);
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE CORRELATIVO=1");
    const RetryOutcome outcome = retryQueueRows(admin, {seen});
    EXPECT_EQ(outcome.kind, RetryOutcome::Kind::Done);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(statuses(), "BBA-");
    EXPECT_EQ(outcome.report, QStringList{QStringLiteral("Fila 1 (E - Pedido 00000101, del 01/12/2026 10:00:00): ahora está "
                                                         "Enviado y no vuelve a la cola.")});

    // Gone altogether: said so, nothing else.
    db.execute("DELETE FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=1");
    const RetryOutcome gone = retryQueueRows(admin, {seen});
    EXPECT_FALSE(gone.complete);
    EXPECT_EQ(gone.report, QStringList{QStringLiteral("La fila 1 ya no está en la cola: nada cambió.")});
}

// A failed row whose message may be in its recipients' hands already goes again only when the
// user, asked by name and with the reason, says so; the rows chosen with it go regardless.
TEST_F(QueueRetryTest, ARowWhoseMessageMayHaveGoneGoesAgainOnlyAfterItsQuestion) {
    db.execute("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 10:20:00','E','00000105','C')");
    db.execute(FailureReasons::createTableStatement().toStdString());
    Query query(fmDataM().SrvConnection);
    FailureReasons reasons(query);
    const QString lostReply = "Error al enviar pedido N: 00000101: " + UnconfirmedDeliveryText("Connection died");
    reasons.record(1, lostReply);
    reasons.record(5, "Error al enviar pedido N: 00000105: Login denied");
    const QString question = QStringLiteral("Puede que el mensaje de la fila 1 (E - Pedido 00000101, del 01/12/2026 10:00:00) "
                                            "ya haya llegado a sus destinatarios:\r") +
                             lostReply + QStringLiteral("\r\rCompruebe antes si llegó, o lo recibirán dos veces.\r¿Enviarla de nuevo?");

    questions->answers = {MessageBoxResult::No};
    const RetryOutcome others = retryQueueRows(admin, {row(1), row(5)});
    EXPECT_EQ(questions->shown, std::vector<QString>{question});
    EXPECT_EQ(others.kind, RetryOutcome::Kind::Done);
    EXPECT_TRUE(others.complete);
    EXPECT_EQ(others.retried, QList<int>({5}));
    EXPECT_EQ(others.report, (QStringList{QStringLiteral("Fila 5 (E - Pedido 00000105, del 01/12/2026 10:20:00): de Fallido a Pendiente."),
                                          QStringLiteral("El servicio la envía de nuevo cuando le llegue su turno.")}));
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=1"), "C");
    EXPECT_EQ(reasons.read({1}).value(1).text, lostReply);  // still there for the next look

    // Alone and declined: nothing to authorize, nothing done.
    questions->answers = {MessageBoxResult::No};
    EXPECT_EQ(retryQueueRows(admin, {row(1)}).kind, RetryOutcome::Kind::Declined);
    EXPECT_EQ(asker->asked, 0);

    questions->answers = {MessageBoxResult::Yes};
    const RetryOutcome confirmed = retryQueueRows(admin, {row(1)});
    EXPECT_EQ(confirmed.kind, RetryOutcome::Kind::Done);
    EXPECT_TRUE(confirmed.complete);
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=1"), "A");
    EXPECT_TRUE(reasons.read({1}).isEmpty());

    // Its reason said nothing of the kind when the retry looked, and says so by the time the
    // supervisor has authorized it: the batch's own reading holds it back, and says why.
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='C' WHERE CORRELATIVO=1");
    reasons.record(1, "Error al enviar pedido N: 00000101: Login denied");
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_N_03', 901, 40, 1, 1, 1)");
    asker->answer = {1, QStringLiteral("ADMIN")};
    asker->whileAsked = [&] { reasons.record(1, "Error al enviar pedido N: 00000101: " + SentButNotMarkedText("deadlock")); };
    questions->shown.clear();
    const RetryOutcome meanwhile = retryQueueRows(admin, {row(1)});
    EXPECT_EQ(asker->asked, 1);
    EXPECT_TRUE(questions->shown.empty());
    EXPECT_EQ(meanwhile.kind, RetryOutcome::Kind::Done);
    EXPECT_FALSE(meanwhile.complete);
    EXPECT_EQ(meanwhile.report, QStringList{QStringLiteral("Fila 1 (E - Pedido 00000101, del 01/12/2026 10:00:00): puede que su "
                                                           "mensaje ya haya llegado, y no vuelve a la cola; Reintentar pregunta "
                                                           "antes de enviarla de nuevo.")});
    EXPECT_EQ(db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=1"), "C");
}
