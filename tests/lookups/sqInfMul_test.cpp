#include "lookups/sqInfClie.h"
#include "lookups/sqInfDep.h"
#include "lookups/sqInfOper.h"
#include "lookups/sqInfProv.h"
#include "lookups/sqInfServ.h"
#include "lookups/sqInfTaxs.h"
#include "lookups/sqInfZona.h"
#include "lookups/masterfileopener.h"
#include "lookuptest.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

using namespace tresvia;

namespace {

// The zones replaced by `count` active rows Z01, Z02, ... with descriptions that run against the
// codes.
class ZoneLookupTest : public test::LookupTest {
protected:
    using LookupTest::LookupTest;

    void fillZones(int count)
    {
        std::string batch = "DELETE FROM SAZONA\n";
        for (int i = 1; i <= count; ++i) {
            char row[160];
            std::snprintf(row, sizeof row, "INSERT INTO SAZONA (CodZona, Descrip, Clase) VALUES ('Z%02d', 'ZONA %02d', 'C%d')\n",
                          i, count + 1 - i, i % 2);
            batch += row;
        }
        db.execute(batch);
    }
};

TEST_F(ZoneLookupTest, AnExactlyFullPageFindsAnEmptyNextPageAndDisablesNext)
{
    fillZones(12);
    TfmInfoZonas dialog(0, {});
    showCreated(dialog);
    EXPECT_EQ(statementShown(dialog), QStringLiteral("SELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)   WHERE (ACTIVO=1) ORDER BY CodZona"));
    const QStringList first = keysShown(dialog);
    ASSERT_EQ(first.size(), 12);
    EXPECT_TRUE(dialog.BtnNext->isEnabled());
    EXPECT_FALSE(dialog.BtnPrev->isEnabled());

    QTest::mouseClick(dialog.BtnNext, Qt::LeftButton);
    EXPECT_EQ(keysShown(dialog), first);
    EXPECT_FALSE(dialog.BtnNext->isEnabled());
    EXPECT_FALSE(dialog.BtnPrev->isEnabled());
}

TEST_F(ZoneLookupTest, PagingForwardThreeAndBackTwoWithTheGridKeysReturnsTheFirstPage)
{
    fillZones(45);
    TfmInfoZonas dialog(1, {});
    showCreated(dialog);
    EXPECT_EQ(dialog.PageD->currentIndex(), 1);
    EXPECT_EQ(dialog.pager().orderBy(), QStringLiteral("Descrip, CodZona"));
    dialog.DBGrid->setFocus();
    const QStringList first = keysShown(dialog);
    EXPECT_EQ(first.front(), QStringLiteral("Z45"));

    QStringList seen = first;
    for (int page = 1; page <= 3; ++page) {
        QTest::keyClick(dialog.DBGrid, Qt::Key_PageDown);
        seen += keysShown(dialog);
    }
    EXPECT_EQ(seen.size(), 45);
    EXPECT_EQ(seen.last(), QStringLiteral("Z01"));
    EXPECT_FALSE(dialog.BtnNext->isEnabled());
    EXPECT_EQ(statementShown(dialog), QStringLiteral("SELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)   WHERE (ACTIVO=1) AND "
                                                     "(Descrip > 'ZONA 36' OR (Descrip = 'ZONA 36' AND CodZona > 'Z10'))  ORDER BY Descrip, CodZona"));

    QTest::keyClick(dialog.DBGrid, Qt::Key_PageUp);
    QTest::keyClick(dialog.DBGrid, Qt::Key_PageUp);
    EXPECT_EQ(keysShown(dialog), seen.mid(12, 12));
    QTest::mouseClick(dialog.BtnPrev, Qt::LeftButton);
    EXPECT_EQ(keysShown(dialog), first);
    EXPECT_FALSE(dialog.BtnPrev->isEnabled());
    EXPECT_TRUE(dialog.BtnNext->isEnabled());
}

// Zones with no class and a description with a trailing blank: Page Down through the class and
// the description tabs shows every zone once.
TEST_F(ZoneLookupTest, PageDownReachesEveryZoneWhateverTheSortColumnHolds)
{
    fillZones(24);
    db.execute("UPDATE SAZONA SET Clase = NULL WHERE CodZona <= 'Z14'\n"
               "UPDATE SAZONA SET Descrip = 'BETA ' WHERE CodZona > 'Z05'\n"
               "UPDATE SAZONA SET Descrip = 'BETA' WHERE CodZona > 'Z15'");
    TfmInfoZonas dialog(0, {});
    showCreated(dialog);
    for (int tab : {2, 1}) {
        SCOPED_TRACE(tab);
        dialog.PageD->setCurrentIndex(tab);
        dialog.DBGrid->setFocus();
        QStringList seen = keysShown(dialog);
        for (int presses = 0; dialog.BtnNext->isEnabled() && presses < 5; ++presses) {
            const QStringList before = keysShown(dialog);
            QTest::keyClick(dialog.DBGrid, Qt::Key_PageDown);
            if (keysShown(dialog) != before)
                seen += keysShown(dialog);
        }
        seen.sort();
        EXPECT_EQ(seen.size(), 24);
        EXPECT_EQ(seen.removeDuplicates(), 0);
    }
}

TEST_F(ZoneLookupTest, TheSearchBoxSearchesInTheOrderOfTheActiveTab)
{
    fillZones(20);
    db.execute("UPDATE SAZONA SET Descrip = 'ABASTOS ' + CodZona WHERE CodZona IN ('Z03', 'Z13')\n"
               "UPDATE SAZONA SET Descrip = 'CABANA', Clase = 'XAB' WHERE CodZona = 'Z07'");
    TfmInfoZonas dialog(0, {});
    showCreated(dialog);
    struct Case {
        int tab;
        const char* pattern;
        QStringList keys;
    };
    const Case cases[] = {
        {0, "z1", {"Z10", "Z11", "Z12", "Z13", "Z14", "Z15", "Z16", "Z17", "Z18", "Z19"}},
        {0, "*5", {"Z05", "Z15"}},
        {0, "z*9", {"Z09", "Z19"}},
        {0, "???", {"Z01", "Z02", "Z03", "Z04", "Z05", "Z06", "Z07", "Z08", "Z09", "Z10", "Z11", "Z12"}},
        {1, "ab", {"Z03", "Z13"}},
        {1, "*ab", {"Z03", "Z13", "Z07"}},
        {1, "a*o", {"Z03", "Z13"}},
        {1, "?ab", {"Z07"}},
        {2, "c1", {"Z01", "Z03", "Z05", "Z09", "Z11", "Z13", "Z15", "Z17", "Z19"}},
        {2, "*ab", {"Z07"}},
        {2, "a*b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + c.pattern);
        dialog.PageD->setCurrentIndex(c.tab);
        typeInto(dialog.edBuscar, QString::fromUtf8(c.pattern));
        QTest::keyClick(dialog.edBuscar, Qt::Key_Return);
        EXPECT_EQ(keysShown(dialog), c.keys);
        // Rows found take the focus to the grid; none leave it in the search box.
        EXPECT_EQ(QApplication::focusWidget(), c.keys.isEmpty() ? static_cast<QWidget*>(dialog.edBuscar) : dialog.DBGrid);
    }
    EXPECT_EQ(statementShown(dialog), QStringLiteral("SELECT TOP 12  *  FROM SAZONA WITH (NOLOCK)  WHERE Clase LIKE 'A%' AND "
                                                     "Clase LIKE '%B%'  AND (ACTIVO=1) ORDER BY Clase, CodZona"));
    EXPECT_FALSE(dialog.OkBtn->isEnabled()) << "nothing to pick on an empty page";
}

TEST_F(ZoneLookupTest, PicksWithEnterDoubleClickOrF3AndLeavesWithEscapeWithoutACode)
{
    QString code;
    EXPECT_TRUE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edBuscar);
        EXPECT_FALSE(dialog.BtnInfo->isVisible());
        EXPECT_EQ(dialog.StatusBar1->currentMessage(), QLatin1Char(' ') + dialog.edBuscar->statusTip());
        QTest::keyClick(dialog.edBuscar, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid);
        QTest::keyClick(dialog.DBGrid, Qt::Key_Down);
        EXPECT_EQ(dialog.DBGrid->currentIndex().row(), 1);
        EXPECT_EQ(dialog.InfQry().recordNumber(), 1);
        QTest::keyClick(dialog.DBGrid, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(code, QStringLiteral("Z02"));

    code = QStringLiteral("Z0");  // an initial search: the search controls are hidden, the grid focused
    EXPECT_TRUE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo& dialog) {
        EXPECT_FALSE(dialog.edBuscar->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid);
        const QRect second = dialog.DBGrid->visualRect(dialog.DBGrid->model()->index(1, 1));
        QTest::mouseClick(dialog.DBGrid->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_EQ(dialog.InfQry().recordNumber(), 1);
        QTest::mouseDClick(dialog.DBGrid->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(code, QStringLiteral("Z02"));

    code.clear();
    EXPECT_TRUE(whileShown([&] { PickZone(1, code); }, [](TfmMasterInfo& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F3);
    }));
    EXPECT_EQ(code, QStringLiteral("Z02")) << "Zona Andes comes first by description";

    EXPECT_TRUE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo& dialog) {
        QTest::keyClick(dialog.edBuscar, Qt::Key_Escape);
    }));
    EXPECT_EQ(code, QString());
}

