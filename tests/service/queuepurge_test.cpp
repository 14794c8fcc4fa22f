// Retention of the queue's history against the SQL Server stand-in: which rows and PDF files go,
// in batches, and what an interrupted purge leaves.
#include "service/queuepurge.h"

#include "data/connection.h"
#include "queue/failurereasons.h"
#include "service/queuetables.h"
#include "support/qstringprinting.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tresvia;
using tresvia::test::TestDatabase;

namespace {

// Rows sent 30 days ago go with a purge of 7 days; the others stay: failed, pending, recent,
// undated. Row 2's price list is named again by row 6, sent yesterday; row 10's order by row 3,
// which failed: their files stay with those rows.
const char kQueueRows[] =
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'E','00000101','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'LP','01_3','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'E','00000103','C')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'E','00000104','A')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-6,GETDATE()),'E','00000105','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-1,GETDATE()),'LP','01_3','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-8,GETDATE()),'AV','01','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (NULL,'E','00000108','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'XX','1','B')\n"
    "INSERT INTO DOCUMENTOSEMAIL (FECHA,TIPODOC,NUMEROD,ESTATUS) VALUES (DATEADD(day,-30,GETDATE()),'E','00000103','B')\n";

const QStringList kFiles{"Pedido_00000101.pdf", "Lista_Precios_01_3.pdf", "Pedido_00000103.pdf", "Pedido_00000104.pdf",
                         "Pedido_00000105.pdf", "Analisis_De_Vencimiento_01.pdf", "Pedido_00000108.pdf"};

class QueuePurgeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pdf.isValid());
        db.execute((createQueueTableStatement() + u'\n').toStdString() + kQueueRows);
        db.execute(FailureReasons::createTableStatement().toStdString());
        connection.setConnectionString(db.adoConnectionString());
        for (const QString& name : kFiles) {
            QFile file(QDir(pdf.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("%PDF");
        }
    }

    std::string rows() { return db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL"); }
    // The rows left, as their numbers: 3456 and so on.
    std::string left() {
        std::string all;
        for (int identifier = 1; identifier <= 10; ++identifier)
            if (db.scalar("SELECT COUNT(*) FROM DOCUMENTOSEMAIL WHERE CORRELATIVO=" + std::to_string(identifier)) == "1")
                all += std::to_string(identifier) + " ";
        return all;
    }
    QStringList files() const { return QDir(pdf.path()).entryList(QDir::Files, QDir::Name); }

    struct Batches {
        QList<QList<int>> rows;
        QStringList files;
    };
    Batches purge(bool dryRun, int batchSize, int stopAfter = 0) {
        Batches seen;
        QueuePurge purge(connection, pdf.path(), 7, batchSize);
        purge.run(dryRun, [&](const PurgeBatch& batch) {
            QList<int> identifiers;
            for (const QueueRow& row : batch.rows) identifiers << row.identifier;
            seen.rows << identifiers;
            for (const QString& file : batch.files) seen.files << QFileInfo(file).fileName();
            if (seen.rows.size() == stopAfter) throw std::runtime_error("interrupted");
        });
        return seen;
    }

    TestDatabase db;
    Connection connection;
    QTemporaryDir pdf;
};

TEST_F(QueuePurgeTest, DeletesOldSentRowsInBatchesWithTheFilesOnlyTheyName) {
    Query query(connection);
    FailureReasons(query).record(9, "Reintento 1 de 2 para 1 en 1 min: 421");
    FailureReasons(query).record(3, "Error al enviar pedido N: 00000103: 550");

    const Batches done = purge(false, 2);
    EXPECT_EQ(done.rows, (QList<QList<int>>{{1, 2}, {7, 9}, {10}}));
    EXPECT_EQ(done.files, (QStringList{"Pedido_00000101.pdf", "Analisis_De_Vencimiento_01.pdf"}));
    EXPECT_EQ(left(), "3 4 5 6 8 ");
    EXPECT_EQ(files(), (QStringList{"Lista_Precios_01_3.pdf", "Pedido_00000103.pdf", "Pedido_00000104.pdf",
                                    "Pedido_00000105.pdf", "Pedido_00000108.pdf"}));
    EXPECT_EQ(FailureReasons(query).read({3, 9}).keys(), QList<int>({3}));

    // Nothing left to purge: nothing done.
    EXPECT_TRUE(purge(false, 2).rows.isEmpty());
}

TEST_F(QueuePurgeTest, ADryRunReportsTheSameAndChangesNothing) {
    const QStringList before = files();
    const Batches shown = purge(true, QueuePurge::DefaultBatchSize);
    EXPECT_EQ(shown.rows, (QList<QList<int>>{{1, 2, 7, 9, 10}}));
    EXPECT_EQ(shown.files, (QStringList{"Analisis_De_Vencimiento_01.pdf", "Pedido_00000101.pdf"}));
    EXPECT_EQ(rows(), "10");
    EXPECT_EQ(files(), before);
}

// The producers' INSERTs wait for one short batch at most; a purge cut short leaves whole
// batches, and no file of a row that stays.
TEST_F(QueuePurgeTest, AnInterruptedPurgeLeavesWholeBatches) {
    EXPECT_THROW(purge(false, 2, 1), std::runtime_error);
    EXPECT_EQ(left(), "3 4 5 6 7 8 9 10 ");
    EXPECT_FALSE(files().contains("Pedido_00000101.pdf"));
    EXPECT_TRUE(files().contains("Analisis_De_Vencimiento_01.pdf"));
    EXPECT_TRUE(files().contains("Lista_Precios_01_3.pdf"));
}

}  // namespace
