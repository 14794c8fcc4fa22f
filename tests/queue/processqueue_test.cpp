#include "queue/processqueue.h"

#include "queue/failurereasons.h"
#include "queue/oauth2token.h"
#include "queue/queuemetrics.h"
#include "queue/retryschedule.h"

#include "data/connection.h"
#include "data/databaseerror.h"
#include "data/query.h"
#include "data/sqlliterals.h"
#include "platform/error.h"
#include "support/qstringprinting.h"
#include "support/mail/mailserver.h"
#include "support/mail/tokenendpoint.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tresvia;
using tresvia::test::MailServer;
using tresvia::test::MailServerOptions;
using tresvia::test::ReceivedMessage;
using tresvia::test::TokenEndpoint;
using tresvia::test::TokenEndpointOptions;

namespace {

const QString kSeparator = QStringLiteral("************************************");
const QString kFixed = QStringLiteral("gerencia@tresvia.test");
const QString kCustomer101 = QStringLiteral("compras@panaderianunez.test");
const QString kVendor01 = QStringLiteral("maria.rodriguez@tresvia.test");

const std::string kCreateQueue =
    "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
    "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
    "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))";

std::string literal(const QString& text) { return SqlLiteral(TypedValue::text(text)).toStdString(); }

void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

QStringList partTypes(const ReceivedMessage& message) {
    QStringList types;
    for (const auto& part : message.parts) types << part.contentType;
    return types;
}

class ProcessQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pdfFolder.isValid());
        db.execute(kCreateQueue);
        db.execute(FailureReasons::createTableStatement().toStdString());
        connection.setConnectionString(db.adoConnectionString());
        startMailServer({});
        settings.senderAddress = QString::fromLatin1(MailServer::kUser);
        settings.senderPassword = QString::fromLatin1(MailServer::kPassword);
        settings.fixedRecipients = kFixed;
    }

    void startMailServer(const MailServerOptions& options) {
        mail.reset();
        mail = std::make_unique<MailServer>(options);
        settings.server = {QStringLiteral("localhost"), mail->port(), MailServer::caFile(), {}};
    }

    // Queues a row the way the producer does; returns its CORRELATIVO.
    int queueSql(const QString& type, const std::string& numberSql, const std::string& statusSql = "'A'") {
        db.execute("INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (GETDATE()," + literal(type) +
                   "," + numberSql + "," + statusSql + ")");
        return std::stoi(db.scalar("SELECT MAX(CORRELATIVO) FROM DOCUMENTOSEMAIL"));
    }
    int queue(const QString& type, const QString& number) { return queueSql(type, literal(number)); }

    std::string status(int identifier) {
        return db.scalar("SELECT ESTATUS FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=" + std::to_string(identifier));
    }
    // The row's failure reason; "-" when it has none.
    std::string reason(int identifier) {
        return db.scalar("SELECT ISNULL(MAX(TEXTO),'-') FROM DOCUMENTOSEMAIL_ERRORES WHERE CORRELATIVO=" +
                         std::to_string(identifier));
    }
    std::string rowCount() { return db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL"); }

    bool pass() {
        QueueContext context{query,
                             [this](const QString& line) {
                                 log << line;
                                 if (onLog) onLog(line);
                             },
                             settings,
                             pdfFolder.path(),
                             currentNumber,
                             producers(),
                             claimRows,
                             {},
                             metrics,
                             &retries,
                             &accessToken};
        return ProcessQueue(context);
    }

    // Stand-ins for the renderer and the aging report: they record what they were asked and
    // write a small file where the real ones write the PDF.
    DocumentProducers producers() {
        return {[](int format) { return QStringLiteral("Plantilla%1").arg(format); },
                [this](const QString& name, const QString& destination, int copies, const QStringList& fields,
                       const TypedValues& values) {
                    QStringList call{name, destination, QString::number(copies)};
                    QStringList texts;
                    for (const TypedValue& value : values) texts << value.textValue();
                    for (qsizetype i = 0; i < fields.size(); ++i) call << fields[i] + u'=' + texts.value(i);
                    renders << call.join(u'|');
                    const QString prefix = texts.value(0) == u"LP" ? "Lista_Precios_" : "Pedido_";
                    if (renderWritesFile) writeFile(pdfPath(prefix + currentNumber + ".pdf"), "%PDF " + name.toUtf8());
                },
                [this](const QString& salesperson) {
                    agingRuns << salesperson;
                    aging(salesperson);
                }};
    }

    QString pdfPath(const QString& name) const { return QDir(pdfFolder.path()).filePath(name); }

    QStringList mailLog(const QString& number, const QStringList& recipients) const {
        return QStringList{"NumeroD: " + number} + recipients + QStringList{kSeparator};
    }

    test::TestDatabase db;
    Connection connection;
    Query query{connection};
    std::unique_ptr<MailServer> mail;
    QTemporaryDir pdfFolder;
    MailSettings settings;
    QString currentNumber;
    QStringList log;
    std::function<void(const QString&)> onLog;
    QStringList renders;
    bool renderWritesFile = true;
    QStringList agingRuns;
    bool claimRows = false;
    QueueMetrics* metrics = nullptr;
    // The clock of the waits and the token: tests move it instead of waiting. The waits' clock
    // also moves on by `tick` each time it is read, as a busy service's does.
    RetrySchedule::Clock::time_point now{};
    RetrySchedule::Clock::duration tick{};
    RetrySchedule retries{[this] { return now += tick; }};
    OAuth2Token accessToken{[this] { return now; }};
    std::function<void(const QString&)> aging = [this](const QString& salesperson) {
        writeFile(pdfPath("Analisis_De_Vencimiento_" + salesperson + ".pdf"), "%PDF aging");
    };
};

