#include "lookups/consignmentpage.h"
#include "lookups/sqInfConsig.h"
#include "lookups/sqInfInst.h"
#include "lookups/sqInfProd.h"
#include "lookuptest.h"
#include "support/scopedlocale.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace tresvia;

namespace {

// The sample products plus P006 (serials and lots), P007 (lots that expire), P008 (made of a
// product and a service) and P009 (serials, none in stock); consignments of P006 and P007.
class ProductLookupTest : public test::LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        db.execute(
            "INSERT INTO SAPROD (CodProd, Descrip, Refere, DEsSeri, DEsLote, Precio1, Existen) VALUES ('P006', 'Batidora', 'BT-1', 1, 1, 100, 3)\n"
            "INSERT INTO SAPROD (CodProd, Descrip, DEsLote, DEsVence, Precio1) VALUES ('P007', 'Yogur', 1, 1, 1.5)\n"
            "INSERT INTO SAPROD (CodProd, Descrip, DEsComp, Precio1) VALUES ('P008', 'Cesta', 1, 20)\n"
            "INSERT INTO SAPROD (CodProd, Descrip, DEsSeri) VALUES ('P009', 'Licuadora', 1)\n"
            "INSERT INTO SASERI (CodProd, CodUbic, NroSerial) VALUES ('P006', '02', 'SN-B')\n"
            "INSERT INTO SASERI (CodProd, CodUbic, NroSerial) VALUES ('P006', '01', 'SN-A')\n"
            "INSERT INTO SASERI (CodProd, CodUbic, NroSerial) VALUES ('P006', '01', 'SN-0')\n"
            "INSERT INTO SALOTE (CodProd, CodUbic, NroLote, Cantidad, Precio, PrecioU, FechaV) VALUES ('P006', '01', 'L1', 2, 90, 9, '2025-01-31')\n"
            "INSERT INTO SALOTE (CodProd, CodUbic, NroLote, Cantidad, Precio, PrecioU, FechaV) VALUES ('P007', '01', 'L9', 10, 1.6, 0, '2024-05-01')\n"
            "INSERT INTO SALOTE (CodProd, CodUbic, NroLote, Cantidad, Precio, PrecioU, FechaV) VALUES ('P007', '01', 'L2', 5, 1.4, 0, '2024-04-15')\n"
            "INSERT INTO SALOTE (CodProd, CodUbic, NroLote, Cantidad, Precio, PrecioU, FechaV) VALUES ('P007', '02', 'L3', 1, 1.5, 0, '2024-04-20')\n"
            "INSERT INTO SAPART (CodProd, CodAlte, Cantidad, EsServ) VALUES ('P008', 'P001', 2, 0)\n"
            "INSERT INTO SAPART (CodProd, CodAlte, Cantidad, EsServ) VALUES ('P008', 'S001', 1, 1)\n"
            "INSERT INTO SAEXISCON (CodProd, CodUbic, CodAlte, TipoTra, Cantidad, FechaE, FechaV, Monto) VALUES ('P006', '01', 'C001', 'C', 1, '2024-03-01', '2024-04-01', 110)\n"
            "INSERT INTO SAEXISCON (CodProd, CodUbic, CodAlte, TipoTra, Cantidad, FechaE, FechaV, Monto) VALUES ('P006', '01', 'PR001', 'J', 2, '2024-03-05', '2024-05-05', 80)\n"
            "INSERT INTO SAEXISCON (CodProd, CodUbic, CodAlte, TipoTra, Cantidad, Monto) VALUES ('P007', '01', 'C002', 'C', 4, 1.5)\n"
            "INSERT INTO SASERICON (NroRegi, CodProd, CodUbic, NroSerial) VALUES (1, 'P006', '01', 'SN-C1')\n"
            "INSERT INTO SASERICON (NroRegi, CodProd, CodUbic, NroSerial) VALUES (2, 'P006', '01', 'SN-J1')");
    }

    // The picker opened on a product by an initial search, shown but not yet picked from.
    void openOn(TfmInfoProductos& dialog) { showCreated(dialog); }

    static QStringList column(Query& rows, const QString& field)
    {
        QStringList values;
        for (rows.first(); !rows.eof(); rows.next())
            values << FieldText(rows, field);
        rows.first();
        return values;
    }

    static QStringList titles(QueryGrid* grid)
    {
        QStringList shown;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            shown << grid->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        return shown;
    }

    test::ScopedLocale locale{test::pointLocale()};
};