TEST_F(ZoneLookupTest, NoDialogWhenNothingMatchesAndAMessageOnlyForAnEmptyTable)
{
    QString code = QStringLiteral("Z9");
    EXPECT_FALSE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo&) {}));
    EXPECT_EQ(code, QString());
    EXPECT_EQ(messages.shown().size(), 1u) << "only the user module's message of the dialog's creation";

    db.execute("UPDATE SAZONA SET Activo = 0");
    EXPECT_FALSE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo&) {}));
    EXPECT_EQ(messages.shown().size(), 2u);

    db.execute("DELETE FROM SAZONA");
    EXPECT_FALSE(whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo&) {}));
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Archivo sin información"));
    EXPECT_EQ(messages.shown().back().flags, MessageBoxFlags::IconWarning);

    // An empty services table says nothing.
    db.execute("DELETE FROM SASERV");
    EXPECT_FALSE(whileShown([&] { PickService(0, code); }, [](TfmMasterInfo&) {}));
    EXPECT_EQ(messages.shown().size(), 3u);
}

TEST_F(ZoneLookupTest, TheMissingUserMessageShowsAtEachOpening)
{
    QString code;
    whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo&) {});
    whileShown([&] { PickZone(0, code); }, [](TfmMasterInfo&) {});
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_TRUE(messages.shown().front().text.startsWith(QStringLiteral("Error en módulo de usuarios.")));
}

