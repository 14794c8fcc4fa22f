/*
 * Tests for the query routines and the statement texts they send. recordExistsStatement joins
 * parenthesized column=value terms with " And ", tableHasRowsStatement selects only the first
 * listed column, and lookupValuesStatement prefixes SET DATEFORMAT YMD. Empty column lists throw
 * Error. RecordExists, TableHasRows and LookupValues run these texts on the data module's
 * connection, and server errors reach the caller as DatabaseError.
 */
#include "data/queryroutines.h"

#include "data/databaseerror.h"
#include "datamoduletest.h"
#include "platform/error.h"

namespace tresvia {
namespace {

TEST(QueryRoutines, SendTheirStatementTexts) {
    const struct {
        QString built;
        const char* expected;
    } cases[] = {
        // Two blanks between the lock hint and WHERE.
        {recordExistsStatement(QStringLiteral("SACLIE"), {QStringLiteral("CodClie"), QStringLiteral("Activo")},
                               {TypedValue::text(QStringLiteral("O'1")), TypedValue::integer(1)}),
         "SELECT TOP 1 CodClie FROM SACLIE WITH (NOLOCK)  WHERE (CodClie='O''1') And (Activo=1)"},
        {tableHasRowsStatement(QStringLiteral("SACLIE"), {QStringLiteral("CodClie"), QStringLiteral("Descrip")}),
         "SELECT TOP 1 CodClie   FROM SACLIE WITH (NOLOCK) "},
        {lookupValuesStatement(QStringLiteral("SACLIE"), {QStringLiteral("CodClie")},
                               {TypedValue::text(QStringLiteral("1"))},
                               {QStringLiteral("Descrip"), QStringLiteral("Saldo")}),
         "SET DATEFORMAT YMD \r\nSELECT TOP 1 Descrip,Saldo FROM SACLIE WITH (NOLOCK) WHERE (CodClie='1')"},
    };
    // The texts must match exactly, blanks included: tableHasRowsStatement drops Descrip and
    // leaves three blanks before FROM.
    for (const auto& c : cases) EXPECT_EQ(c.built.toStdString(), c.expected);
    EXPECT_THROW(recordExistsStatement(QStringLiteral("SACLIE"), {}, {}), Error);
    EXPECT_THROW(tableHasRowsStatement(QStringLiteral("SACLIE"), {}), Error);
}

class QueryRoutinesTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The key O'1 is stored with a quote, so the lookups below only match if the routines
        // double it.
        database.execute("CREATE TABLE CLIENTES (CodClie VARCHAR(10), Descrip VARCHAR(40), "
                         "Saldo DECIMAL(28,3), Activo INT)\n"
                         "INSERT INTO CLIENTES VALUES ('O''1', 'Peña', 12.5, 1)\n"
                         "INSERT INTO CLIENTES VALUES ('2', 'Ruiz', 0, 0)\n"
                         "CREATE TABLE VACIA (Codigo VARCHAR(10))");
    }

    // Turns Latin-1 literals into the QStringList the routines take.
    static QStringList names(std::initializer_list<const char*> list) {
        QStringList result;
        for (const char* name : list) result.append(QString::fromLatin1(name));
        return result;
    }
};

TEST_F(QueryRoutinesTest, RecordExistsMatchesEveryPair) {
    const QString table = QStringLiteral("CLIENTES");
    EXPECT_TRUE(RecordExists(table, names({"CodClie"}), {TypedValue::text(QStringLiteral("O'1"))}));
    // boolean(false) is written as 0 and matches Activo = 0; with true the same key finds nothing.
    EXPECT_TRUE(RecordExists(table, names({"CodClie", "Activo"}),
                             {TypedValue::text(QStringLiteral("2")), TypedValue::boolean(false)}));
    EXPECT_FALSE(RecordExists(table, names({"CodClie", "Activo"}),
                              {TypedValue::text(QStringLiteral("2")), TypedValue::boolean(true)}));
}

TEST_F(QueryRoutinesTest, TableHasRowsTellsEmptyFromFilled) {
    EXPECT_TRUE(TableHasRows(QStringLiteral("CLIENTES"), names({"CodClie"})));
    EXPECT_FALSE(TableHasRows(QStringLiteral("VACIA"), names({"Codigo"})));
}

TEST_F(QueryRoutinesTest, LookupValuesGivesNullOneValueOrAList) {
    const QString table = QStringLiteral("CLIENTES");
    // The result starts non-null to show that a lookup with no matching row resets it to null.
    QVariant result = QStringLiteral("left over");
    LookupValues(table, names({"CodClie"}), {TypedValue::text(QStringLiteral("9"))}, names({"Descrip"}), result);
    EXPECT_TRUE(result.isNull());

    LookupValues(table, names({"CodClie"}), {TypedValue::text(QStringLiteral("O'1"))}, names({"Descrip"}), result);
    EXPECT_EQ(result, QVariant(QStringLiteral("Peña")));

    // Two requested columns give a QVariantList in the order asked for, with Saldo read as the
    // double 12.5.
    LookupValues(table, names({"CodClie"}), {TypedValue::text(QStringLiteral("O'1"))},
                 names({"Saldo", "Descrip"}), result);
    EXPECT_EQ(result, QVariant(QVariantList{12.5, QStringLiteral("Peña")}));
}

TEST_F(QueryRoutinesTest, DatabaseErrorsReachTheCaller) {
    // CLIENTES has no CodClei column, so the server rejects the statement.
    EXPECT_THROW(RecordExists(QStringLiteral("CLIENTES"), names({"CodClei"}), {TypedValue::integer(1)}),
                 DatabaseError);
    QVariant result;
    // With empty key lists LookupValues reaches the server and fails there as DatabaseError,
    // unlike the builders above, which throw Error.
    EXPECT_THROW(LookupValues(QStringLiteral("CLIENTES"), {}, {}, names({"Descrip"}), result), DatabaseError);
}

}  // namespace
}  // namespace tresvia
