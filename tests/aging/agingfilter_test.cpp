/*
 * Checks how BuildAgingFilter turns aging parameters into a SQL condition and a readable summary,
 * using a stub that answers every operation-type lookup with one fixed description. Each setting
 * is first tried alone on a fresh AgingParameters, then several are combined to fix the order of
 * fragments and summary items. The clause trims typed values and doubles their apostrophes, while
 * the summary repeats most of them as typed and always ends with the accounts and detail items.
 * The operation description is fetched through the callback only when an operation type is set.
 */
#include "aging/agingfilter.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tresvia;

namespace {

// The accounts and detail of a default-constructed AgingParameters render as these two items, so
// every case that leaves them alone expects its summary to end with this text.
const QString accountsTail = "Cuentas: Vencidas - Det. de Cuentas: Detalladas";

// Records each code the filter asks about, when a list is given, and answers every lookup with the
// same description, which is why the operation-type summary item reads VENTA AL MAYOR whatever
// code was typed.
AgingFilter filterOf(const AgingParameters& p, QStringList* lookedUp = nullptr) {
    return BuildAgingFilter(p, [lookedUp](const QString& code) {
        if (lookedUp)
            *lookedUp << code;
        return QStringLiteral("VENTA AL MAYOR");
    });
}

}  // namespace

TEST(AgingFilter, EachParameterAddsItsFragmentAndSummaryItem) {
    struct Case {
        const char* name;
        std::function<void(AgingParameters&)> set;
        QString clause;
        QString summaryHead;  // before the accounts items that always close the summary
    };
    const Case cases[] = {
        {"nothing", [](AgingParameters&) {}, "", ""},
        {"salesperson trimmed and quoted", [](AgingParameters& p) { p.salesperson = " O'V1 "; },
         "TR.CodVend = 'O''V1'", "Vendedor:  O'V1  - "},
        {"client range by code",
         [](AgingParameters& p) {
             // The trailing blank is trimmed in the clause but kept in the summary, and the
             // description is ignored because the default sort is by code.
             p.fromClient = "C01 ";
             p.toClient = "C09";
             p.fromClientDescription = " ALFA";
         },
         "PR.CodClie >= 'C01' and PR.CodClie <= 'C09'", "Desde: C01  - Hasta: C09 - "},
        {"client range by description",
         [](AgingParameters& p) {
             // Sorting by description bounds the clause on PR.Descrip with the trimmed,
             // apostrophe-doubled descriptions, while the summary still shows the codes.
             p.sortOrder = AgingSortOrder::Description;
             p.fromClient = "C01";
             p.fromClientDescription = " ALFA";
             p.toClient = "C09";
             p.toClientDescription = " D'ELTA";
         },
         "PR.Descrip >= 'ALFA' and PR.Descrip <= 'D''ELTA'", "Desde: C01 - Hasta: C09 - "},
        {"no client range when sorted by class",
         [](AgingParameters& p) {
             // Sorting by class drops the client range from the clause, yet the summary still
             // lists it.
             p.sortOrder = AgingSortOrder::Class;
             p.fromClient = "C01";
             p.toClient = "C09";
         },
         "", "Desde: C01 - Hasta: C09 - "},
        {"zone untrimmed, in the clause only", [](AgingParameters& p) { p.zone = "Z1 "; },
         " (PR.CodClie IN (Select CodClie\r                        From SACLIE\r"
         "                        Where  CodZona= 'Z1 '))",
         ""},
        {"class", [](AgingParameters& p) { p.clientClass = " MAYOR"; },
         "PR.Clase = 'MAYOR'", "Clase:  MAYOR - "},
        {"locations",
         [](AgingParameters& p) {
             // Country, state and city keys go into the clause as numbers and the municipality key
             // as a quoted text; each summary item pairs the caption with the shown text.
             p.country = {"País", 58, "VENEZUELA"};
             p.state = {"Estado", 2, "ZULIA"};
             p.city = {"Ciudad", 3, "MARACAIBO"};
             p.municipality = {"Municipio", 4, "SAN FRANCISCO"};
         },
         "PR.Pais = 58 and PR.Estado = 2 and PR.Ciudad = 3 and PR.Municipio = '4'",
         "País: VENEZUELA - Estado: ZULIA - Ciudad: MARACAIBO - Municipio: SAN FRANCISCO - "},
        {"a municipality is taken when its list shows a text",
         [](AgingParameters& p) { p.municipality = {"Municipio", 0, "SIN NOMBRE"}; },
         "PR.Municipio = '0'", "Municipio: SIN NOMBRE - "},
        {"postal code", [](AgingParameters& p) { p.postalCode = "4001 "; },
         "PR.ZipCode = '4001'", "Código Postal: 4001  - "},
        {"operation type", [](AgingParameters& p) { p.operationType = "VM "; },
         "TR.CodOper = 'VM'", "Tipo Oper.: VENTA AL MAYOR - "},
    };
    // A fresh AgingParameters per case keeps every other item at its default, so the clause holds
    // only the fragment under test.
    for (const Case& c : cases) {
        AgingParameters p;
        c.set(p);
        const AgingFilter filter = filterOf(p);
        EXPECT_EQ(filter.clause, c.clause) << c.name;
        EXPECT_EQ(filter.summary, c.summaryHead + accountsTail) << c.name;
    }
}