TEST_F(ZoneLookupTest, ANarrowDialogIsWidenedThroughItsDescriptionColumn)
{
    TfmInfoImpuestos taxes(0, {}, false);
    showCreated(taxes);
    EXPECT_EQ(taxes.width(), 450);
    // 70 + 1 and 300 + 1, plus the 12 of the margins, leave 66 to the description.
    EXPECT_EQ(taxes.DBGrid->columnWidth(1), 366);

    TfmInfoClientes clients(0, {});
    showCreated(clients);
    EXPECT_EQ(clients.DBGrid->columnWidth(1), 300);
    EXPECT_EQ(clients.width(), 71 + 301 + 71 + 101 + 121 + 12);
}

TEST_F(ZoneLookupTest, ClientsAddTheFiscalIdentifierOrderAndThePendingBalance)
{
    QString code;
    EXPECT_TRUE(whileShown([&] { PickClient(3, code); }, [](TfmMasterInfo& dialog) {
        EXPECT_EQ(dialog.PageD->count(), 4);
        EXPECT_EQ(dialog.PageD->tabText(3), QStringLiteral("Id. Fiscal"));
        EXPECT_EQ(dialog.PageD->currentIndex(), 3);
        QStringList titles;
        for (int i = 0; i < dialog.DBGrid->model()->columnCount(); ++i)
            titles << dialog.DBGrid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, QStringList({"Código", "Descripción", "Clase", "Id. Fiscal", "Saldo pendiente"}));
        EXPECT_EQ(statementShown(dialog), QStringLiteral("SELECT TOP 12  *  FROM SACLIE WITH (NOLOCK)   WHERE (ACTIVO=1) "
                                                         "ORDER BY ID3, CodClie"));
        EXPECT_EQ(keysShown(dialog), QStringList({"C001", "C002", "C003", "C004"}));
        typeInto(dialog.edBuscar, QStringLiteral("v-"));
        QTest::keyClick(dialog.edBuscar, Qt::Key_Tab);
        QTest::keyClick(dialog.DBGrid, Qt::Key_Enter);
    }));
    EXPECT_EQ(code, QStringLiteral("C004"));

    // A user who may not see the balance does not get its column (once the table's settings
    // reach field 33, so that the user's setting finds its slot).
    std::string fields;
    for (int n = 5; n < 33; ++n)
        if (n != 16)
            fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip) VALUES ('SACLIE', " + std::to_string(n) + ", 'Campo')\n";
    db.execute(fields);
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    TfmInfoClientes restricted(1, {});
    showCreated(restricted);
    contextGlobals().currentUserCode.clear();
    EXPECT_EQ(restricted.DBGrid->model()->columnCount(), 4);
    EXPECT_EQ(restricted.PageD->currentIndex(), 1);
}