TEST_F(ProductLookupTest, ListsTheActiveProductsOfTheViewWithTheirColumns)
{
    TfmInfoProductos dialog(1, {});
    openOn(dialog);
    EXPECT_EQ(statementShown(dialog),
              QStringLiteral("SELECT TOP 12  CodProd, Descrip, Descrip2, Descrip3, ESEXENTO, ESENSER, ACTIVO, DESCRIPALL, "
                             "Refere, Marca, 0 as ExistenCon, 0 as ExUnidadCon, DEsSeri, DEsLote, DEsComp, DEsVence, Pedido, "
                             "Compro, Minimo, Maximo, Unidad, CantEmpaq, UndEmpaq, Precio1, Precio2, Precio3, PrecioU, PrecioU2, "
                             "PrecioU3, Existen as Existen1  FROM VW_ADM_PRODUCTOS SP WITH (NOLOCK)   WHERE (SP.Activo=1)  "
                             "ORDER BY SP.Descrip, SP.CodProd"));
    EXPECT_EQ(keysShown(dialog), QStringList({"P002", "P006", "P008", "P001", "P003", "P009", "P004", "P007"}));
    EXPECT_EQ(titles(dialog.DBGrid), QStringList({"Código", "Descripción", "Referencia", "Existencia"}));
    EXPECT_EQ(dialog.PageD->count(), 3);
    EXPECT_EQ(dialog.PageD->tabText(2), QStringLiteral("&Referencia"));

    // The description order searches all three descriptions; the next page keeps the prefix.
    typeInto(dialog.edBuscar, QStringLiteral("*1 kg"));
    QTest::keyClick(dialog.edBuscar, Qt::Key_Return);
    EXPECT_EQ(keysShown(dialog), QStringList({"P002", "P001"}));
    EXPECT_EQ(dialog.pager().nextPageCondition(), QStringLiteral("(SP.Descrip > 'Harina de trigo' OR (SP.Descrip = 'Harina de trigo' AND SP.CodProd > 'P001')) "));
}

TEST_F(ProductLookupTest, ThePanelShowsTheHighlightedProductWithItsPricesWithTaxes)
{
    TfmInfoProductos dialog(0, QStringLiteral("P00"));
    openOn(dialog);
    ASSERT_EQ(dialog.currentCode(), QStringLiteral("P001"));
    EXPECT_TRUE(dialog.PriceQry().sql().contains(QStringLiteral("SELECT dbo.FN_ADM_PRICETAXPRD(")));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Código")), QStringLiteral(" P001"));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Descripcion 2")), QStringLiteral(" Paquete 1 kg"));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Marca")), QStringLiteral(" Molinos del Sur"));
    // IVA 16 % is added; the withholding is not.
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Precio 1")), QStringLiteral(" 2.50"));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Precio 1"), 1), QStringLiteral(" 2.90"));
    EXPECT_FALSE(dialog.PageInfo->isTabVisible(TfmInfoProductos::ExtraPage));

    // Ron añejo: a fixed tax per package, shared out over the bottles for the unit prices.
    QTest::keyClick(dialog.DBGrid, Qt::Key_Down);
    QTest::keyClick(dialog.DBGrid, Qt::Key_Down);
    QTest::keyClick(dialog.DBGrid, Qt::Key_Down);
    ASSERT_EQ(dialog.currentCode(), QStringLiteral("P004"));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Precio 1"), 1), QStringLiteral(" 15.12"));
    EXPECT_EQ(dialog.shownValue(QStringLiteral("Precio unitario 1"), 1), QStringLiteral(" 1.32"));
}