TEST_F(ProcessQueueTest, SendsAnOrderToTheFixedListTheCustomerAndTheSalesperson) {
    const int row = queue("E", "00000101");
    std::string statusWhenRecipientsLogged;
    onLog = [&](const QString& line) {
        if (line == kFixed) statusWhenRecipientsLogged = status(row);
    };
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "B");
    EXPECT_EQ(statusWhenRecipientsLogged, "B");
    EXPECT_EQ(currentNumber, "00000101");
    EXPECT_EQ(log, mailLog("00000101", {kFixed, kCustomer101, kVendor01}));
    EXPECT_EQ(renders, QStringList{"Plantilla251|PDF|1|TipoFAc=E|NumeroD=00000101"});
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    const ReceivedMessage& message = messages[0];
    EXPECT_EQ(message.recipients, (QStringList{kFixed, kCustomer101, kVendor01}));
    EXPECT_EQ(message.login, MailServer::kUser);
    EXPECT_EQ(message.mechanism, "LOGIN");
    EXPECT_EQ(message.header("From"), MailServer::kUser);
    EXPECT_EQ(message.header("Reply-To"), MailServer::kUser);
    EXPECT_EQ(message.header("Subject"), "Pedido Realizado Via App Mobil");
    ASSERT_EQ(partTypes(message), (QStringList{"text/plain", "application/pdf"}));
    EXPECT_EQ(message.parts[0].charset, "iso-8859-1");
    EXPECT_EQ(message.parts[0].text, "Archivo Pedido.pdf en adjunto");
    EXPECT_EQ(message.parts[1].fileName, "Pedido_00000101.pdf");
    EXPECT_EQ(message.parts[1].data, "%PDF Plantilla251");
}

TEST_F(ProcessQueueTest, TakesPendingRowsLowestCorrelativoFirst) {
    const int sent = queueSql("E", literal("00000101"), "'B'");
    const int failed = queueSql("E", literal("00000101"), "'C'");
    const int noStatus = queueSql("E", literal("00000101"), "NULL");
    const int first = queue("E", "00000102");
    const int second = queue("E", "00000101");

    EXPECT_TRUE(pass());
    EXPECT_EQ(status(first), "B");
    EXPECT_EQ(status(second), "A");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(second), "B");
    const QStringList logged = log;
    EXPECT_FALSE(pass());
    EXPECT_EQ(log, logged);

    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].parts.value(1).fileName, "Pedido_00000102.pdf");
    EXPECT_EQ(messages[1].parts.value(1).fileName, "Pedido_00000101.pdf");
    EXPECT_EQ(status(sent), "B");
    EXPECT_EQ(status(failed), "C");
    EXPECT_EQ(status(noStatus), "");
}

TEST_F(ProcessQueueTest, DeletesEveryOrderRowOfAnOrderThatDoesNotExist) {
    queue("E", "99999999");
    queueSql("E", literal("99999999"), "'C'");
    const int priceList = queue("LP", "99999999");
    const int order = queue("E", "00000101");

    EXPECT_TRUE(pass());
    EXPECT_EQ(log, QStringList{"NumeroD: 99999999"});
    EXPECT_EQ(rowCount(), "2");
    EXPECT_EQ(status(priceList), "A");
    EXPECT_EQ(status(order), "A");
    EXPECT_TRUE(renders.isEmpty());
    EXPECT_TRUE(mail->messages().isEmpty());

    // A number that could not name a file is no different when there is no such order.
    db.execute("DELETE FROM DOCUMENTOSEMAIL");
    log.clear();
    queue("E", "../99");
    EXPECT_TRUE(pass());
    EXPECT_EQ(log, QStringList{"NumeroD: ../99"});
    EXPECT_EQ(rowCount(), "0");
}