TEST_F(ZoneLookupTest, TaxesAndOperationsListOnlyTheirKind)
{
    struct Case {
        std::function<void(QString&)> pick;
        QStringList keys;
    };
    const Case cases[] = {
        {[](QString& code) { PickTax(0, code, true); }, {"ISLR", "RIVA"}},
        {[](QString& code) { PickTax(0, code, false); }, {"ILA", "IVA"}},
        {[](QString& code) { PickOperation(0, 3, code); }, {"DETAL"}},
        {[](QString& code) { PickOperation(0, AllOperationKinds, code); }, {"COBROS", "DETAL", "VENTAS"}},
    };
    for (const Case& c : cases) {
        QString code;
        QStringList keys;
        EXPECT_TRUE(whileShown([&] { c.pick(code); }, [&](TfmMasterInfo& dialog) {
            keys = keysShown(dialog);
            EXPECT_EQ(dialog.PageD->count(), dialog.KeyField == QLatin1String("CodTaxs") ? 2 : 3);
            EXPECT_FALSE(dialog.BtnInfo->isVisible());
        }));
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(ZoneLookupTest, ServicesMatchAllThreeDescriptionsButOrderByTheFirst)
{
    db.execute("INSERT INTO SASERV (CodServ, Descrip, Descrip2, Clase) VALUES ('S003', 'Zanjas', 'Flete incluido', 'OBRA')\n"
               "INSERT INTO SASERV (CodServ, Descrip, Descrip2, Clase) VALUES ('S004', 'Acarreo', 'con flete', 'OBRA')");
    QString code;
    EXPECT_TRUE(whileShown([&] { PickService(1, code); }, [](TfmMasterInfo& dialog) {
        EXPECT_EQ(dialog.DBGrid->columnWidth(0), 90);
        typeInto(dialog.edBuscar, QStringLiteral("flete"));
        QTest::mouseClick(dialog.BtnBuscar, Qt::LeftButton);
        EXPECT_EQ(keysShown(dialog), QStringList({"S001"})) << "begins with FLETE";
        typeInto(dialog.edBuscar, QStringLiteral("*flete"));
        QTest::mouseClick(dialog.BtnBuscar, Qt::LeftButton);
        EXPECT_EQ(keysShown(dialog), QStringList({"S004", "S001", "S003"}));
        EXPECT_EQ(dialog.pager().orderBy(), QStringLiteral("Descrip, CodServ"));
    }));
}

TEST_F(ZoneLookupTest, InformationOpensTheMasterFileOfTheRowOrNothing)
{
    QStringList opened;
    setMasterFileOpener(MasterFile::Suppliers, [&](const QString& code) { opened << code; });
    QString code;
    whileShown([&] { PickSupplier(0, code); }, [](TfmMasterInfo& dialog) {
        QTest::keyClick(dialog.edBuscar, Qt::Key_Return);
        QTest::keyClick(dialog.DBGrid, Qt::Key_Down);
        QTest::keyClick(dialog.DBGrid, Qt::Key_F1);
        QTest::mouseClick(dialog.BtnInfo, Qt::LeftButton);
    });
    setMasterFileOpener(MasterFile::Suppliers, {});
    EXPECT_EQ(opened, QStringList({"PR002", "PR002"}));

    // The warehouses' button is there and enabled, and opens nothing.
    whileShown([&] { PickWarehouse(0, code); }, [](TfmMasterInfo& dialog) {
        EXPECT_TRUE(dialog.BtnInfo->isVisible());
        EXPECT_TRUE(dialog.BtnInfo->isEnabled());
        QTest::mouseClick(dialog.BtnInfo, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    });
}

}  // namespace

namespace {

class ZoneLookupOnStandinTest : public ZoneLookupTest {
protected:
    ZoneLookupOnStandinTest() : ZoneLookupTest(test::TestDatabase::StandinOnly{"it stops the server"}) {}
};

TEST_F(ZoneLookupOnStandinTest, ADatabaseErrorWhilePagingIsShownAndTheDialogStays)
{
    fillZones(20);
    TfmInfoZonas dialog(0, {});
    showCreated(dialog);
    const QStringList first = keysShown(dialog);
    db.stopServer();
    QTest::mouseClick(dialog.BtnNext, Qt::LeftButton);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().flags, MessageBoxFlags::IconError);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(keysShown(dialog), first);
}

}  // namespace