TEST_F(ProductLookupTest, TheExtraPageShowsSerialsLotsOrPartsByTheProductsKind)
{
    struct Case {
        const char* code;
        bool shown;
        const char* caption;
        const char* field;
        QStringList values;
        QStringList titles;
    };
    const Case cases[] = {
        {"P006", true, "Seriales en inventario", "NroSerial", {"SN-A", "SN-0", "SN-B"}, {"Serial", "Depósito"}},
        {"P007", true, "Lotes", "NroLote", {"L2", "L3", "L9"},
         {"Lote", "Depósito", "Cantidad", "Precio", "Precio Det.", "Vencimiento"}},
        {"P008", true, "Partes del producto", "CODALTE", {"P001", "S001"}, {"Código", "Descripción", "Cantidad"}},
        {"P009", false, "", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TfmInfoProductos dialog(0, QString::fromUtf8(c.code));
        openOn(dialog);
        ASSERT_EQ(dialog.currentCode(), QString::fromUtf8(c.code));
        EXPECT_EQ(dialog.PageInfo->isTabVisible(TfmInfoProductos::ExtraPage), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(dialog.PageInfo->tabText(TfmInfoProductos::ExtraPage), QString::fromUtf8(c.caption));
        EXPECT_EQ(column(dialog.DetailQry(), QString::fromUtf8(c.field)), c.values);
        EXPECT_EQ(titles(dialog.DetailGrid), c.titles);
        // The consignment totals of the list are always 0, so the consignment pages stay hidden.
        EXPECT_FALSE(dialog.PageInfo->isTabVisible(TfmInfoProductos::ConsignedToClientsPage));
    }
}

TEST_F(ProductLookupTest, PickProductReturnsThePickOrNothingForAnEmptyView)
{
    QString code;
    EXPECT_TRUE(whileShown([&] { PickProduct(0, code); }, [](TfmMasterInfo& dialog) {
        QTest::keyClick(dialog.edBuscar, Qt::Key_Return);
        QTest::keyClick(dialog.DBGrid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(dialog.DBGrid, Qt::Key_Return);
    }));
    EXPECT_EQ(code, QStringLiteral("P009"));

    db.execute("DELETE FROM SAPROD");
    const auto before = messages.shown().size();
    EXPECT_FALSE(whileShown([&] { PickProduct(0, code); }, [](TfmMasterInfo&) {}));
    EXPECT_EQ(code, QString());
    EXPECT_EQ(messages.shown().size(), before);
}

TEST_F(ProductLookupTest, TheStockDetailShowsSerialsOrLotsOfOneWarehouse)
{
    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P006", "01", 0, false, true, false, true); },
                                            [](TfmInfoConsig& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("fmInfoExistencia"));
        EXPECT_EQ(window.StockQry().sql().section(QLatin1Char('\r'), 1),
                  QStringLiteral("SELECT * FROM SASERI WHERE CodProd='P006' AND CodUbic='01' ORDER BY CodUbic,NroSerial"));
        EXPECT_EQ(column(window.StockQry(), QStringLiteral("NroSerial")), QStringList({"SN-0", "SN-A"}));
        EXPECT_EQ(window.PageD->tabText(TfmInfoConsig::StockPage), QStringLiteral("Seriales"));
        EXPECT_TRUE(window.PageD->isTabVisible(TfmInfoConsig::StockPage));
        EXPECT_FALSE(window.PageD->isTabVisible(TfmInfoConsig::ConsignedToClientsPage));
        EXPECT_EQ(window.width(), 300);
    }));

    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P007", "01", 0, true, true, false, false); },
                                            [](TfmInfoConsig& window) {
        EXPECT_EQ(column(window.StockQry(), QStringLiteral("NroLote")), QStringList({"L2", "L9"}));
        EXPECT_EQ(titles(window.StockGrid), QStringList({"Número", "Cantidad", "Precio", "Vencimiento"}));
        EXPECT_EQ(window.PageD->tabText(TfmInfoConsig::StockPage), QStringLiteral("Lotes"));
    }));

    // Nothing in that warehouse: no page at all.
    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P007", "09", 0, false, true, false, false); },
                                            [](TfmInfoConsig& window) {
        EXPECT_FALSE(window.PageD->isTabVisible(TfmInfoConsig::StockPage));
    }));
}