TEST_F(ProcessQueueTest, SendsASalespersonsPriceList) {
    const int row = queue("LP", "01_3");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "B");
    EXPECT_EQ(log, (QStringList{"NumeroD: 01_3", kVendor01, kFixed, kVendor01, kSeparator}));
    EXPECT_EQ(renders, QStringList{"Plantilla999|PDF|1|TipoFAc=LP|NumeroD=01_3"});
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].header("Subject"), "Lista de Precio");
    ASSERT_EQ(messages[0].parts.size(), 2);
    EXPECT_EQ(messages[0].parts[0].text, "Archivo Lista.pdf en adjunto");
    EXPECT_EQ(messages[0].parts[1].fileName, "Lista_Precios_01_3.pdf");
}

TEST_F(ProcessQueueTest, FailsAPriceListWithoutAWholeNumber) {
    const int row = queue("LP", "01_x");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "C");
    EXPECT_EQ(log, (QStringList{"NumeroD: 01_x", "Error al enviar pedido N: 01_x: 'x' no es un número entero válido",
                                kSeparator}));
    EXPECT_TRUE(renders.isEmpty());
    EXPECT_TRUE(mail->messages().isEmpty());
}

TEST_F(ProcessQueueTest, SendsASalespersonsAgingAnalysis) {
    const int row = queue("AV", "01");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "B");
    EXPECT_EQ(agingRuns, QStringList{"01"});
    EXPECT_EQ(log, (QStringList{"NumeroD: 01", kVendor01, kFixed, kVendor01, kSeparator}));
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].header("Subject"), "Analisis de Vencimiento Cliente: 01");
    ASSERT_EQ(messages[0].parts.size(), 2);
    EXPECT_EQ(messages[0].parts[0].text, "Archivo AnalisisdeVencimientoCliente.pdf en adjunto");
    EXPECT_EQ(messages[0].parts[1].fileName, "Analisis_De_Vencimiento_01.pdf");
    EXPECT_EQ(messages[0].parts[1].data, "%PDF aging");
}

TEST_F(ProcessQueueTest, NeverAttachesAFileLeftByAnEarlierRequest) {
    renderWritesFile = false;
    aging = [](const QString&) {};
    struct Case {
        QString type;
        QString number;
        QString file;
    };
    const Case cases[] = {
        {"E", "00000101", "Pedido_00000101.pdf"},
        {"LP", "01_3", "Lista_Precios_01_3.pdf"},
        {"AV", "01", "Analisis_De_Vencimiento_01.pdf"},
    };
    for (const Case& c : cases) {
        writeFile(pdfPath(c.file), "%PDF old");
        const int row = queue(c.type, c.number);
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "B") << c.file.toStdString();
        EXPECT_FALSE(QFile::exists(pdfPath(c.file))) << c.file.toStdString();
    }
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 3);
    for (const auto& message : messages) EXPECT_EQ(partTypes(message), QStringList{"text/plain"});
}

TEST_F(ProcessQueueTest, FailsTheRowWhenTheAgingReportFails) {
    aging = [](const QString&) { throw Error("Invalid column name 'Saldo'"); };
    const int row = queue("AV", "01");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "C");
    EXPECT_EQ(log, (QStringList{"NumeroD: 01", kVendor01,
                                "Error al enviar pedido N: 01: Invalid column name 'Saldo'", kSeparator}));
    EXPECT_TRUE(mail->messages().isEmpty());
}

TEST_F(ProcessQueueTest, SendsAnEmptyMessageToTheFixedListForAnUnknownType) {
    const int row = queue("XX", "00000101");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "B");
    EXPECT_EQ(log, mailLog("00000101", {kFixed}));
    EXPECT_TRUE(renders.isEmpty());
    EXPECT_TRUE(agingRuns.isEmpty());
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].recipients, QStringList{kFixed});
    EXPECT_EQ(messages[0].header("Subject"), "");
    EXPECT_EQ(partTypes(messages[0]), QStringList{"text/plain"});
    EXPECT_EQ(messages[0].parts[0].text, "");
}

