/*
 * Tests that a newly built TfmDataM opens nothing: its server connection is closed and has no
 * connection string, and its four geography tables hold fixed NOLOCK select texts but stay closed.
 * They also check that its three command queries carry a command timeout of 1800. A second test
 * opens a Table on a test database and checks that its semicolon-separated index field list sets
 * the order in which rows are walked.
 */
#include "data/fmdatam.h"

#include "datamoduletest.h"

namespace tresvia {
namespace {

TEST(TfmDataM, OpensNothingItselfAndCarriesTheGeographyTables) {
    TfmDataM module;
    EXPECT_FALSE(module.SrvConnection.isOpen());
    EXPECT_TRUE(module.SrvConnection.connectionString().isEmpty());
    const struct {
        const Table& table;
        const char* statement;
    } tables[] = {
        {module.TPais, "SELECT * FROM SAPAIS WITH (NOLOCK)"},
        {module.TEstate, "SELECT * FROM SAESTADO WITH (NOLOCK) ORDER BY Pais"},
        {module.TCity, "SELECT * FROM SACIUDAD WITH (NOLOCK) ORDER BY Estado,Pais"},
        {module.TMuni, "SELECT * FROM SAMUNICIPIO WITH (NOLOCK) ORDER BY Ciudad,Estado,Pais"},
    };
    // Each entry pairs a table member with its exact statement text, so a changed ORDER BY or lock
    // hint fails here.
    for (const auto& t : tables) {
        EXPECT_EQ(t.table.sql().toStdString(), t.statement);
        EXPECT_FALSE(t.table.isOpen());
    }
    for (const Query* query : {&module.CmdSrv, &module.QryServer, &module.QrySrvAux1})
        EXPECT_EQ(query->commandTimeout(), 1800);
}

using TableTest = DataModuleTest;

TEST_F(TableTest, HoldsEveryRowOrderedByItsIndexFields) {
    database.execute("CREATE TABLE CIUDADES (Ciudad INT, Estado INT, Pais INT)\n"
                     "INSERT INTO CIUDADES VALUES (1, 2, 1)\n"
                     "INSERT INTO CIUDADES VALUES (2, 1, 2)\n"
                     "INSERT INTO CIUDADES VALUES (3, 1, 1)");
    // "Estado;Pais" orders by Estado, then Pais: rows (3,1,1) and (2,1,2) share Estado 1 and sort
    // by Pais 1 then 2, and (1,2,1) comes last, giving 3, 2, 1.
    Table table(fmDataM().SrvConnection, QStringLiteral("CIUDADES"), QStringLiteral("Estado;Pais"));
    table.open();
    QList<int> cities;
    // The walk starts with first() and ends when eof() turns true after next() moves past the last
    // row.
    for (table.first(); !table.eof(); table.next())
        cities.append(table.field(QStringLiteral("Ciudad")).asInteger());
    EXPECT_EQ(cities, (QList<int>{3, 2, 1}));
}

}  // namespace
}  // namespace tresvia
