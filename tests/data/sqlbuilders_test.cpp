/*
 * Tests for the SQL text builders. SqlSelect, SqlUpdate, SqlDelete and SqlInsert build single
 * statements, and SqlInsertIfMissing guards an insert with IF NOT EXISTS. BeginStatement,
 * AddColumns and EndStatement share one statement being built across calls. With no WHERE clause
 * it becomes an INSERT that leaves out empty values; with a WHERE clause it becomes an UPDATE that
 * keeps them.
 */
#include "data/sqlbuilders.h"

#include "platform/error.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

// SqlSelect trims the WHERE text, turns a blank field list into *, leaves a non-blank field list
// untrimmed (hence "SELECT  CodClie"), and omits WHERE when it is blank. Updates get a ROWLOCK
// hint, deletes get no hint, and inserts bracket the column names.
TEST(SqlBuilders, BuildTheStatementTexts) {
    const QString condition = QStringLiteral("CodClie='1'");
    const struct {
        QString built;
        const char* expected;
    } cases[] = {
        {SqlSelect(QStringLiteral("SACLIE"), QStringLiteral("  "), QStringLiteral("  CodClie='1'  ")),
         "SELECT * FROM SACLIE WITH (NOLOCK) WHERE CodClie='1'"},
        {SqlSelect(QStringLiteral("SACLIE"), QStringLiteral(" CodClie,Descrip"), QStringLiteral(" ")),
         "SELECT  CodClie,Descrip FROM SACLIE WITH (NOLOCK)"},
        {SqlUpdate(QStringLiteral("SACLIE"), QStringLiteral("[Activo]=1"), condition),
         "UPDATE SACLIE WITH (ROWLOCK) SET [Activo]=1 WHERE CodClie='1'"},
        {SqlUpdate(QStringLiteral("SACLIE"), QStringLiteral("[Activo]=1"), QString()),
         "UPDATE SACLIE WITH (ROWLOCK) SET [Activo]=1"},
        {SqlDelete(QStringLiteral("SACLIE"), condition), "DELETE FROM SACLIE WHERE CodClie='1'"},
        {SqlDelete(QStringLiteral("SACLIE"), QString()), "DELETE FROM SACLIE"},
        // The plain insert keeps empty values.
        {SqlInsert(QStringLiteral("SACLIE"), {QStringLiteral("Saldo"), QStringLiteral("Descrip")},
                   {TypedValue::number(0), TypedValue::text(QString())}),
         "INSERT INTO SACLIE ([Saldo], [Descrip]) VALUES (0, '')"},
        {SqlInsertIfMissing(QStringLiteral("SSFMTS"), {QStringLiteral("CodFmt"), QStringLiteral("Descrip")},
                            {TypedValue::integer(999), TypedValue::text(QStringLiteral("Lista 'A'"))}),
         "IF NOT EXISTS(SELECT * FROM SSFMTS WITH (NOLOCK) WHERE (CodFmt=999) And "
         "(Descrip='Lista ''A''')) \r\nINSERT INTO SSFMTS ([CodFmt], [Descrip]) VALUES "
         "(999, 'Lista ''A''')"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built.toStdString(), c.expected);
}

// Column and value lists must be the same length, or an Error is thrown.
TEST(SqlBuilders, RejectListsOfDifferentLengths) {
    EXPECT_THROW(SqlInsert(QStringLiteral("T"), {QStringLiteral("a")}, {}), Error);
    EXPECT_THROW(AddColumns({}, {TypedValue::integer(1)}), Error);
}

// The values every kind counts as empty, then the kinds an insert always keeps.
const QStringList kEmptyColumns = {QStringLiteral("Entero"), QStringLiteral("Grande"),
                                   QStringLiteral("Activo"), QStringLiteral("Monto"),
                                   QStringLiteral("Descrip"), QStringLiteral("FechaE")};
// Paired by position with kEmptyColumns. A text of blanks only and a zero ErpDateTime count as
// empty, and the zero date is written as NULL.
const TypedValues kEmptyValues = {TypedValue::integer(0), TypedValue::bigInteger(0),
                                  TypedValue::boolean(false), TypedValue::number(0),
                                  TypedValue::text(QStringLiteral("  ")),
                                  TypedValue::dateTime(ErpDateTime())};

// In the first case every value is empty and there is no WHERE clause, so nothing is left to
// insert and the text is empty. In the third case only Tipo, Alta, Codigo and Saldo remain. The
// UPDATE case keeps all six columns.
TEST(StatementAccumulator, InsertLeavesEmptyValuesOutUpdateKeepsThem) {
    const struct {
        QString whereClause;
        QStringList columns;
        TypedValues values;
        const char* expected;
    } cases[] = {
        {QString(), kEmptyColumns, kEmptyValues, ""},
        {QStringLiteral("CodClie='1'"), kEmptyColumns, kEmptyValues,
         "UPDATE SACLIE WITH (ROWLOCK) SET [Entero]=0, [Grande]=0, [Activo]=0, [Monto]=0, "
         "[Descrip]='  ', [FechaE]=NULL WHERE CodClie='1'"},
        {QString(),
         kEmptyColumns + QStringList{QStringLiteral("Tipo"), QStringLiteral("Alta"),
                                     QStringLiteral("Codigo"), QStringLiteral("Saldo")},
         kEmptyValues + TypedValues{TypedValue::character(u'0'), TypedValue::rawSql(QStringLiteral("GETDATE()")),
                                    TypedValue::text(QStringLiteral("C'1")), TypedValue::number(-2.5)},
         "INSERT INTO SACLIE ([Tipo], [Alta], [Codigo], [Saldo]) VALUES ('0', GETDATE(), 'C''1', -2.5)"},
    };
    for (const auto& c : cases) {
        // Starting a statement discards the columns of the previous one.
        BeginStatement(QStringLiteral("SACLIE"), c.whereClause);
        // Two calls add to one statement.
        AddColumns(c.columns.mid(0, 3), c.values.mid(0, 3));
        // The split at 3 shows that columns from separate AddColumns calls collect into one
        // statement.
        AddColumns(c.columns.mid(3), c.values.mid(3));
        EXPECT_EQ(EndStatement().toStdString(), c.expected);
    }
}

// EndStatement can be read twice with the same text; the next BeginStatement starts over, and an
// UPDATE with no columns gives an empty text.
TEST(StatementAccumulator, EndKeepsTheStatementUntilTheNextBegin) {
    BeginStatement(QStringLiteral("SAVEND"), QString());
    AddColumns({QStringLiteral("CodVend")}, {TypedValue::text(QStringLiteral("01"))});
    const QString expected = QStringLiteral("INSERT INTO SAVEND ([CodVend]) VALUES ('01')");
    EXPECT_EQ(EndStatement(), expected);
    EXPECT_EQ(EndStatement(), expected);
    BeginStatement(QStringLiteral("SAVEND"), QStringLiteral("CodVend='01'"));
    EXPECT_EQ(EndStatement(), QString());
}

}  // namespace
}  // namespace tresvia