TEST_F(ProcessQueueTest, BuildsRecipientsFromTheListsInOrder) {
    struct Case {
        const char* name;
        QString fixed;
        bool sendToCustomers;
        std::string arrange;
        QString order;
        QStringList recipients;
    };
    const Case cases[] = {
        {"customers left out", kFixed, false, "", "00000101", {kFixed, kVendor01}},
        {"blanks, trailing separator and duplicates",
         "gerencia@tresvia.test; otro@tresvia.test;luis.gomez@tresvia.test;", true, "", "00000102",
         {kFixed, "luis.gomez@tresvia.test", "ventas@distmanana.test", "pagos@distmanana.test",
          "luis.gomez@tresvia.test"}},
        {"address padded by the database", kFixed, true,
         "UPDATE SACLIE SET Email='compras@panaderianunez.test   ' WHERE CodClie='C001'", "00000101",
         {kFixed, kVendor01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.fixedRecipients = c.fixed;
        settings.sendToCustomers = c.sendToCustomers;
        if (!c.arrange.empty()) db.execute(c.arrange);
        const int before = static_cast<int>(mail->messages().size());
        log.clear();
        const int row = queue("E", c.order);
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "B");
        EXPECT_EQ(log, mailLog(c.order, c.recipients));
        const auto messages = mail->messages();
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_EQ(messages.last().recipients, c.recipients);
        EXPECT_EQ(messages.last().header("To"), c.recipients.join(", "));
    }
}

TEST_F(ProcessQueueTest, FailsTheRowWhenTheMessageCannotBeDelivered) {
    struct Case {
        const char* name;
        MailServerOptions server;
        QString password;
        QString fixed;
        QString type;
        QString number;
    };
    const Case cases[] = {
        {"wrong password", {}, "equivocada", kFixed, "E", "00000101"},
        {"refused recipient", {{kVendor01}}, MailServer::kPassword, kFixed, "E", "00000101"},
        {"no recipients at all", {}, MailServer::kPassword, "", "XX", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startMailServer(c.server);
        settings.senderPassword = c.password;
        settings.fixedRecipients = c.fixed;
        log.clear();
        const int row = queue(c.type, c.number);
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "C");
        ASSERT_EQ(log.size(), 3);
        EXPECT_TRUE(log[1].startsWith("Error al enviar pedido N: " + c.number + ": ")) << log[1].toStdString();
        EXPECT_GT(log[1].size(), QString("Error al enviar pedido N: " + c.number + ": ").size());
        EXPECT_FALSE(log[1].contains(c.password)) << log[1].toStdString();
        EXPECT_EQ(log[2], kSeparator);
        EXPECT_EQ(reason(row), log[1].toStdString()) << "the log's line, for whoever looks at the queue";
        EXPECT_TRUE(mail->messages().isEmpty());
    }
}

// A failed row without its reason, or a reason beside a pending row, would tell a story that
// did not happen: the two are written together or not at all.
TEST_F(ProcessQueueTest, MarksARowFailedOnlyTogetherWithItsReason) {
    settings.senderPassword = "equivocada";
    const int row = queue("E", "00000101");
    db.execute("DROP TABLE DOCUMENTOSEMAIL_ERRORES");
    EXPECT_THROW(pass(), DatabaseError);
    EXPECT_EQ(status(row), "A");
}

TEST_F(ProcessQueueTest, LeavesTheRowPendingWhenThereIsNoAddressAtAll) {
    settings.senderAddress.clear();
    struct Case {
        QString type;
        QString number;
        QStringList log;
    };
    // Salesperson 04 has no user, so the recipient query finds nobody.
    const Case cases[] = {
        {"XX", "1", {"NumeroD: 1", kSeparator}},
        {"LP", "04_1", {"NumeroD: 04_1", "", kSeparator}},
    };
    for (const Case& c : cases) {
        db.execute("DELETE FROM DOCUMENTOSEMAIL");
        log.clear();
        const int row = queue(c.type, c.number);
        EXPECT_FALSE(pass());
        EXPECT_EQ(status(row), "A");
        EXPECT_EQ(log, c.log);
    }
    EXPECT_TRUE(mail->messages().isEmpty());
}

TEST_F(ProcessQueueTest, SendsWithoutLoginWhenNoSenderIsConfigured) {
    startMailServer({{}, true, false});
    settings.senderAddress.clear();
    const int row = queue("E", "00000101");
    EXPECT_TRUE(pass());

    EXPECT_EQ(status(row), "B");
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mailFrom, "<>");
    EXPECT_EQ(messages[0].mechanism, "");
    EXPECT_EQ(messages[0].recipients, (QStringList{kFixed, kCustomer101, kVendor01}));
}

TEST_F(ProcessQueueTest, DatesTheMessageFourHoursAndAHalfAhead) {
    queue("E", "00000101");
    const QDateTime before = QDateTime::currentDateTime();
    EXPECT_TRUE(pass());
    const QDateTime after = QDateTime::currentDateTime();

    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 1);
    const QDateTime date = messages[0].date;
    ASSERT_TRUE(date.isValid()) << messages[0].header("Date").toStdString();
    EXPECT_EQ(date.offsetFromUtc(), before.offsetFromUtc());
    // The header has whole seconds.
    EXPECT_GE(date, before.addSecs(16200 - 1));
    EXPECT_LE(date, after.addSecs(16200));
}

