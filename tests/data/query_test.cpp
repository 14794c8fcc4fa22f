/*
 * Tests for Query against a per-test database. Opening a batch keeps the rows of its last SELECT,
 * and any failing statement throws DatabaseError and leaves the query closed. Each column type
 * reads back into its own QVariant type, and long or binary values arrive whole. Rows are walked
 * like a dataset with bof/eof, takeRows hands the rows over, and execSql returns the row count of
 * the batch's last statement.
 */
#include "data/query.h"

#include "data/connection.h"
#include "data/databaseerror.h"
#include "support/servererror.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

class QueryTest : public testing::Test {
protected:
    // Every test gets its own TestDatabase and Connection, so tables created in one test are not
    // visible to the next.
    void SetUp() override { connection.setConnectionString(database.adoConnectionString()); }

    // Opens the text on a fresh query.
    std::unique_ptr<Query> opened(const QString& sql) {
        // The returned pointer owns the query, which is already open on the given text.
        auto query = std::make_unique<Query>(connection);
        query->setSql(sql);
        query->open();
        return query;
    }

    test::TestDatabase database;
    Connection connection;
};

// The first SELECT's rows and the trailing UPDATE's row count are both discarded; only the SELECT
// that comes last among the batch's SELECTs supplies rows.
TEST_F(QueryTest, KeepsTheRowsOfTheBatchsLastSelect) {
    const auto query = opened(QStringLiteral(
        "SELECT 0 AS Ignored\r\n"
        "CREATE TABLE #PASO (Codigo VARCHAR(10), Monto DECIMAL(28,3))\r\n"
        "INSERT INTO #PASO VALUES ('B', 2.5)\r\n"
        "INSERT INTO #PASO VALUES ('A', 1.25)\r\n"
        "SELECT Codigo, Monto FROM #PASO ORDER BY Codigo\r\n"
        "UPDATE #PASO SET Monto = 0"));
    ASSERT_EQ(query->recordCount(), 2);
    EXPECT_EQ(query->fieldName(0), QStringLiteral("Codigo"));
    // Field lookup ignores case ("codigo", "MONTO"), and ORDER BY puts 'A' first.
    EXPECT_EQ(query->field(QStringLiteral("codigo")).asString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(query->field(QStringLiteral("MONTO")).asFloat(), 1.25);

    // A report takes the rows over as they are; the query is closed.
    const ResultRows rows = query->takeRows();
    EXPECT_FALSE(query->isOpen());
    EXPECT_TRUE(query->isEmpty());
    ASSERT_EQ(rows.rowCount(), 2u);
    EXPECT_EQ(rows.value(1, rows.columnIndex(QStringLiteral("CODIGO"))), QVariant(QStringLiteral("B")));
}

TEST_F(QueryTest, AnErrorAnywhereInTheBatchThrowsTheServersText) {
    database.execute("CREATE TABLE CLAVES (Codigo VARCHAR(10) PRIMARY KEY)\n"
                     "INSERT INTO CLAVES VALUES ('A')");
    // When message is null, only the error number and a non-empty text are checked. The last two
    // cases fail in a later statement of the batch (a duplicate key after a good insert, a
    // conversion error after a good SELECT), yet open() must still throw.
    const struct {
        const char* batch;
        int nativeError;
        const char* message;  // SQL Server's
        const char* subject;  // what any engine's text names
    } cases[] = {
        {"SELECT * FROM NOEXISTE", 208, "Invalid object name 'NOEXISTE'.", "NOEXISTE"},
        {"SELECT 1 AS Uno\nSELECT * FROM NOEXISTE", 208, "Invalid object name 'NOEXISTE'.", "NOEXISTE"},
        {"SELECT NoHay FROM CLAVES", 207, "Invalid column name 'NoHay'.", "NoHay"},
        {"INSERT INTO CLAVES VALUES ('B')\nINSERT INTO CLAVES VALUES ('A')\nSELECT * FROM CLAVES",
         2627, nullptr, nullptr},
        {"SELECT 1 AS Uno\nSELECT CONVERT(INT, 'x') AS Dos", 245, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        Query query(connection);
        query.setSql(QString::fromUtf8(c.batch));
        try {
            query.open();
            ADD_FAILURE() << c.batch;
        } catch (const DatabaseError& error) {
            // The helper decides whether the reported native number matches the expected SQL
            // Server number.
            EXPECT_TRUE(test::isServerErrorNumber(error.nativeError(), c.nativeError)) << c.batch;
            EXPECT_FALSE(error.message().isEmpty()) << c.batch;
            if (c.message) {
                EXPECT_TRUE(test::isServerErrorText(error.message(), QString::fromUtf8(c.message),
                                                    QString::fromUtf8(c.subject)));
            }
            EXPECT_FALSE(query.isOpen());
        }
    }
    // The connection stays usable after failed batches.
    EXPECT_EQ(opened(QStringLiteral("SELECT COUNT(*) AS N FROM CLAVES"))->field(0).asInteger(), 2);
}

// Expected mappings: INT, SMALLINT and BIT give int; BIGINT gives qint64; DECIMAL, MONEY and FLOAT
// give double; CHAR(4) keeps its trailing blanks ("AB  "); and VARCHAR and TEXT keep accented and
// non-Latin-1 characters.
TEST_F(QueryTest, ReadsEachColumnTypeIntoItsValue) {
    database.execute(
        "CREATE TABLE TIPOS (Entero INT, Corto SMALLINT, Grande BIGINT, Marca BIT, "
        "Monto DECIMAL(28,3), Dinero MONEY, Real FLOAT, Fecha DATETIME, Codigo CHAR(4), "
        "Descrip VARCHAR(60), Notas TEXT)");
    database.execute(
        "INSERT INTO TIPOS VALUES (-7, 12, 9000000000, 1, 1234.567, 99.95, 0.125, "
        "'2024-02-29 13:45:30.123', 'AB', 'Añez D''Ávila €', 'Ñandú')");
    database.execute("INSERT INTO TIPOS (Entero) VALUES (NULL)");
    // Under SQL Server, NULL sorts lowest, so DESC puts the filled row first and the all-NULL row
    // second.
    const auto query = opened(QStringLiteral("SELECT * FROM TIPOS ORDER BY Grande DESC"));
    ASSERT_EQ(query->recordCount(), 2);

    const auto value = [&](const char* name) { return query->field(QString::fromLatin1(name)).value(); };
    EXPECT_EQ(value("Entero"), QVariant(-7));
    EXPECT_EQ(value("Corto"), QVariant(12));
    EXPECT_EQ(value("Grande"), QVariant(qint64(9'000'000'000)));
    EXPECT_EQ(value("Marca"), QVariant(1));
    EXPECT_EQ(value("Monto"), QVariant(1234.567));
    EXPECT_EQ(value("Dinero"), QVariant(99.95));
    EXPECT_EQ(value("Real"), QVariant(0.125));
    EXPECT_EQ(value("Fecha").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123)));
    EXPECT_EQ(query->field(QStringLiteral("Fecha")).asDateTime(),
              ErpDateTime::fromDateAndTime(QDate(2024, 2, 29), QTime(13, 45, 30, 123)));
    EXPECT_EQ(value("Codigo"), QVariant(QStringLiteral("AB  ")));
    EXPECT_EQ(value("Descrip"), QVariant(QStringLiteral("Añez D'Ávila €")));
    EXPECT_EQ(value("Notas"), QVariant(QStringLiteral("Ñandú")));
    EXPECT_TRUE(query->field(QStringLiteral("Marca")).asBoolean());

    // On the second row every column is NULL, and the typed readers give an empty string, 0 and a
    // zero ErpDateTime instead of failing.
    query->next();
    for (int i = 0; i < query->fieldCount(); ++i) {
        const Field field = query->field(i);
        EXPECT_TRUE(field.isNull()) << field.name().toStdString();
        EXPECT_EQ(field.asString(), QString());
        EXPECT_EQ(field.asInteger(), 0);
        EXPECT_TRUE(field.asDateTime().isZero());
    }
}

// Long values come from the driver in pieces; they must arrive whole.
TEST_F(QueryTest, ReadsLongTextWhole) {
    QString text;
    // Worked size: each step adds "ñá€", one digit and ";" (6 characters), so 2000 steps give
    // 12,000 characters, including € outside Latin-1.
    for (int i = 0; i < 2000; ++i) text += QStringLiteral("ñá€%1;").arg(i % 10);
    database.execute("CREATE TABLE LARGOS (Notas TEXT)");
    database.execute("INSERT INTO LARGOS VALUES ('" + text.toStdString() + "')");
    EXPECT_EQ(opened(QStringLiteral("SELECT Notas FROM LARGOS"))->field(0).asString(), text);
}

TEST_F(QueryTest, ReadsBinaryColumnsWhole) {
    // i*7 mod 256 cycles through all 256 byte values, including 0x00, over 20,000 bytes, so a
    // value cut at a zero byte or at a piece boundary shows up.
    QByteArray picture(20'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = char(i * 7 % 256);
    database.execute("CREATE TABLE IMAGENES (Firma VARBINARY(16), Imagen IMAGE)");
    database.execute("INSERT INTO IMAGENES VALUES (0x00FF10, 0x" + picture.toHex().toStdString() + ")");
    database.execute("INSERT INTO IMAGENES VALUES (NULL, NULL)");
    // DESC puts the row with a non-NULL Firma first.
    const auto query = opened(QStringLiteral("SELECT Firma, Imagen FROM IMAGENES ORDER BY Firma DESC"));
    EXPECT_EQ(query->field(QStringLiteral("Firma")).value(), QVariant(QByteArray::fromHex("00FF10")));
    EXPECT_EQ(query->field(QStringLiteral("Imagen")).asBytes(), picture);
    query->next();
    EXPECT_TRUE(query->field(QStringLiteral("Imagen")).isNull());
}

TEST_F(QueryTest, SendsAccentedTextUnchanged) {
    database.execute("CREATE TABLE NOMBRES (Nombre VARCHAR(40))");
    Query insert(connection);
    insert.setSql(QStringLiteral("INSERT INTO NOMBRES VALUES ('Peña Ávila €')"));
    // execSql returns the affected row count, here the one inserted row.
    EXPECT_EQ(insert.execSql(), 1);
    EXPECT_EQ(database.scalar("SELECT Nombre FROM NOMBRES"), "Peña Ávila €");
    // The WHERE match shows that the accented literal in the statement equals the stored text.
    EXPECT_EQ(opened(QStringLiteral("SELECT Nombre FROM NOMBRES WHERE Nombre = 'Peña Ávila €'"))
                  ->recordCount(),
              1);
}

TEST_F(QueryTest, WalksTheRowsLikeADataset) {
    const auto query = opened(QStringLiteral("SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3"));
    // The tuple is (bof, eof, current N), with -1 for N at eof because field() throws there.
    const auto position = [&] {
        return std::tuple(query->bof(), query->eof(), query->eof() ? -1 : query->field(0).asInteger());
    };
    EXPECT_EQ(position(), std::tuple(true, false, 1));
    query->next();
    EXPECT_EQ(position(), std::tuple(false, false, 2));
    query->last();
    EXPECT_EQ(position(), std::tuple(false, false, 3));
    // Moving past the last row sets eof; prior() from eof comes back to row 3.
    query->next();
    EXPECT_EQ(position(), std::tuple(false, true, -1));
    EXPECT_THROW(query->field(QStringLiteral("N")), Error);
    query->prior();
    EXPECT_EQ(position(), std::tuple(false, false, 3));
    query->first();
    // prior() on the first row stays there and sets bof again.
    query->prior();
    EXPECT_EQ(position(), std::tuple(true, false, 1));

    // An empty result is both bof and eof, yet its columns are still known.
    const auto empty = opened(QStringLiteral("SELECT 1 AS N WHERE 1 = 0"));
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->fieldCount(), 1);
}

// The thrown error's message includes the name that was looked up.
TEST_F(QueryTest, AMissingFieldIsNamedInTheError) {
    const auto query = opened(QStringLiteral("SELECT 1 AS Codigo"));
    try {
        query->field(QStringLiteral("CodClie"));
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("CodClie")));
    }
}

TEST_F(QueryTest, ExecSqlCountsTheRowsOfTheLastStatement) {
    database.execute("CREATE TABLE CUENTA (N INT)\nINSERT INTO CUENTA VALUES (1)\n"
                     "INSERT INTO CUENTA VALUES (2)\nINSERT INTO CUENTA VALUES (3)");
    // Cases run in order on one table. Case 1 turns 1,2,3 into 2,3,4 (3 rows), and case 2 then
    // matches 3 and 4 (2 rows). In case 3 the first UPDATE touches 3 rows but the last touches 0,
    // so 0 is returned. In case 4 the DELETE of N = 4 gives 1.
    const struct {
        const char* batch;
        qint64 rows;
    } cases[] = {
        {"UPDATE CUENTA SET N = N + 1", 3},
        {"UPDATE CUENTA SET N = N WHERE N > 2", 2},
        {"UPDATE CUENTA SET N = N\nUPDATE CUENTA SET N = 0 WHERE N > 100", 0},
        {"UPDATE CUENTA SET N = 0 WHERE N > 100\nDELETE FROM CUENTA WHERE N = 4", 1},
    };
    Query command(connection);
    for (const auto& c : cases) {
        command.setSql(QString::fromUtf8(c.batch));
        EXPECT_EQ(command.execSql(), c.rows) << c.batch;
    }
}

}  // namespace
}  // namespace tresvia