TEST_F(ProductLookupTest, TheStockDetailShowsAConsignmentRowWithItsSerialsOnlyForSerialProducts)
{
    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P006", "01", 1, false, false, true, true); },
                                            [](TfmInfoConsig& window) {
        EXPECT_FALSE(window.PageD->isTabVisible(TfmInfoConsig::StockPage));
        EXPECT_TRUE(window.PageD->isTabVisible(TfmInfoConsig::ConsignedToClientsPage));
        EXPECT_FALSE(window.PageD->isTabVisible(TfmInfoConsig::ReceivedFromSuppliersPage)) << "row 1 is the client's";
        ConsignmentPage* page = window.ConsignedPage;
        EXPECT_TRUE(page->rows().sql().endsWith(QStringLiteral(" AND EX.CodUbic='01' AND EX.NROUNICO=1")));
        EXPECT_EQ(column(page->rows(), QStringLiteral("DESCRIP")), QStringList({"Panadería Núñez, C.A."}));
        EXPECT_EQ(page->serials().sql().section(QLatin1Char('\r'), 1),
                  QStringLiteral("SELECT * FROM SASERICON WHERE NroRegi=1 ORDER BY CodUbic,NroSerial"));
        EXPECT_EQ(column(page->serials(), QStringLiteral("NroSerial")), QStringList({"SN-C1"}));
        EXPECT_FALSE(page->serialGrid()->isHidden());
    }));

    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P006", "01", 2, false, false, true, true); },
                                            [](TfmInfoConsig& window) {
        EXPECT_TRUE(window.PageD->isTabVisible(TfmInfoConsig::ReceivedFromSuppliersPage));
        EXPECT_EQ(window.PageD->tabText(TfmInfoConsig::ReceivedFromSuppliersPage), QStringLiteral("Consignación"));
        EXPECT_EQ(titles(window.ConsignmentReceivedPage->grid()).front(), QStringLiteral("Proveedor"));
        EXPECT_EQ(titles(window.ConsignmentReceivedPage->grid()).back(), QStringLiteral("Costo"));
        EXPECT_EQ(column(window.ConsignmentReceivedPage->serials(), QStringLiteral("NroSerial")), QStringList({"SN-J1"}));
    }));

    EXPECT_TRUE(whileShownAs<TfmInfoConsig>([] { ShowStockDetail("P007", "01", 3, false, false, true, false); },
                                            [](TfmInfoConsig& window) {
        EXPECT_TRUE(window.PageD->isTabVisible(TfmInfoConsig::ConsignedToClientsPage));
        EXPECT_TRUE(window.ConsignedPage->serialGrid()->isHidden());
        EXPECT_FALSE(window.ConsignedPage->serials().isOpen());
    }));
}

TEST_F(ProductLookupTest, TheInstancePickerBuildsTheTreeAndReturnsThePickOrNothing)
{
    PickedInstance picked;
    EXPECT_TRUE(whileShownAs<TfmInfoInstancia>([&] { picked = PickInstance(0); }, [](TfmInfoInstancia& window) {
        QTreeWidget* tree = window.Arbol;
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Alimentos"));
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Azúcares y endulzantes"));
        EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("Harinas y cereales"));
        QTreeWidgetItem* liquors = tree->topLevelItem(1)->child(0);
        EXPECT_EQ(liquors->text(0), QStringLiteral("Licores"));
        tree->setCurrentItem(liquors);
        QTest::keyClick(tree, Qt::Key_Return);
    }));
    EXPECT_EQ(picked.code, QStringLiteral("0201"));
    EXPECT_EQ(picked.number, 5);

    EXPECT_TRUE(whileShownAs<TfmInfoInstancia>([&] { picked = PickInstance(1); }, [](TfmInfoInstancia& window) {
        EXPECT_EQ(window.Arbol->topLevelItem(0)->child(0)->text(0), QStringLiteral("Transporte"));
        window.Arbol->setCurrentItem(window.Arbol->topLevelItem(0));
        QTest::mouseClick(window.OutBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(picked.code, QString());
    EXPECT_EQ(picked.number, 0);
}

}  // namespace