TEST_F(ProcessQueueTest, QuotesEveryValueTakenFromARow) {
    // Unquoted, the first would delete the whole queue and the second would mail the first
    // salesperson found.
    queue("E", "1' OR 1=1--");
    const int kept = queue("E", "00000101");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(kept), "A");
    EXPECT_EQ(rowCount(), "1");
    EXPECT_EQ(log, QStringList{"NumeroD: 1' OR 1=1--"});
    db.execute("DELETE FROM DOCUMENTOSEMAIL");

    log.clear();
    const int priceList = queue("LP", "x' OR '1'='1_3");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(priceList), "B");
    EXPECT_EQ(log, (QStringList{"NumeroD: x' OR '1'='1_3", "", kFixed, kSeparator}));
}

TEST_F(ProcessQueueTest, FailsNumbersThatWouldNameAFileOutsideThePdfFolder) {
    db.execute("INSERT INTO SAFACT (TipoFac, NumeroD, CodClie, CodVend) VALUES ('E', '..\\x', 'C001', '01')");
    struct Case {
        QString type;
        std::string numberSql;
        QString number;
    };
    const Case cases[] = {
        {"E", "'..\\x'", "..\\x"},
        {"LP", "'../01_3'", "../01_3"},
        {"AV", "'../01'", "../01"},
        {"AV", "'01/x'", "01/x"},
        {"AV", "'01' + CHAR(0)", QString("01") + QChar(0)},
        {"AV", "'01' + CHAR(13) + CHAR(10) + 'x'", "01\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numberSql);
        log.clear();
        const int row = queueSql(c.type, c.numberSql);
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "C");
        ASSERT_EQ(log.size(), 3);
        EXPECT_EQ(log[0], "NumeroD: " + c.number);
        EXPECT_TRUE(log[1].startsWith("Error al enviar pedido N: " + c.number +
                                      ": El número no puede formar el nombre del archivo PDF"))
            << log[1].toStdString();
        EXPECT_EQ(log[2], kSeparator);
        EXPECT_EQ(reason(row), QString(log[1]).replace(QChar(0), u'?').toStdString());
    }
    EXPECT_TRUE(renders.isEmpty());
    EXPECT_TRUE(agingRuns.isEmpty());
    EXPECT_TRUE(mail->messages().isEmpty());
}

// What the passes did, as whoever watches the service sees it. The clock stands still, so the
// pending rows are counted once and then only go down with each row, until the queue is seen
// empty; a row queued meanwhile waits for the next count.
TEST_F(ProcessQueueTest, RecordsRowsByTypeDurationsAndPendingRows) {
    QueueMetrics::Clock::time_point now{};
    QueueMetrics recorded([&now] { return now; });
    metrics = &recorded;
    queue("E", "00000101");
    queue("LP", "01_x");
    queue("XX", "1");
    queue("E", "99999999");  // never saved: deleted
    queue("AV", "01");

    EXPECT_TRUE(pass());
    EXPECT_EQ(recorded.pending(), 4);
    EXPECT_TRUE(pass());
    EXPECT_TRUE(pass());
    EXPECT_TRUE(pass());
    EXPECT_EQ(recorded.statusLine(),
              "Enviados 2, fallidos 1, pendientes 1; último error: LP 01_x: 'x' no es un número entero válido");
    // A second later the next pass counts again.
    now += std::chrono::seconds(1);
    EXPECT_TRUE(pass());
    EXPECT_EQ(recorded.pending(), 0);
    queue("E", "00000102");
    queue("E", "00000101");
    EXPECT_TRUE(pass());
    EXPECT_EQ(recorded.pending(), 0) << "counted again within the second";
    // An empty queue is seen empty, without a count.
    recorded.setPending(7);
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE ESTATUS='A'");
    EXPECT_FALSE(pass());
    EXPECT_EQ(recorded.pending(), 0);

    const QString text = QString::fromUtf8(recorded.exposition());
    for (const char* line :
         {"tresvia_queue_rows_sent_total{type=\"E\"} 2\n", "tresvia_queue_rows_sent_total{type=\"XX\"} 1\n",
          "tresvia_queue_rows_sent_total{type=\"AV\"} 1\n", "tresvia_queue_rows_failed_total{type=\"LP\"} 1\n",
          "tresvia_queue_rows_failed_total{type=\"E\"} 0\n",
          // Four messages; two orders and an aging analysis rendered, the failed price list never.
          "tresvia_smtp_duration_seconds_count 4\n", "tresvia_rendering_duration_seconds_count 3\n",
          "tresvia_pass_duration_seconds_count 7\n", "tresvia_queue_pending_rows 0\n"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << qPrintable(text);
}

// Rows that another service holds are pending, though this one cannot see them.
TEST_F(ProcessQueueTest, CountsTheRowsOtherServicesHoldAsPending) {
    QueueMetrics recorded;
    metrics = &recorded;
    claimRows = true;
    const int row = queue("E", "00000101");
    Connection other;
    other.setConnectionString(db.adoConnectionString());
    Query claim(other);
    claim.setSql(QStringLiteral("EXEC sp_getapplock @Resource = 'DOCUMENTOSEMAIL %1', @LockMode = 'Exclusive', "
                                "@LockOwner = 'Session', @LockTimeout = 0")
                     .arg(row));
    claim.execSql();

    EXPECT_FALSE(pass());
    EXPECT_EQ(recorded.pending(), 1);
    EXPECT_TRUE(log.isEmpty());
}

}  // namespace

namespace {

// A 421 leaves the row pending for a minute; the row behind it goes meanwhile; then it is sent.
TEST_F(ProcessQueueTest, TriesAPassingFailureAgainLaterWithoutHoldingUpTheRest) {
    startMailServer({.mailReplies = {"421 4.7.0 Too many connections"}});
    settings.retries = 2;
    const int first = queue("E", "00000101");
    const int second = queue("E", "00000102");

    EXPECT_TRUE(pass());
    EXPECT_EQ(status(first), "A");
    EXPECT_EQ(log, (QStringList{"NumeroD: 00000101",
                                "Reintento 1 de 2 para 00000101 en 1 min: 421 4.7.0 Too many connections", kSeparator}));
    EXPECT_EQ(reason(first), "Reintento 1 de 2 para 00000101 en 1 min: 421 4.7.0 Too many connections");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(second), "B");
    log.clear();
    EXPECT_FALSE(pass()) << "the first row waits";
    EXPECT_TRUE(log.isEmpty());

    now += std::chrono::minutes(1);
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(first), "B");
    EXPECT_EQ(reason(first), "-") << "a row sent failed for nothing";
    EXPECT_EQ(log, mailLog("00000101", {kFixed, kCustomer101, kVendor01}));
    EXPECT_EQ(mail->messages().size(), 2);
    EXPECT_FALSE(pass());
}