TEST(AgingFilter, FragmentsComeInTheirOrderAndOnlyTheLastLosesItsAnd) {
    AgingParameters p;
    p.salesperson = "V1";
    p.operationType = "VM";
    p.postalCode = "4001";
    p.country = {"País", 58, "VENEZUELA"};
    p.clientClass = "A";
    p.zone = "Z1";
    p.fromClient = "C01";
    // Fragments run client range, zone, class, location, postal code, operation type, salesperson,
    // each joined to the next by an and; the zone fragment's leading blank gives the double space
    // before it, and it is followed by a capitalised And.
    EXPECT_EQ(filterOf(p).clause,
              "PR.CodClie >= 'C01' and  (PR.CodClie IN (Select CodClie\r"
              "                        From SACLIE\r"
              "                        Where  CodZona= 'Z1')) And PR.Clase = 'A' and "
              "PR.Pais = 58 and PR.ZipCode = '4001' and TR.CodOper = 'VM' and "
              "TR.CodVend = 'V1'");
    // The zone adds nothing to the summary, so the items keep the same order without it.
    EXPECT_EQ(filterOf(p).summary,
              "Desde: C01 - Clase: A - País: VENEZUELA - Código Postal: 4001 - "
              "Tipo Oper.: VENTA AL MAYOR - Vendedor: V1 - " + accountsTail);
}

TEST(AgingFilter, SummaryNamesTheChosenAccountsAndDetail) {
    AgingParameters p;
    p.accounts = AgingAccounts::NotYetDue;
    p.detail = AgingDetail::Summary;
    // With no item set, the summary holds only the accounts and detail items, here in their
    // not-yet-due and summarised wording.
    EXPECT_EQ(filterOf(p).summary, "Cuentas: Por Vencer - Det. de Cuentas: Resumidas");
}

TEST(AgingFilter, OperationDescriptionIsLookedUpOnlyForAnOperationTypeAsTyped) {
    QStringList lookedUp;
    AgingParameters p;
    p.salesperson = "V1";
    // No operation type means no lookup, even with another item set.
    filterOf(p, &lookedUp);
    EXPECT_TRUE(lookedUp.isEmpty());
    p.operationType = "VM ";
    filterOf(p, &lookedUp);
    // The callback receives the code untrimmed, unlike the clause, which trims it.
    EXPECT_EQ(lookedUp, QStringList{"VM "});
    // The lookup statement doubles the apostrophe and keeps the trailing blank.
    EXPECT_EQ(OperationDescriptionStatement("V'M "),
              "SELECT DESCRIP FROM SAOPER WHERE CODOPER='V''M '");
}
