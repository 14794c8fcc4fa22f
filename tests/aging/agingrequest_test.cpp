/*
 * Checks how aging parameters become a request with no database involved. PrepareAgingRequest
 * builds the cut-off literal, the salesperson clause and its summary, the query batch, the column
 * headers and the titles from the parameters, a station, a lookup and a company record. A boundary
 * that does not parse stops it before the lookup runs, and BuildAgingTitles joins the client
 * range, the chosen accounts and the company lines.
 */
#include "aging/agingrequest.h"

#include "context/contextglobals.h"
#include "platform/error.h"

#include "support/qstringprinting.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

const QDate workingDay(2008, 7, 1);
const AgingStation station{"CAJA1", ErpDateTime::fromDate(workingDay)};

}  // namespace

TEST(AgingRequest, TheServiceWritesOnlyItsSalespersonIntoTheDefaults) {
    // The code goes in as the queue row gives it; only the selection trims and quotes it.
    const AgingParameters p = ServiceAgingParameters(" v'01", workingDay);
    EXPECT_EQ(p.salesperson, " v'01");
    EXPECT_EQ(p.cutOffDate, workingDay);

    RegIdEmpresa company;
    company.companyName = "EMPRESA";
    const AgingRequest request = PrepareAgingRequest(
        p, station, [](const QString&) { return QString(); }, company);
    EXPECT_EQ(request.cutOffLiteral, "'2008-07-01 23:59:59.998'");
    EXPECT_EQ(request.filter.clause, "TR.CodVend = 'v''01'");
    EXPECT_EQ(request.filter.summary,
              "Vendedor:  v'01 - Cuentas: Vencidas - Det. de Cuentas: Detalladas");
    // The batch must match what BuildAgingQuery gives for the same parameters, clause and station.
    EXPECT_EQ(request.batch, BuildAgingQuery(p, request.filter.clause, station));
    EXPECT_EQ(request.headers[DueColumn], "Vencidas");
    EXPECT_TRUE(request.columns.columns[DueColumn].visible);
    EXPECT_TRUE(request.titles.subtitle1.isEmpty());
    EXPECT_EQ(request.titles.companyName, "EMPRESA");
}

TEST(AgingRequest, ABoundaryThatIsNoNumberStopsBeforeTheDatabaseIsAsked) {
    AgingParameters p = DefaultAgingParameters(workingDay);
    p.operationType = "VM";
    // "1,5" is not accepted as a number, so preparation throws before the lookup can set asked.
    p.boundaries[1] = "1,5";
    bool asked = false;
    EXPECT_THROW(PrepareAgingRequest(
                     p, station,
                     [&asked](const QString&) {
                         asked = true;
                         return QString();
                     },
                     RegIdEmpresa()),
                 Error);
    EXPECT_FALSE(asked);
}

TEST(AgingRequest, TitlesNameTheClientRangeTheAccountsAndTheCompany) {
    // A fixed default locale makes the short date format certain; it is reset to the system locale
    // at the end.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Venezuela));
    struct Case {
        QString from;
        QString to;
        QString subtitle1;
    };
    // Each bound prints on its own, and "Hasta" always keeps its three leading spaces, even with
    // no "Desde" before it.
    const Case cases[] = {
        {"", "", ""},
        {"C01", "", "Desde Cliente : C01"},
        {"", "C09", "   Hasta Cliente : C09"},
        {"C01", "C09", "Desde Cliente : C01   Hasta Cliente : C09"},
    };
    RegIdEmpresa company;
    company.companyName = "Panadería Núñez";
    company.fiscalIdentifier = "J-1";
    company.addressLine1 = "Av. 1";
    company.addressLine2 = "Local 3";
    for (const Case& c : cases) {
        AgingParameters p = DefaultAgingParameters(workingDay);
        p.fromClient = c.from;
        p.toClient = c.to;
        p.accounts = AgingAccounts::NotYetDue;
        const AgingTitles titles = BuildAgingTitles(p, "resumen", company);
        EXPECT_EQ(titles.subtitle1, c.subtitle1);
        EXPECT_EQ(titles.subtitle2, "Análisis de cuentas Por Vencer al " +
                                        QLocale().toString(workingDay, QLocale::ShortFormat));
        EXPECT_EQ(titles.filterSummary, "resumen");
        EXPECT_EQ(titles.companyName, "Panadería Núñez");
        EXPECT_EQ(titles.addressLine1, "Av. 1");
        EXPECT_EQ(titles.addressLine2, "Local 3");
        EXPECT_EQ(titles.fiscalIdentifier, "ID Fiscal: J-1");
    }
    QLocale::setDefault(QLocale::system());
}