TEST_F(ProcessQueueTest, FailsForGoodOnA5xxOrWhenTheRetriesAreUsedUp) {
    struct Case {
        const char* name;
        int retries;
        QStringList replies;
        QStringList waits;  // the "Reintento" lines before the row fails
    };
    const Case cases[] = {
        {"550 at once", 2, {"550 5.7.1 Not allowed"}, {}},
        {"no retries: as always", 0, {"421 4.7.0 Too many connections"}, {}},
        {"retries used up",
         2,
         {"451 4.3.0 Try again later", "451 4.3.0 Try again later", "451 4.3.0 Still busy"},
         {"Reintento 1 de 2 para 00000101 en 1 min: 451 4.3.0 Try again later",
          "Reintento 2 de 2 para 00000101 en 2 min: 451 4.3.0 Try again later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM DOCUMENTOSEMAIL");
        startMailServer({.mailReplies = c.replies});
        settings.retries = c.retries;
        log.clear();
        const int row = queue("E", "00000101");
        for (const QString& wait : c.waits) {
            EXPECT_TRUE(pass());
            EXPECT_EQ(status(row), "A");
            EXPECT_EQ(log.value(log.size() - 2), wait);
            now += std::chrono::hours(1);
        }
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "C");
        EXPECT_TRUE(log.value(log.size() - 2).startsWith("Error al enviar pedido N: 00000101: ")) << log.join('\n').toStdString();
        EXPECT_TRUE(mail->messages().isEmpty());
        EXPECT_FALSE(pass());
    }
}

// A row sent by hand while it waited is forgotten when its time comes.
TEST_F(ProcessQueueTest, ForgetsAWaitingRowThatIsNoLongerPending) {
    startMailServer({.mailReplies = {"451 4.3.0 Try again later"}});
    settings.retries = 1;
    const int row = queue("E", "00000101");
    EXPECT_TRUE(pass());
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='B' WHERE CORRELATIVO=" + std::to_string(row));
    now += std::chrono::minutes(1);
    EXPECT_FALSE(pass());
    EXPECT_FALSE(retries.contains(row));
}

// Two services on one queue: the row one of them puts off stays its own until its time.
TEST_F(ProcessQueueTest, KeepsTheClaimOfAWaitingRow) {
    startMailServer({.mailReplies = {"421 4.7.0 Too many connections"}});
    settings.retries = 1;
    claimRows = true;
    const int row = queue("E", "00000101");
    EXPECT_TRUE(pass());
    ASSERT_EQ(status(row), "A");

    Connection otherConnection;
    otherConnection.setConnectionString(db.adoConnectionString());
    Query otherQuery(otherConnection);
    QString otherNumber;
    RetrySchedule otherRetries;
    QStringList otherLog;
    QueueContext other{otherQuery, [&](const QString& line) { otherLog << line; }, settings, pdfFolder.path(),
                       otherNumber, producers(), true, {}, nullptr, &otherRetries, nullptr};
    EXPECT_FALSE(ProcessQueue(other));
    EXPECT_TRUE(otherLog.isEmpty());

    now += std::chrono::minutes(1);
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(row), "B");
    // Done, the claim is given back: a row put back by hand is the other service's to take.
    db.execute("UPDATE DOCUMENTOSEMAIL SET ESTATUS='A' WHERE CORRELATIVO=" + std::to_string(row));
    EXPECT_TRUE(ProcessQueue(other));
    EXPECT_EQ(status(row), "B");
}

