// The message the desk shows for a queued row, against the SQL Server stand-in: the service's
// subject and recipients in its order, its document's file, and nothing changed meanwhile.
#include "service/queuedmessage.h"

#include "data/query.h"
#include "platform/error.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

const char kQueue[] =
    "CREATE TABLE DOCUMENTOSEMAIL([CORRELATIVO] [int] IDENTITY(1,1) NOT NULL, [FECHA] [datetime] NULL, "
    "[TIPODOC] [varchar](2) NULL, [NUMEROD] [varchar](20) NULL, [ESTATUS] [char](1) NULL, "
    "CONSTRAINT [PK_DOCUMENTOSEMAIL] PRIMARY KEY CLUSTERED(CORRELATIVO))\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES ('2026-12-01 10:00:00','E','00000999','A')\n";

class QueuedMessageTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        db.execute(kQueue);
        service.pdfFolder = QStringLiteral("/srv/base/PDF");
        service.mail.senderAddress = QStringLiteral("envios@tienda.test");
        service.mail.fixedRecipients = QStringLiteral("gerencia@tienda.test;no es una dirección");
    }

    QueuedMessage describe(const char* type, const char* number) {
        Query query(fmDataM().SrvConnection);
        return describeQueuedMessage(query, service, {1, {}, QString::fromLatin1(type), QString::fromLatin1(number), "C"});
    }

    ServiceView service;
};

}  // namespace

TEST_F(QueuedMessageTest, SubjectRecipientsAndDocumentAsTheServiceHasThem) {
    struct Case {
        const char* type;
        const char* number;
        bool toCustomers;
        QString subject;
        QStringList recipients;
        QString document;
    };
    const QString manager = QStringLiteral("gerencia@tienda.test");
    const Case cases[] = {
        {"E", "00000101", true, "Pedido Realizado Via App Mobil",
         {manager, "compras@panaderianunez.test", "maria.rodriguez@tresvia.test"}, "/srv/base/PDF/Pedido_00000101.pdf"},
        {"E", "00000101", false, "Pedido Realizado Via App Mobil", {manager, "maria.rodriguez@tresvia.test"},
         "/srv/base/PDF/Pedido_00000101.pdf"},
        // Two addresses in the customer's column, both kept.
        {"E", "00000102", true, "Pedido Realizado Via App Mobil",
         {manager, "ventas@distmanana.test", "pagos@distmanana.test", "luis.gomez@tresvia.test"},
         "/srv/base/PDF/Pedido_00000102.pdf"},
        {"LP", "01_3", true, "Lista de Precio", {manager, "maria.rodriguez@tresvia.test"},
         "/srv/base/PDF/Lista_Precios_01_3.pdf"},
        {"AV", "02", true, "Analisis de Vencimiento Cliente: 02", {manager, "luis.gomez@tresvia.test"},
         "/srv/base/PDF/Analisis_De_Vencimiento_02.pdf"},
        {"XX", "1", true, "", {manager}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.number);
        service.mail.sendToCustomers = c.toCustomers;
        const QueuedMessage message = describe(c.type, c.number);
        EXPECT_EQ(message.subject, c.subject);
        EXPECT_EQ(message.recipients, c.recipients);
        EXPECT_TRUE(message.sent);
        EXPECT_EQ(message.documentPath, c.document);
    }
}

// The service deletes the rows of an order that does not exist; telling its message deletes
// nothing, and the message then goes to the fixed list alone.
TEST_F(QueuedMessageTest, AnOrderThatDoesNotExistIsLeftAlone) {
    const QueuedMessage message = describe("E", "00000999");
    EXPECT_EQ(message.recipients, QStringList{QStringLiteral("gerencia@tienda.test")});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE NUMEROD='00000999' AND ESTATUS='A'"), "1");
}

TEST_F(QueuedMessageTest, WithoutAnyAddressTheRowWaits) {
    service.mail = {};
    // Salesperson 04 has no user in SSUSRS, so no address either.
    const QueuedMessage message = describe("AV", "04");
    EXPECT_TRUE(message.recipients.isEmpty());
    EXPECT_FALSE(message.sent);
}

TEST_F(QueuedMessageTest, RowsTheServiceFailsOnSayWhyInItsWords) {
    struct Case {
        const char* type;
        const char* number;
        const char* error;
    };
    const Case cases[] = {
        {"LP", "01_x", "'x' no es un número entero válido"},
        {"E", "../../etc/x", "El número no puede formar el nombre del archivo PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        try {
            describe(c.type, c.number);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.message().startsWith(QString::fromUtf8(c.error))) << error.message().toStdString();
        }
    }
}