TEST_F(ProcessQueueTest, SendsWithAnOAuth2TokenKeptAcrossRows) {
    startMailServer({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.scope = "https://outlook.office365.com/.default", .expiresIn = 3600});
    settings.authentication = SmtpAuthentication::OAuth2;
    settings.oauth2 = {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret,
                       "https://outlook.office365.com/.default", {}, {}};
    queue("E", "00000101");
    queue("E", "00000102");
    queue("E", "00000101");
    EXPECT_TRUE(pass());
    EXPECT_TRUE(pass());
    EXPECT_EQ(endpoint.requests().size(), 1);
    now += std::chrono::hours(1);
    EXPECT_TRUE(pass());
    EXPECT_EQ(endpoint.requests().size(), 2);
    const auto messages = mail->messages();
    ASSERT_EQ(messages.size(), 3);
    for (const auto& message : messages) EXPECT_EQ(message.mechanism, "XOAUTH2");
}

// The token endpoint's refusal is the row's, as a wrong password is: "C", a clear line, and
// no secret in the log. So is a setting that cannot work.
TEST_F(ProcessQueueTest, FailsTheRowWhenNoTokenCanBeHad) {
    startMailServer({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.scope = "https://outlook.office365.com/.default"});
    settings.authentication = SmtpAuthentication::OAuth2;
    settings.retries = 2;
    struct Case {
        const char* name;
        QString url;
        QString secret;
        QString problem;
        QString error;
    };
    const Case cases[] = {
        {"invalid_client", endpoint.url(), "otro&secreto", {},
         "rechazó la petición: invalid_client (Invalid client secret provided.)"},
        {"settings with a problem", endpoint.url(), TokenEndpoint::kSecret,
         "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_CLIENTE",
         "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_CLIENTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.oauth2 = {c.url, TokenEndpoint::kClient, c.secret, "https://outlook.office365.com/.default", {}, {}};
        settings.problem = c.problem;
        log.clear();
        const int row = queue("E", "00000101");
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "C");
        ASSERT_EQ(log.size(), 3);
        EXPECT_TRUE(log[1].startsWith("Error al enviar pedido N: 00000101: ")) << log[1].toStdString();
        EXPECT_TRUE(log[1].contains(c.error)) << log[1].toStdString();
        EXPECT_FALSE(log.join('\n').contains(c.secret));
    }
    EXPECT_TRUE(mail->messages().isEmpty());
}

}  // namespace

namespace {

const QString kOutlookScope = QStringLiteral("https://outlook.office365.com/.default");

// The server took the whole message, then dropped the connection or never gave its final reply:
// it may hold the message, so the row fails with that said, retries or not, and the message is
// never sent again on its own.
TEST_F(ProcessQueueTest, NeverSendsAgainAMessageWhoseFinalReplyWasLost) {
    struct Case {
        const char* name;
        QString reply;
        int retries;
    };
    const Case cases[] = {
        {"dropped, retries allowed", "CLOSE", 3},
        {"dropped, no retries", "CLOSE", 0},
        {"silent, retries allowed", "SILENT", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM DOCUMENTOSEMAIL");
        startMailServer({.dataReplies = {c.reply}});
        settings.server.timeLimitSeconds = 2;
        settings.retries = c.retries;
        log.clear();
        const int row = queue("E", "00000101");
        EXPECT_TRUE(pass());
        EXPECT_EQ(status(row), "C");
        ASSERT_EQ(log.size(), 3);
        EXPECT_TRUE(log[1].startsWith("Error al enviar pedido N: 00000101: el servidor SMTP recibió el mensaje completo "
                                      "y no dio su respuesta final ("))
            << log[1].toStdString();
        EXPECT_TRUE(log[1].endsWith("puede haberlo entregado; compruébelo antes de volver a poner la fila en cola"))
            << log[1].toStdString();
        EXPECT_EQ(reason(row), log[1].toStdString());
        now += std::chrono::hours(2);
        EXPECT_FALSE(pass());
        EXPECT_EQ(mail->messages().size(), 1);
    }
}

// A service without a wait between passes (ESPERA_MS=0) reads the clock all the time: a row
// that falls due while the pending rows are looked for is still the same row, with its retries
// counted, so that a row the server always puts off fails after them. With claimed rows too.
TEST_F(ProcessQueueTest, EndsTheRetriesOfARowThatIsAlwaysPutOff) {
    tick = std::chrono::seconds(10);
    settings.retries = 2;
    for (const bool claim : {false, true}) {
        SCOPED_TRACE(claim ? "rows claimed" : "one service");
        db.execute("DELETE FROM DOCUMENTOSEMAIL");
        startMailServer({.mailReplies = QStringList(10, "451 4.3.0 Try again later")});
        claimRows = claim;
        log.clear();
        const int row = queue("E", "00000101");
        for (int passes = 0; passes < 100 && status(row) == "A"; ++passes) pass();
        EXPECT_EQ(status(row), "C");
        EXPECT_EQ(log.filter("Reintento"),
                  (QStringList{"Reintento 1 de 2 para 00000101 en 1 min: 451 4.3.0 Try again later",
                               "Reintento 2 de 2 para 00000101 en 2 min: 451 4.3.0 Try again later"}));
        EXPECT_EQ(log.filter("Error al enviar pedido N: 00000101: ").size(), 1);
    }
}

// A token endpoint that answers 503 is an outage that passes: the row waits as after a 4xx
// reply, and goes once the endpoint gives a token again.
TEST_F(ProcessQueueTest, WaitsOutAnOutageOfTheTokenEndpoint) {
    startMailServer({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.scope = kOutlookScope, .answer = "server-error", .spoiled = 1});
    settings.authentication = SmtpAuthentication::OAuth2;
    settings.oauth2 = {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret, kOutlookScope, {}, {}};
    settings.retries = 3;
    const int row = queue("E", "00000101");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(row), "A");
    EXPECT_EQ(log, (QStringList{"NumeroD: 00000101",
                                "Reintento 1 de 3 para 00000101 en 1 min: El servidor de tokens " + endpoint.url() +
                                    " respondió HTTP 503 sin un error de OAuth 2.0",
                                kSeparator}));
    now += std::chrono::minutes(1);
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(row), "B");
    EXPECT_EQ(mail->messages().size(), 1);
    EXPECT_EQ(endpoint.requests().size(), 2);
}

// The endpoint's words reach the log, the stored reason and the status line on one line: a line
// break in them would forge lines the service never wrote.
TEST_F(ProcessQueueTest, LogsATokenEndpointsErrorOnOneLine) {
    startMailServer({.tokenKey = TokenEndpoint::kKey, .oauthOnly = true});
    TokenEndpoint endpoint({.scope = kOutlookScope, .answer = "broken-description"});
    settings.authentication = SmtpAuthentication::OAuth2;
    settings.oauth2 = {endpoint.url(), TokenEndpoint::kClient, TokenEndpoint::kSecret, kOutlookScope, {}, {}};
    const int row = queue("E", "00000101");
    EXPECT_TRUE(pass());
    EXPECT_EQ(status(row), "C");
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].endsWith("rechazó la petición: invalid_request (Bad request. Finalizo Empezo)"))
        << log[1].toStdString();
    EXPECT_FALSE(log[1].contains(u'\n') || log[1].contains(u'\r')) << log[1].toStdString();
}

// The message went, but its "B" could not be set (here: the queue table is gone for a moment,
// as a deadlock victim's or a lock time-out's update fails for a moment). The row fails with
// that said, and is never sent again on its own.
TEST_F(ProcessQueueTest, FailsARowWhoseMessageWentButCouldNotBeMarkedSent) {
    bool dropped = false;
    // The metrics read their clock as the conversation ends, just before the "B" update.
    QueueMetrics recorded([&] {
        if (!dropped && !mail->messages().isEmpty()) {
            db.execute("DROP TABLE DOCUMENTOSEMAIL");
            dropped = true;
        }
        return QueueMetrics::Clock::time_point{};
    });
    metrics = &recorded;
    // Back in time for the "C".
    onLog = [&](const QString& line) {
        if (!line.contains("enviado, pero no se pudo marcar B")) return;
        db.execute(kCreateQueue);
        db.execute("SET IDENTITY_INSERT DOCUMENTOSEMAIL ON\n"
                   "INSERT INTO DOCUMENTOSEMAIL (CORRELATIVO,FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (1,GETDATE(),'E','00000101','A')\n"
                   "SET IDENTITY_INSERT DOCUMENTOSEMAIL OFF");
    };
    const int row = queue("E", "00000101");
    ASSERT_EQ(row, 1);
    EXPECT_TRUE(pass());
    EXPECT_TRUE(dropped);
    EXPECT_EQ(status(row), "C");
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[1].startsWith("Error al enviar pedido N: 00000101: enviado, pero no se pudo marcar B: "))
        << log[1].toStdString();
    EXPECT_EQ(reason(row), log[1].toStdString());
    EXPECT_EQ(recorded.statusLine().left(22), "Enviados 0, fallidos 1");
    now += std::chrono::hours(2);
    EXPECT_FALSE(pass());
    EXPECT_EQ(mail->messages().size(), 1);
}

}  // namespace
