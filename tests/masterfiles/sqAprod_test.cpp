#include "masterfiles/sqAprod.h"

#include "context/authorization.h"
#include "context/erplocale.h"
#include "context/numberformat.h"
#include "lookups/instancetree.h"
#include "lookups/masterfileopener.h"
#include "lookups/titlebar.h"
#include "masterfiles/masterfileforms.h"
#include "masterfiles/picturefield.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/productbarcodespage.h"
#include "masterfiles/productequivalentspage.h"
#include "masterfiles/productimportpage.h"
#include "masterfiles/productlotspage.h"
#include "masterfiles/productpartspage.h"
#include "masterfiles/productpricerules.h"
#include "masterfiles/productstockpage.h"
#include "masterfiles/productsupplierspage.h"
#include "masterfiles/rowmark.h"
#include "masterfiles/statisticsgrid.h"
#include "masterfiles/sundecoppage.h"
#include "masterfiles/taxrowpage.h"
#include "ui/dateedit.h"
#include "ui/focusorder.h"
#include "platform/error.h"
#include "support/qstringprinting.h"
#include "support/scopedlocale.h"
#include "thirdpartyformtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ProductsFileTest : public test::ThirdPartyFormTest {
protected:
    void SetUp() override
    {
        ThirdPartyFormTest::SetUp();
        contextGlobals().company.defaultTaxCode = QStringLiteral("IVA");
        contextGlobals().company.defaultTaxAmount = 16;
        // A new product needs an authorization, which a signed-in user gets when nothing guards it.
        contextGlobals().currentUserCode = QStringLiteral("ADMIN");
    }
    void TearDown() override
    {
        contextGlobals().company = RegIdEmpresa();
        ThirdPartyFormTest::TearDown();
    }

    std::unique_ptr<TfmProductos> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmProductos>(code, viewOnly);
    }
    std::unique_ptr<TfmProductos> modify(const QString& code) { return ThirdPartyFormTest::modify<TfmProductos>(code); }

    // A composite product (instance 6) made of three P005 and one S001.
    void addComposite()
    {
        db.execute("INSERT INTO SAINSTA (CodInst, CodAlte, Nivel, Descrip, TipoIns, DEsComp) VALUES (6, '03', 1, 'Combos', 0, 1)");
        db.execute("INSERT INTO SAPROD (CodProd, Descrip, CodInst, DEsComp, CostAct, CostPro, CostAnt) "
                   "VALUES ('K001', 'Combo arepero', 6, 1, 11.6, 11.6, 11.6)");
        db.execute("INSERT INTO SAPART (CodProd, CodAlte, Cantidad, EsServ) VALUES ('K001', 'P005', 3, 0)");
        db.execute("INSERT INTO SAPART (CodProd, CodAlte, Cantidad, EsServ) VALUES ('K001', 'S001', 1, 1)");
    }

    // Keys and clicks reach a window only once it is the active one.
    static void showPage(TfmProductos& form, QWidget* page)
    {
        form.PageD->setCurrentWidget(page);
    }
    static std::vector<QString> column(const QueryGrid* grid, int index)
    {
        std::vector<QString> cells;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            cells.push_back(grid->model()->index(row, index).data().toString());
        return cells;
    }
    static QueryGrid* gridOf(QWidget* page) { return page->findChild<QueryGrid*>(); }
    static void selectInstance(TfmProductos& form, int code)
    {
        for (QTreeWidgetItemIterator it(form.ArbolIns); *it != nullptr; ++it)
            if (instanceOf(*it) == code)
                form.ArbolIns->setCurrentItem(*it);
    }
    // A new product P100 with its description and instance: what a save needs and no more.
    std::unique_ptr<TfmProductos> startedProduct()
    {
        auto form = openForm();
        form->NewBtnClick();
        type(*form, form->Edit1, QStringLiteral("P100"));
        type(*form, form->Edit2, QStringLiteral("Aceite de girasol"));
        selectInstance(*form, 2);
        form->BtnAsocClick();
        return form;
    }
};

TEST_F(ProductsFileTest, ANewProductIsSavedWithItsTaxAndBarCodeAndShownBackViewOnly)
{
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("P001"));
    form->NewBtnClick();
    EXPECT_TRUE(form->ckActivo->isChecked());
    type(*form, form->Edit1, QStringLiteral("P100"));
    type(*form, form->Edit2, QStringLiteral("Aceite de girasol"));
    type(*form, form->edDescrip2, QStringLiteral("Botella 1 l"));
    type(*form, form->edRefere, QStringLiteral("ag-1l"));
    type(*form, form->edCostAct, QStringLiteral("80"));
    type(*form, form->edCostPro, QStringLiteral("80"));
    type(*form, form->edMargen[0], QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(ReadNumber(form->edPrecio[0]->text()), 100);
    type(*form, form->edPrecio[1], QStringLiteral("90"));
    EXPECT_EQ(form->edMargen[1]->text(), FormatAmount(100.0 / 9)) << "the margin follows a typed price";
    form->ckOferta->setChecked(true);
    selectInstance(*form, 2);
    form->BtnAsocClick();
    EXPECT_EQ(form->instanceCode(), 2);
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().toStdString();

    EXPECT_EQ(scalar("SELECT Descrip + '|' + Descrip2 + '|' + Refere + '|' + CAST(CodInst AS VARCHAR(3)) + '|' "
                     "+ CAST(CAST(Precio1 AS INT) AS VARCHAR(5)) + '|' + CAST(CAST(Precio2 AS INT) AS VARCHAR(5)) + '|' "
                     "+ CAST(EsOferta AS VARCHAR(1)) + CAST(Activo AS VARCHAR(1)) + CAST(EsExento AS VARCHAR(1)) "
                     "FROM SAPROD WHERE CodProd='P100'"),
              "Aceite de girasol|Botella 1 l|AG-1L|2|100|90|110");
    EXPECT_EQ(scalar("SELECT CodTaxs + '|' + CAST(CAST(Monto AS INT) AS VARCHAR(5)) + '|' + CAST(EsPorct AS VARCHAR(1)) "
                     "FROM SATAXPRD WHERE CodProd='P100'"),
              "IVA|16|1") << "the company's default tax";
    EXPECT_EQ(scalar("SELECT CodAlte FROM SACODBAR WHERE CodProd='P100'"), "P100") << "its own code as its bar code";

    auto shown = openForm(QStringLiteral("P100"), true);
    EXPECT_EQ(shown->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_FALSE(shown->pnGrid->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->Edit2->text(), QStringLiteral("Aceite de girasol"));
    EXPECT_EQ(shown->edCostPro->text(), QStringLiteral("80.0000"));
    EXPECT_EQ(shown->edMargen[0]->text(), FormatAmount(20));
    EXPECT_EQ(shown->edConImpuesto[0]->text(), FormatAmount(116)) << "the price with its tax";
    EXPECT_EQ(column(gridOf(shown->pageTaxes()), 0), std::vector<QString>{QStringLiteral("IVA")});
    EXPECT_TRUE(shown->ckOferta->isChecked());
    EXPECT_FALSE(shown->Edit2->isEnabled()) << "nothing is edited in view-only mode";
}

TEST_F(ProductsFileTest, WithoutADefaultTaxANewProductGetsNoEmptyTaxRow)
{
    contextGlobals().company.defaultTaxCode.clear();
    auto form = startedProduct();
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPROD WHERE CodProd='P100'"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SATAXPRD WHERE CodProd='P100'"), "0") << "no tax with an empty code";
}

TEST_F(ProductsFileTest, TheInsertKeyAsksForTheAuthorizationOfAgregar)
{
    auto form = openForm();
    contextGlobals().currentUserCode.clear();
    QTest::keyClick(form->DBGrid, Qt::Key_Insert);
    EXPECT_FALSE(form->Inserting);
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("P001"));

    contextGlobals().currentUserCode = QStringLiteral("ADMIN");
    QTest::keyClick(form->DBGrid, Qt::Key_Insert);
    EXPECT_TRUE(form->Inserting) << "granted, the key starts a new product";
}

TEST_F(ProductsFileTest, WhileBrowsingEachRecordsRowPagesAreEnabledByItsRows)
{
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("P001"));
    const auto enabled = [&](QWidget* page) { return form->PageD->isTabEnabled(form->PageD->indexOf(page)); };
    const struct {
        int row;
        const char* code;
        bool stock, barCodes, suppliers;
    } cases[] = {
        {4, "P005", false, false, true},
        {1, "P002", true, false, false},
        {0, "P001", true, true, true},
    };
    for (const auto& c : cases) {
        form->DBGrid->selectRow(c.row);
        ASSERT_EQ(form->Edit1->text(), QString::fromLatin1(c.code));
        EXPECT_EQ(enabled(form->pageStock()), c.stock) << c.code;
        EXPECT_EQ(enabled(form->pageBarCodes()), c.barCodes) << c.code;
        EXPECT_EQ(enabled(form->pageSuppliers()), c.suppliers) << c.code;
    }
}

TEST_F(ProductsFileTest, SavingWithSundecopUntickedKeepsTheStoredCodes)
{
    db.execute("UPDATE SAPROD SET Rubro=1, SubRubro=10, SCantidad=2, SMarca=7 WHERE CodProd='P001'");
    auto form = modify(QStringLiteral("P001"));
    ASSERT_FALSE(form->ckSundecop->isChecked());
    type(*form, form->edMarca, QStringLiteral("Otra marca"));
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT Marca + '|' + CAST(Rubro AS VARCHAR(3)) + '|' + CAST(SubRubro AS VARCHAR(3)) + '|' "
                     "+ CAST(SCantidad AS VARCHAR(3)) + '|' + CAST(SMarca AS VARCHAR(3)) FROM SAPROD WHERE CodProd='P001'"),
              "Otra marca|1|10|2|7");
}

TEST_F(ProductsFileTest, AnImportCostingReachesTheCompositesOnlyWithTheSave)
{
    addComposite();
    db.execute("UPDATE SAPROD SET EsImport=1 WHERE CodProd='P005'");
    const auto compositeCost = [&] {
        return scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='K001'");
    };
    const auto addCosting = [&](TfmProductos& form) {
        showPage(form, form.pageImport());
        form.grdBtnAddClick();
        type(form, form.imports->edFactor, QStringLiteral("2"));
        type(form, form.imports->edCost[0], QStringLiteral("1"));
        type(form, form.imports->edDocument, QStringLiteral("imp-2"));
        ASSERT_TRUE(form.grdBtnOk->isEnabled());
        form.grdBtnOkClick();
    };
    auto abandoned = modify(QStringLiteral("P005"));
    addCosting(*abandoned);
    EXPECT_EQ(compositeCost(), "1160") << "nothing before the product is saved";
    abandoned->OutBtnClick();
    EXPECT_EQ(compositeCost(), "1160") << "an abandoned edit leaves the composites alone";
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='P005'"), "120");

    auto saved = modify(QStringLiteral("P005"));
    addCosting(*saved);
    saved->OkBtnClick();
    // The part's cost went from 1.20 to 2.00: the combo's, three of them, by 2.40.
    EXPECT_EQ(compositeCost(), "1400");
}

TEST_F(ProductsFileTest, ShowsAProductWithItsPricesTaxesStockAndPages)
{
    auto form = openForm(QStringLiteral("P004"), true);
    EXPECT_EQ(form->edDescrip2->text(), QStringLiteral("Caja 12 botellas 0,75 l"));
    EXPECT_EQ(form->edCostAct->text(), QStringLiteral("9.0000"));
    // 12.00 on a cost of 9: a quarter of the price; with 16 % and 1.20 a case.
    EXPECT_EQ(form->edMargen[0]->text(), FormatAmount(25));
    EXPECT_EQ(form->edConImpuesto[0]->text(), FormatAmount(12 * 1.16 + 1.2));
    EXPECT_EQ(form->edConImpuesto[3]->text(), FormatAmount(1.05 + 0.17 + 0.1)) << "a bottle bears its share of the fixed tax";
    EXPECT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageUnits)));
    EXPECT_EQ(form->edFechaUC->text(), QStringLiteral("15/02/2024"));
    EXPECT_EQ(column(gridOf(form->pageStock()), 0), std::vector<QString>{QStringLiteral("01")});
    EXPECT_EQ(form->stock->lbTotalExistencia->text(), QStringLiteral("Total existencia: 6   4"));

    auto exempt = openForm(QStringLiteral("P003"), true);
    EXPECT_FALSE(exempt->PageD->isTabVisible(exempt->PageD->indexOf(exempt->pageTaxes()))) << "an exempt product has no taxes";
    EXPECT_FALSE(exempt->PageD->isTabVisible(exempt->PageD->indexOf(exempt->pageUnits)));
}

// "Agregar" and the Insert key in the list start a new product only with authorization 3 of
// module 901.
TEST_F(ProductsFileTest, WithoutAnAuthorizationNoNewProductIsStarted)
{
    auto form = openForm();
    EXPECT_FALSE(form->BtnImportar->isVisibleTo(form.get()));
    form->NewBtnClick();
    EXPECT_TRUE(form->Inserting);
    EXPECT_TRUE(form->BtnImportar->isVisibleTo(form.get())) << "a new product may start from another";
    form->OutBtnClick();

    // The user's parameter asks for a key, which nobody gives.
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_U_ADMIN', 901, 3, 1, 1, 1)");
    struct Refusing : AuthorizationAsker {
        int asked = 0;
        AuthorizationAnswer ask(int) override
        {
            ++asked;
            return {};
        }
    };
    const auto asker = std::make_shared<Refusing>();
    setAuthorizationAsker(asker);
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Agregar", [&] { form->NewBtn->click(); }},
        {"the Insert key", [&] { QTest::keyClick(form->DBGrid, Qt::Key_Insert); }},
    };
    for (const auto& [name, command] : commands) {
        asker->asked = 0;
        command();
        EXPECT_EQ(asker->asked, 1) << name;
        EXPECT_FALSE(form->Inserting) << name;
        EXPECT_FALSE(form->Editing) << name;
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("P001")) << name;
        EXPECT_FALSE(form->BtnImportar->isVisibleTo(form.get())) << name;
    }

    // Starting from another product's values is for a new product only: browsing or modifying
    // one, "Importar" neither asks for a product nor takes the one on screen for a new one.
    int lookups = 0;
    const auto importing = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++lookups;
                dialog->reject();
            }
        });
        form->btnImpClick();
    };
    importing();
    form->ModBtnClick();
    importing();
    EXPECT_EQ(lookups, 0);
    EXPECT_FALSE(form->Inserting);
    EXPECT_EQ(form->CurrentCode, QStringLiteral("P001"));
}

TEST_F(ProductsFileTest, WithholdingsAreAddedOnTheirOwnPage)
{
    auto form = modify(QStringLiteral("P002"));
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageRetentions())));
    form->CkReten->click();
    ASSERT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageRetentions())));
    showPage(*form, form->pageRetentions());
    form->grdBtnAddClick();
    type(*form, form->retentions->edCode, QStringLiteral("IVA"));
    EXPECT_EQ(form->retentions->edCode->text(), QString()) << "a tax is no withholding";
    type(*form, form->retentions->edCode, QStringLiteral("ISLR"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CodTaxs + '|' + CAST(EsPorct AS VARCHAR(1)) FROM SATAXPRD WHERE CodProd='P002' AND CodTaxs<>'IVA'"),
              "ISLR|1");
    EXPECT_EQ(column(gridOf(form->pageRetentions()), 1), std::vector<QString>{QStringLiteral("Retención de ISLR")});
    EXPECT_EQ(column(gridOf(form->pageTaxes()), 0), std::vector<QString>{QStringLiteral("IVA")}) << "taxes stay apart";
}

TEST_F(ProductsFileTest, EnteringAPriceStartsItFromTheCostAndAPriceWithTaxesGivesItsBase)
{
    auto form = modify(QStringLiteral("P002"));  // costs 2.40, prices 3.20 3.10 3.00, 16 % tax
    const struct {
        QLineEdit* box;
        const char* before;
        QString after;
    } cases[] = {
        {form->edPrecio[1], "2", form->edCostPro->text()},  // below the average cost
        {form->edPrecio[2], "0", QStringLiteral("3.20")},   // an empty price starts from the first
        {form->edCostAnt, "0", form->edCostAct->text()},
    };
    for (const auto& c : cases) {
        c.box->setText(QString::fromLatin1(c.before));
        form->edEnter(c.box);
        EXPECT_EQ(c.box->text(), c.after) << c.before;
        form->edExit(c.box);
    }

    // 11.60 with the 16 % tax is a price of 10.00.
    form->edEnter(form->edConImpuesto[0]);
    form->edConImpuesto[0]->setText(QStringLiteral("11.60"));
    form->edExit(form->edConImpuesto[0]);
    EXPECT_EQ(form->edPrecio[0]->text(), QStringLiteral("10.00"));
    EXPECT_EQ(form->edMargen[0]->text(), FormatAmount(76));
    EXPECT_EQ(form->edConImpuesto[0]->text(), FormatAmount(11.6));
}

TEST_F(ProductsFileTest, PassingThroughAPricesMarginOrPriceWithTaxesKeepsThePriceTyped)
{
    auto form = modify(QStringLiteral("P002"));  // average cost 2.40
    showPage(*form, form->pageCosts);
    activate(*form);
    const auto typeInto = [](QLineEdit* box, const char* text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    // Each price's margin is rounded for showing: reckoned back, 3.33 would be 3.3301.
    const struct {
        int index;
        const char* typed;
    } cases[] = {{0, "3.33"}, {1, "2.95"}, {2, "3.07"}};
    for (const auto& c : cases) {
        QLineEdit* price = form->edPrecio[c.index];
        typeInto(price, c.typed);
        QTest::mouseClick(form->edMargen[c.index], Qt::LeftButton);
        const QString margin = form->edMargen[c.index]->text();
        const QString withTaxes = form->edConImpuesto[c.index]->text();
        QTest::keyClick(form->edMargen[c.index], Qt::Key_Return);
        QTest::mouseClick(form->edConImpuesto[c.index], Qt::LeftButton);
        QTest::mouseClick(price, Qt::LeftButton);
        QTest::mouseClick(form->Edit2, Qt::LeftButton);
        EXPECT_EQ(price->text(), PriceText(ReadNumber(QString::fromLatin1(c.typed)))) << c.typed;
        EXPECT_EQ(form->edMargen[c.index]->text(), margin) << c.typed;
        EXPECT_EQ(form->edConImpuesto[c.index]->text(), withTaxes) << c.typed;
    }
    // A margin typed still gives its price.
    typeInto(form->edMargen[0], "50");
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    EXPECT_EQ(form->edPrecio[0]->text(), PriceText(4.8));
}

TEST_F(ProductsFileTest, EnterWalksTheFieldsWithoutEverPressingAButtonAndTabThenEnterSaves)
{
    auto form = modify(QStringLiteral("P002"));
    activate(*form);
    ASSERT_EQ(QApplication::focusWidget(), form->Edit2);
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    EXPECT_TRUE(form->TabSheet1->isAncestorOf(QApplication::focusWidget())) << "the page's fields follow the description";
    for (int i = 0; i < 60; ++i) {
        QWidget* field = QApplication::focusWidget();
        ASSERT_FALSE(IsCommandButton(field)) << "Enter number " << i << " reached a button";
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_TRUE(form->Editing) << "nothing was saved";

    form->Edit2->setFocus();
    QWidget* previous = form->Edit2;
    for (int i = 0; i < 100 && QApplication::focusWidget() != form->OkBtn; ++i) {
        previous = QApplication::focusWidget();
        QTest::keyClick(previous, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), form->OkBtn);
    EXPECT_NE(previous, form->Edit2) << "the page's fields come before the buttons";
    QTest::keyClick(form->OkBtn, Qt::Key_Return);
    EXPECT_FALSE(form->Editing) << "Enter on the button reached with Tab saves";
}

TEST_F(ProductsFileTest, CostsAreShownInTheNumberFormatOfThePrices)
{
    test::ScopedLocale spanish(erpLocale());
    auto form = modify(QStringLiteral("P002"));  // average cost 2.40, first price 3.20
    showPage(*form, form->pageCosts);
    activate(*form);
    EXPECT_EQ(form->edCostPro->text(), QStringLiteral("2,4000"));
    EXPECT_EQ(form->edPrecio[0]->text(), QStringLiteral("3,20"));
    QTest::mouseClick(form->edCostAct, Qt::LeftButton);
    QTest::keyClick(form->edCostAct, Qt::Key_Home);
    QTest::keyClick(form->edCostAct, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(form->edCostAct, QStringLiteral("1234,5"));
    QTest::keyClick(form->edCostAct, Qt::Key_Return);
    EXPECT_EQ(form->edCostAct->text(), QStringLiteral("1.234,5000"));
}

TEST_F(ProductsFileTest, EveryPageHasAnAltLetterOfItsOwnAndCtrlKeysWalkThePages)
{
    auto form = modify(QStringLiteral("P002"));
    activate(*form);
    QTabWidget* pages = form->PageD;
    QString letters;
    for (int i = 0; i < pages->count(); ++i) {
        const QString caption = pages->tabText(i);
        const qsizetype mark = caption.indexOf(QLatin1Char('&'));
        ASSERT_TRUE(mark >= 0 && mark + 1 < caption.size()) << caption.toStdString();
        const QChar letter = caption.at(mark + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << caption.toStdString();
        letters += letter;
    }

    QTest::keyClick(form->Edit2, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(pages->currentWidget(), form->pageCosts) << "Alt+C opens \"Costos y Precios\"";

    // From the description, outside the pages, as from a field inside them.
    pages->setCurrentWidget(form->TabSheet1);
    form->Edit2->setFocus();
    // The next page shown: pages this product has no use for are hidden.
    int next = pages->indexOf(form->pageCosts) + 1;
    while (!pages->isTabVisible(next))
        ++next;
    QWidget* afterCosts = pages->widget(next);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* page;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, form->pageCosts},
        {Qt::Key_PageDown, Qt::ControlModifier, afterCosts},
        {Qt::Key_PageUp, Qt::ControlModifier, form->pageCosts},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, form->TabSheet1},
    };
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        EXPECT_EQ(pages->currentWidget(), step.page) << pages->tabText(pages->currentIndex()).toStdString();
        // A page of rows has no field to take the focus until a row is edited.
        if (step.page != afterCosts) {
            EXPECT_TRUE(step.page->isAncestorOf(QApplication::focusWidget())) << "the focus goes into the page opened";
        }
    }
}

TEST_F(ProductsFileTest, ANewCodeTakenByAServiceOrABarCodeIsRefused)
{
    const struct {
        const char* code;
        QString message;
    } cases[] = {
        {"S001", QStringLiteral("Este código ya se encuentra en\rel archivo de servicios")},
        {"7591234500011", QStringLiteral("Este código ya se encuentra registrado como código alterno")},
        {"P002", QStringLiteral("Este código ya existe.\rNo se puede Incluir.")},
        {"P200", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto form = openForm();
        form->NewBtnClick();
        type(*form, form->Edit1, QString::fromLatin1(c.code));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages->shown.empty());
            EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(c.code));
        } else {
            EXPECT_EQ(messages->shown, std::vector<QString>{c.message});
            EXPECT_EQ(form->Edit1->text(), QString()) << "the code reverts";
        }
        messages->shown.clear();
    }
}

TEST_F(ProductsFileTest, AProductWithStockOrPublishedIsNotDeleted)
{
    allowDeleting(24);
    db.execute("UPDATE SAPROD SET Existen=-2 WHERE CodProd='P002'");
    db.execute("UPDATE SAPROD SET EdoABP='B' WHERE CodProd='P005'");
    const struct {
        const char* code;
        QString message;
    } cases[] = {
        {"P001", QStringLiteral("Producto tiene existencia: \r\rExistencia actual: 130\r\rNo se puede eliminar.")},
        {"P002", QStringLiteral("Producto tiene existencia: \r\r\rNo se puede eliminar.")},
        {"P005", QStringLiteral("Producto publicado o asociado.\rNo se puede eliminar.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto form = openForm();
        form->edBuscar->setText(QString::fromLatin1(c.code));
        form->BtnFindClick();
        ASSERT_EQ(form->Edit1->text(), QString::fromLatin1(c.code));
        messages->shown.clear();
        form->DelBtnClick();
        EXPECT_EQ(messages->shown, std::vector<QString>{c.message});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPROD WHERE CodProd='" + std::string(c.code) + "'"), "1");
    }
}

TEST_F(ProductsFileTest, DeletingAProductRemovesItsRowsAndLowersTheCompositesByItsQuantity)
{
    allowDeleting(24);
    addComposite();
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("P005"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("P005"));
    messages->shown.clear();
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPROD WHERE CodProd='P005'"), "0");
    for (const char* table : {"SACODBAR", "SATAXPRD", "SAPART"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodProd='P005'"), "0") << table;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE CodProd='P005' OR CodAlte='P005'"), "0") << "both directions";
    // Three of them in the combo: its costs lowered by three times the part's.
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='K001'"), "800");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodProd='P001'"), "2") << "other products keep theirs";
}

TEST_F(ProductsFileTest, ACompositeTakesItsCostsFromItsPartsAndHidesStockPages)
{
    addComposite();
    auto form = openForm(QStringLiteral("K001"), true);
    EXPECT_TRUE(form->isComposite());
    // Three P005 at 1.20 and the freight service at 8.
    EXPECT_EQ(form->edCostAct->text(), QStringLiteral("11.6000"));
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageStock())));
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageSuppliers())));
    EXPECT_FALSE(form->lbPropiedad[0]->isHidden()) << "Producto compuesto";
    EXPECT_FALSE(form->markPropiedad[0]->isHidden());
    EXPECT_TRUE(form->lbPropiedad[1]->isHidden()) << "no lots";

    auto edited = modify(QStringLiteral("K001"));
    EXPECT_FALSE(edited->edCostAct->isEnabled()) << "a composite's costs are its parts'";
    selectInstance(*edited, 2);
    messages->shown.clear();
    edited->BtnAsocClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Instancia con propiedades distintas al producto.")});
    EXPECT_EQ(edited->instanceCode(), 6);
}

TEST_F(ProductsFileTest, SavingAPartsNewCostsAdjustsItsComposites)
{
    addComposite();
    auto form = modify(QStringLiteral("P005"));
    type(*form, form->edCostAct, QStringLiteral("2"));
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) + '|' + CAST(CAST(CostPro * 100 AS INT) AS VARCHAR(9)) "
                     "FROM SAPROD WHERE CodProd='K001'"),
              "1400|1160");
}

TEST_F(ProductsFileTest, AnExemptProductKeepsOnlyItsWithholdings)
{
    auto form = modify(QStringLiteral("P001"));
    form->ckExento->setChecked(true);
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CodTaxs FROM SATAXPRD WHERE CodProd='P001'"), "RIVA");
}

TEST_F(ProductsFileTest, TaxRowsAreAddedWithTheTaxsKindAndModified)
{
    auto form = modify(QStringLiteral("P002"));
    showPage(*form, form->pageTaxes());
    ASSERT_TRUE(form->grdBtnAdd->isVisibleTo(form.get()));
    form->grdBtnAddClick();
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "a row needs its code";
    type(*form, form->taxes->edCode, QStringLiteral("RIVA"));
    EXPECT_EQ(form->taxes->edCode->text(), QString()) << "a withholding is no tax";
    type(*form, form->taxes->edCode, QStringLiteral("ILA"));
    EXPECT_EQ(form->taxes->lbDescription->text(), QStringLiteral(" Impuesto sobre licores"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(Monto * 100 AS INT) AS VARCHAR(9)) + '|' + CAST(EsPorct AS VARCHAR(1)) "
                     "FROM SATAXPRD WHERE CodProd='P002' AND CodTaxs='ILA'"),
              "120|0");
    QueryGrid* grid = gridOf(form->pageTaxes());
    EXPECT_EQ(column(grid, 0), (std::vector<QString>{QStringLiteral("ILA"), QStringLiteral("IVA")}));
    EXPECT_EQ(form->edConImpuesto[0]->text(), FormatAmount(3.2 * 1.16 + 1.2)) << "the new tax is in the prices";

    grid->selectRow(1);
    form->grdBtnModClick();
    EXPECT_TRUE(form->taxes->edCode->isEnabled()) << "a modified row may take another tax";
    type(*form, form->taxes->edAmount, QStringLiteral("12"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(Monto AS INT) AS VARCHAR(9)) FROM SATAXPRD WHERE CodProd='P002' AND CodTaxs='IVA'"), "12");

    grid->selectRow(0);
    form->grdBtnDelClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SATAXPRD WHERE CodProd='P002'"), "1");
}

// On a table without a key the server returns the rows as they lie; the grids, edited by their
// highlighted row, show them by code all the same.
TEST_F(ProductsFileTest, TaxAndWithholdingRowsKeepTheOrderOfTheirCodesWhereverTheyLie)
{
    db.execute("DROP TABLE SATAXPRD\n"
               "CREATE TABLE SATAXPRD (CodProd VARCHAR(15) NOT NULL, CodTaxs VARCHAR(5) NOT NULL, "
               "Monto DECIMAL(28,4) NULL DEFAULT (0), EsPorct SMALLINT NULL DEFAULT (0))\n"
               "INSERT INTO SATAXPRD (CodProd, CodTaxs, Monto, EsPorct) VALUES ('P004', 'RIVA', 75, 1)\n"
               "INSERT INTO SATAXPRD (CodProd, CodTaxs, Monto, EsPorct) VALUES ('P004', 'IVA', 16, 1)\n"
               "INSERT INTO SATAXPRD (CodProd, CodTaxs, Monto, EsPorct) VALUES ('P004', 'ISLR', 2, 1)\n"
               "INSERT INTO SATAXPRD (CodProd, CodTaxs, Monto, EsPorct) VALUES ('P004', 'ILA', 1.20, 0)");
    auto form = modify(QStringLiteral("P004"));
    EXPECT_EQ(column(gridOf(form->pageRetentions()), 0), (std::vector<QString>{QStringLiteral("ISLR"), QStringLiteral("RIVA")}));
    showPage(*form, form->pageTaxes());
    QueryGrid* taxes = gridOf(form->pageTaxes());
    ASSERT_EQ(column(taxes, 0), (std::vector<QString>{QStringLiteral("ILA"), QStringLiteral("IVA")}));

    taxes->selectRow(1);
    form->grdBtnModClick();
    type(*form, form->taxes->edAmount, QStringLiteral("12"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(Monto AS INT) AS VARCHAR(9)) FROM SATAXPRD WHERE CodProd='P004' AND CodTaxs='IVA'"), "12");
    EXPECT_EQ(column(taxes, 0), (std::vector<QString>{QStringLiteral("ILA"), QStringLiteral("IVA")}));
}

TEST_F(ProductsFileTest, BarCodesAreAddedButABlankOneIsNot)
{
    auto form = modify(QStringLiteral("P002"));
    showPage(*form, form->pageBarCodes());
    EXPECT_TRUE(column(gridOf(form->pageBarCodes()), 0).empty()) << "the product's own code is not listed";
    form->grdBtnAddClick();
    type(*form, form->barCodes->edCode, QStringLiteral("7591234500011"));
    EXPECT_EQ(form->barCodes->edCode->text(), QString()) << "another product answers to that code";
    type(*form, form->barCodes->edCode, QStringLiteral("7590000000022"));
    form->grdBtnOkClick();
    form->grdBtnAddClick();
    type(*form, form->barCodes->edCode, QStringLiteral("   "));
    EXPECT_FALSE(form->grdBtnOk->isEnabled());
    form->grdBtnCancClick();
    EXPECT_EQ(column(gridOf(form->pageBarCodes()), 0), std::vector<QString>{QStringLiteral("7590000000022")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodProd='P002'"), "2");
}

// A new product's bar codes and equivalents wait for the product: its code changed before the
// save, they are written under the code it is saved with, and no bar code is left to no product.
TEST_F(ProductsFileTest, ANewProductsRowsGoWithTheCodeItIsSavedWith)
{
    auto form = startedProduct();
    showPage(*form, form->pageBarCodes());
    form->grdBtnAddClick();
    type(*form, form->barCodes->edCode, QStringLiteral("7590000000033"));
    form->grdBtnOkClick();
    showPage(*form, form->pageEquivalents());
    form->grdBtnAddClick();
    type(*form, form->equivalents->edCode, QStringLiteral("P003"));
    form->grdBtnOkClick();
    EXPECT_EQ(column(gridOf(form->pageEquivalents()), 0), std::vector<QString>{QStringLiteral("P003")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodAlte='7590000000033'"), "0") << "nothing before the product";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE CodProd='P100' OR CodAlte='P100'"), "0");

    type(*form, form->Edit1, QStringLiteral("P101"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_TRUE(messages->shown.empty()) << messages->shown.front().toStdString();
    EXPECT_EQ(scalar("SELECT CodProd FROM SACODBAR WHERE CodAlte='7590000000033'"), "P101");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodProd='P101'"), "1") << "a bar code of its own, so not its code";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE (CodProd='P101' AND CodAlte='P003') OR (CodProd='P003' AND CodAlte='P101')"),
              "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodProd='P100'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE CodProd='P100' OR CodAlte='P100'"), "0");
}

TEST_F(ProductsFileTest, AnEquivalentGoesBothWaysAndLeavesBothWays)
{
    auto form = modify(QStringLiteral("P002"));
    showPage(*form, form->pageEquivalents());
    form->grdBtnAddClick();
    type(*form, form->equivalents->edCode, QStringLiteral("P002"));
    EXPECT_EQ(form->equivalents->edCode->text(), QString()) << "not its own equivalent";
    type(*form, form->equivalents->edCode, QStringLiteral("P003"));
    EXPECT_EQ(form->equivalents->lbDescription->text(), QStringLiteral(" Levadura instantánea"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE (CodProd='P002' AND CodAlte='P003') OR (CodProd='P003' AND CodAlte='P002')"), "2");
    EXPECT_EQ(column(gridOf(form->pageEquivalents()), 1), std::vector<QString>{QStringLiteral("Levadura instantánea")});
    form->grdBtnDelClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE CodProd IN ('P002', 'P003')"), "0");
}

TEST_F(ProductsFileTest, ASupplierRowIsAddedWithItsReference)
{
    auto form = modify(QStringLiteral("P002"));
    showPage(*form, form->pageSuppliers());
    form->grdBtnAddClick();
    type(*form, form->suppliers->edCode, QStringLiteral("PR001"));
    type(*form, form->suppliers->edReference, QStringLiteral("az-x"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CodProv + '|' + Refere FROM SAPVPR WHERE CodProd='P002'"), "PR001|AZ-X");
    EXPECT_EQ(column(gridOf(form->pageSuppliers()), 0), std::vector<QString>{QStringLiteral("PR001")});
}

TEST_F(ProductsFileTest, StockRowsAreNotDeletedWhileThereIsStock)
{
    auto form = modify(QStringLiteral("P001"));
    showPage(*form, form->pageStock());
    EXPECT_EQ(column(gridOf(form->pageStock()), 4), (std::vector<QString>{QStringLiteral("A-01"), QStringLiteral("B-03")}));
    messages->shown.clear();
    form->grdBtnDelClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Registro posee existencia !\r\rNo se puede eliminar.")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEXIS WHERE CodProd='P001'"), "2");

    // A warehouse row without stock, while another warehouse holds some: still refused.
    db.execute("INSERT INTO SAEXIS (CodProd, CodUbic, Existen) VALUES ('P005', '01', 0)");
    db.execute("INSERT INTO SAEXIS (CodProd, CodUbic, Existen) VALUES ('P005', '02', 3)");
    auto other = modify(QStringLiteral("P005"));
    showPage(*other, other->pageStock());
    ASSERT_TRUE(other->grdBtnDel->isVisibleTo(other.get()));
    messages->shown.clear();
    other->grdBtnDelClick();
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEXIS WHERE CodProd='P005'"), "2");

    db.execute("UPDATE SAEXIS SET Existen=0 WHERE CodProd='P005'");
    auto empty = modify(QStringLiteral("P005"));
    showPage(*empty, empty->pageStock());
    empty->grdBtnDelClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEXIS WHERE CodProd='P005'"), "1") << "an empty warehouse row goes";
}

TEST_F(ProductsFileTest, PartsAreAddedAndTheCompositesCostsFollowThem)
{
    addComposite();
    auto form = modify(QStringLiteral("K001"));
    showPage(*form, form->pageParts());
    EXPECT_EQ(column(gridOf(form->pageParts()), 0), (std::vector<QString>{QStringLiteral("P005"), QStringLiteral("S001")}));
    form->grdBtnAddClick();
    type(*form, form->parts->edCode, QStringLiteral("K001"));
    EXPECT_EQ(form->parts->edCode->text(), QString()) << "not a part of itself";
    type(*form, form->parts->edCode, QStringLiteral("P001"));
    EXPECT_FALSE(form->parts->ckUnits->isEnabled()) << "P001 is not sold in packages";
    type(*form, form->parts->edCode, QStringLiteral("P004"));
    EXPECT_EQ(form->parts->lbDescription->text(), QStringLiteral(" Ron añejo"));
    ASSERT_TRUE(form->parts->ckUnits->isEnabled());
    form->parts->ckUnits->setChecked(true);
    type(*form, form->parts->edQuantity, QStringLiteral("2"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(Cantidad AS INT) AS VARCHAR(3)) + CAST(EsUnid AS VARCHAR(1)) + CAST(EsServ AS VARCHAR(1)) "
                     "FROM SAPART WHERE CodProd='K001' AND CodAlte='P004'"),
              "210");
    // Two bottles of a case of twelve at 9.00.
    EXPECT_EQ(form->edCostAct->text(), QStringLiteral("13.1000"));

    QueryGrid* grid = gridOf(form->pageParts());
    grid->selectRow(1);  // S001, after P004 and P005 in code order? the view keeps insertion order
    const QString removed = grid->model()->index(grid->currentIndex().row(), 0).data().toString();
    form->grdBtnDelClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPART WHERE CodProd='K001' AND CodAlte='" + removed.toStdString() + "'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPART WHERE CodProd='K001'"), "2") << "only that row";
}

TEST_F(ProductsFileTest, ALotNeedsANumberAndAPriceNotBelowItsCost)
{
    db.execute("INSERT INTO SAINSTA (CodInst, CodAlte, Nivel, Descrip, TipoIns, DEsLote) VALUES (7, '04', 1, 'Perecederos', 0, 1)");
    db.execute("INSERT INTO SAPROD (CodProd, Descrip, CodInst, DEsLote, DEsVence) VALUES ('L001', 'Queso blanco', 7, 1, 1)");
    auto form = modify(QStringLiteral("L001"));
    EXPECT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageLots())));
    EXPECT_FALSE(form->edPrecio[0]->isEnabled()) << "lots carry their own prices";
    EXPECT_TRUE(form->ckVence->isEnabled());
    const QAbstractItemModel* lots = gridOf(form->pageLots())->model();
    EXPECT_EQ(lots->headerData(lots->columnCount() - 1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Vencimiento"));
    showPage(*form, form->pageLots());
    form->grdBtnAddClick();
    type(*form, form->lots->edNumber, QStringLiteral("QB-01"));
    type(*form, form->lots->edCost, QStringLiteral("5"));
    type(*form, form->lots->edPrice, QStringLiteral("4"));
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "a price below the cost";
    type(*form, form->lots->edPrice, QStringLiteral("7"));
    form->lots->edExpiry->setDate(ErpDateTime::fromDate(QDate(2024, 7, 1)));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT NroLote + '|' + CAST(CAST(Precio AS INT) AS VARCHAR(3)) + '|' + CONVERT(VARCHAR(10), FechaV, 120) "
                     "FROM SALOTE WHERE CodProd='L001'"),
              "QB-01|7|2024-07-01");
}

TEST_F(ProductsFileTest, TheStatisticsPageShowsAYearOfMonthsWithTotals)
{
    auto form = openForm(QStringLiteral("P001"), true);
    ASSERT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageStatistics)));
    const QAbstractItemModel* rows = form->ESGrid->model();
    ASSERT_EQ(rows->rowCount(), 3) << "March, TOTAL and PROMEDIO";
    EXPECT_EQ(rows->index(0, 6).data().toString(), FormatAmount(540 - 396)) << "the profit";
}

// The picture is written only when this user changed it, and then only when nobody changed the
// stored one since it was shown: a save never undoes another user's picture.
TEST_F(ProductsFileTest, APictureIsWrittenOnlyWhenChangedAndNotChangedMeanwhile)
{
    QImage ours(4, 3, QImage::Format_RGB32);
    ours.fill(Qt::darkGreen);
    const struct {
        const char* name;
        bool changed;  // this user puts a picture of 4 x 3
        std::vector<QString> messages;
        const char* storedSize;  // the picture's bytes stored at the end
    } cases[] = {
        {"untouched, changed by another user", false, {}, "3"},
        {"changed by both", true, {QStringLiteral("El registro fue modificado por otro usuario")}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM SAIPRD\nINSERT INTO SAIPRD (CodProd, Imagen) VALUES ('P002', 0x424D01)");
        auto form = modify(QStringLiteral("P002"));
        messages->shown.clear();
        if (c.changed)
            form->pageImage->DBImage->setPicture(ours);
        db.execute("UPDATE SAIPRD SET Imagen=0x424D02 WHERE CodProd='P002'");
        form->OkBtnClick();
        EXPECT_EQ(messages->openings(), c.messages);
        EXPECT_EQ(scalar("SELECT CAST(DATALENGTH(Imagen) AS VARCHAR(9)) FROM SAIPRD WHERE CodProd='P002'"), c.storedSize);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAIPRD WHERE CodProd='P002' AND Imagen=0x424D02"), "1") << "theirs stays";
    }
}

TEST_F(ProductsFileTest, APictureIsKeptWithTheProductAndItsDeleteRemovesTheRow)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    auto form = modify(QStringLiteral("P002"));
    EXPECT_TRUE(form->pageImage->BtnLoadImg->isEnabled());
    EXPECT_FALSE(form->pageImage->BtnClear->isEnabled()) << "no picture stored yet";
    form->pageImage->DBImage->setPicture(picture);
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAIPRD WHERE CodProd='P002' AND Imagen IS NOT NULL"), "1");

    auto shown = openForm(QStringLiteral("P002"), true);
    EXPECT_EQ(shown->pageImage->DBImage->picture().size(), QSize(4, 3));
    EXPECT_TRUE(shown->pageImage->chkImg->isEnabled());
    EXPECT_FALSE(shown->pageImage->BtnClear->isEnabled()) << "nothing changes in view-only mode";

    auto edited = modify(QStringLiteral("P002"));
    ASSERT_TRUE(edited->pageImage->BtnClear->isEnabled());
    edited->pageImage->BtnClearClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAIPRD WHERE CodProd='P002'"), "0");

    db.execute("UPDATE SAPROD SET EdoABP='B' WHERE CodProd='P003'");
    auto published = modify(QStringLiteral("P003"));
    EXPECT_FALSE(published->pageImage->BtnLoadImg->isEnabled()) << "a published product keeps its picture";
    EXPECT_FALSE(published->Edit2->isEnabled());
}

TEST_F(ProductsFileTest, TheSundecopListsFollowTheSectorAndAreSavedAsCodes)
{
    auto form = modify(QStringLiteral("P001"));
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageSundecop)));
    form->ckSundecop->click();
    ASSERT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageSundecop)));
    QComboBox* const* lists = form->sundecop->lists.data();
    EXPECT_EQ(lists[SundecopPage::Rubro]->count(), 3) << "an empty choice and two sectors";
    EXPECT_EQ(lists[SundecopPage::SubRubro]->count(), 0) << "nothing below an unchosen sector";
    lists[SundecopPage::Rubro]->setCurrentIndex(1);
    emit lists[SundecopPage::Rubro]->activated(1);
    EXPECT_EQ(lists[SundecopPage::SubRubro]->itemText(0), QStringLiteral("Azúcares-(11)")) << "sub-sectors by description";
    lists[SundecopPage::SubRubro]->setCurrentIndex(1);
    emit lists[SundecopPage::SubRubro]->activated(1);
    EXPECT_EQ(lists[SundecopPage::Cantidad]->count(), 2);
    EXPECT_EQ(lists[SundecopPage::Marca]->itemText(0), QStringLiteral("7-Molinos del Sur"));
    lists[SundecopPage::Cantidad]->setCurrentIndex(1);
    lists[SundecopPage::Marca]->setCurrentIndex(0);
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CAST(EsSundecop AS VARCHAR(1)) + '|' + CAST(Rubro AS VARCHAR(3)) + '|' + CAST(SubRubro AS VARCHAR(3)) + '|' "
                     "+ CAST(SCantidad AS VARCHAR(3)) + '|' + CAST(SMarca AS VARCHAR(3)) + '|' + CAST(SForma AS VARCHAR(3)) "
                     "FROM SAPROD WHERE CodProd='P001'"),
              "1|1|10|2|7|0");

    auto shown = openForm(QStringLiteral("P001"), true);
    EXPECT_EQ(shown->sundecop->lists[SundecopPage::SubRubro]->currentText(), QStringLiteral("Harinas-(10)"));
    EXPECT_EQ(shown->sundecop->lists[SundecopPage::Cantidad]->currentText(), QStringLiteral("500 g"));
}

TEST_F(ProductsFileTest, AnImportCostingSetsTheProductsCostsAndPrices)
{
    db.execute("UPDATE SAPROD SET EsImport=1 WHERE CodProd='P004'");
    auto form = modify(QStringLiteral("P004"));
    ASSERT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageImport())));
    showPage(*form, form->pageImport());
    form->grdBtnAddClick();
    type(*form, form->imports->edSupplier, QStringLiteral("PR002"));
    type(*form, form->imports->edFactor, QStringLiteral("10"));
    const char* amounts[] = {"1", "0.2", "0.1", nullptr, "0.2"};
    for (int i = 0; i < 5; ++i)
        if (amounts[i] != nullptr)
            type(*form, form->imports->edCost[i], QString::fromLatin1(amounts[i]));
    EXPECT_EQ(form->imports->edCost[3]->text(), QStringLiteral("1.3000")) << "C & F";
    EXPECT_EQ(form->imports->edFinal->text(), QStringLiteral("1.5000"));
    EXPECT_EQ(form->imports->edNational->text(), FormatAmount(15));
    type(*form, form->imports->edMargin[0], QStringLiteral("25"));
    EXPECT_EQ(form->imports->edPrice[0]->text(), QStringLiteral("2.0000"));
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "a costing needs its document";
    type(*form, form->imports->edDocument, QStringLiteral("imp-1"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CodProv + '|' + NumeroD + '|' + CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) + '|' "
                     "+ CAST(CAST(Costo4 * 100 AS INT) AS VARCHAR(9)) FROM SAPRIM WHERE CodProd='P004'"),
              "PR002|IMP-1|150|130");
    EXPECT_EQ(form->edCostAct->text(), QStringLiteral("15.0000")) << "the national cost";
    EXPECT_EQ(form->edPrecio[0]->text(), FormatAmount(20));
    EXPECT_EQ(column(gridOf(form->pageImport()), 4), std::vector<QString>{FormatAmount(15)});
}

// A user whose profile keeps the costs read-only records an import costing, but it changes
// neither the product's costs nor its prices. The profile is read when the form is made, and a
// field beyond the count of the table's fields is editable whatever the profile says: the
// table lists all the fields up to the costs' before the form opens.
TEST_F(ProductsFileTest, AnImportCostingChangesNoCostTheProfileKeepsReadOnly)
{
    db.execute("UPDATE SAPROD SET EsImport=1, CostAct=5, CostPro=5, CostAnt=5, Precio1=7 WHERE CodProd='P004'");
    std::string fields = "DELETE FROM SAFLDREF WHERE Tabla='SAPROD'\n";
    for (int field = 1; field <= 50; ++field)
        fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAPROD', " + std::to_string(field) + ", 'x', 0)\n";
    db.execute(fields);
    const struct {
        const char* name;
        std::vector<int> readOnly;  // fields of the profile
        const char* storedCost;
        const char* storedPrice;
    } cases[] = {
        {"costs that may be edited", {}, "1500", "2000"},
        {"costs kept read-only", {15, 16, 17}, "500", "700"},
        {"costs that may be edited, the first price kept read-only", {19}, "1500", "700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM SSFLDS\nDELETE FROM SAPRIM\n"
                   "UPDATE SAPROD SET CostAct=5, CostPro=5, CostAnt=5, Precio1=7 WHERE CodProd='P004'");
        for (int field : c.readOnly)
            db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAPROD', " +
                       std::to_string(field) + ", 1, 0, 'x')");
        contextGlobals().currentUserCode = QStringLiteral("VEND01");
        auto form = modify(QStringLiteral("P004"));
        showPage(*form, form->pageImport());
        form->grdBtnAddClick();
        type(*form, form->imports->edFactor, QStringLiteral("10"));
        type(*form, form->imports->edCost[0], QStringLiteral("1.5"));
        type(*form, form->imports->edMargin[0], QStringLiteral("25"));
        type(*form, form->imports->edDocument, QStringLiteral("imp-1"));
        ASSERT_TRUE(form->grdBtnOk->isEnabled());
        form->grdBtnOkClick();
        form->OkBtnClick();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPRIM WHERE CodProd='P004'"), "1") << "the costing is kept";
        EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) + '|' + CAST(CAST(CostPro * 100 AS INT) AS VARCHAR(9)) "
                         "+ '|' + CAST(CAST(CostAnt * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='P004'"),
                  std::string(c.storedCost) + "|" + c.storedCost + "|" + c.storedCost);
        EXPECT_EQ(scalar("SELECT CAST(CAST(Precio1 * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='P004'"), c.storedPrice);
    }
}

TEST_F(ProductsFileTest, TheFieldsOfTheProductsInstanceComeAndGoWithIt)
{
    db.execute("INSERT INTO SAAGRUPOS (CodTbl, NumGrp, AliasGrp, EsTrans) VALUES ('SAPROD_5', 1, 'Datos del licor', 0)");
    db.execute("INSERT INTO SAACAMPOS (CodTbl, NumGrp, NombCpo, AliasCpo, TipoCpo, Longitud, Requerido) "
               "VALUES ('SAPROD_5', 1, 'Grados', 'Grados', 56, 0, 0)");
    db.execute("CREATE TABLE SAPROD_5_01 (CodProd VARCHAR(15) NOT NULL PRIMARY KEY, Grados INT NULL)");
    db.execute("INSERT INTO SAPROD_5_01 (CodProd, Grados) VALUES ('P004', 40)");
    const auto pageShown = [](TfmProductos& form) {
        for (int index = 0; index < form.PageD->count(); ++index)
            if (QString(form.PageD->tabText(index)).remove(QLatin1Char('&')) == QStringLiteral("Datos del licor"))
                return true;
        return false;
    };
    auto form = openForm();
    EXPECT_FALSE(pageShown(*form)) << "P001 is a flour";
    form->edBuscar->setText(QStringLiteral("P004"));
    form->BtnFindClick();
    ASSERT_TRUE(pageShown(*form));
    const auto& entries = form->additionalFields().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(form->additionalFields().value(entries.front()).text, QStringLiteral("40"));

    // Classified as a flour, the rum loses the liquor's fields.
    form->ModBtnClick();
    selectInstance(*form, 2);
    form->BtnAsocClick();
    EXPECT_FALSE(pageShown(*form));
}

TEST_F(ProductsFileTest, DetailShowsForStockWithSerialsAndConsignmentIsMarked)
{
    db.execute("INSERT INTO SAINSTA (CodInst, CodAlte, Nivel, Descrip, TipoIns, DEsSeri) VALUES (8, '05', 1, 'Equipos', 0, 1)");
    db.execute("INSERT INTO SAPROD (CodProd, Descrip, CodInst, DEsSeri, Existen) VALUES ('E001', 'Horno', 8, 1, 2)");
    db.execute("INSERT INTO SAEXIS (CodProd, CodUbic, Existen) VALUES ('E001', '01', 2)");
    db.execute("INSERT INTO SAEXISCON (CodProd, CodUbic, CodAlte, TipoTra, Cantidad) VALUES ('E001', '02', 'C001', 'C', 1)");
    contextGlobals().company.consignment = true;
    const struct {
        const char* code;
        bool detail;
        bool consignment;
    } cases[] = {{"E001", true, true}, {"P001", false, false}};
    for (const auto& c : cases) {
        auto form = openForm(QString::fromLatin1(c.code), true);
        showPage(*form, form->pageStock());
        EXPECT_EQ(form->stock->BtnDetalle->isVisibleTo(form.get()), c.detail) << c.code;
        EXPECT_EQ(form->stock->lbConsignacion->isVisibleTo(form.get()), c.consignment) << c.code;
    }
}

TEST_F(ProductsFileTest, AContainsSearchAlsoFindsTheOtherDescriptions)
{
    auto form = openForm();
    form->TabSort->setCurrentIndex(1);
    form->edBuscar->setText(QStringLiteral("*botellas"));
    form->BtnFindClick();
    ASSERT_EQ(form->DBGrid->model()->rowCount(), 1);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("P004"));
    EXPECT_EQ(form->DBGrid->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Referencia"));
}

TEST_F(ProductsFileTest, TheProductLookupsInformationOpensTheProductViewOnly)
{
    RegisterMasterFileForms();
    QString title;
    QString description;
    QTimer::singleShot(0, [&] {
        if (auto* form = dynamic_cast<TfmProductos*>(QApplication::activeModalWidget())) {
            title = form->Titlebar1->caption()->text();
            description = form->Edit2->text();
            form->OkBtnClick();
        }
    });
    OpenMasterFile(MasterFile::Products, QStringLiteral("P002"));
    EXPECT_EQ(title, QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_EQ(description, QStringLiteral("Azúcar refinada"));

    messages->shown.clear();
    OpenMasterFile(MasterFile::Products, QStringLiteral("NOHAY"));
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Código no existe")});
    setMasterFileOpener(MasterFile::Products, {});
}

TEST_F(ProductsFileTest, AStockRowNamesAWarehouseOnceAndItsPlaceMayChange)
{
    auto form = modify(QStringLiteral("P002"));
    showPage(*form, form->pageStock());
    ASSERT_TRUE(form->grdBtnAdd->isVisibleTo(form.get()));
    ASSERT_TRUE(form->grdBtnMod->isVisibleTo(form.get()));
    form->grdBtnAddClick();
    EXPECT_TRUE(form->stock->btnLookup->isEnabled());
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "a row needs its warehouse";
    const struct {
        const char* typed;
        QString kept;
    } codes[] = {
        {"01", QString()},             // P002 is kept there already
        {"99", QString()},             // no such warehouse
        {"02", QStringLiteral("02")},
    };
    for (const auto& c : codes) {
        type(*form, form->stock->edCode, QString::fromLatin1(c.typed));
        EXPECT_EQ(form->stock->edCode->text(), c.kept) << c.typed;
    }
    type(*form, form->stock->edPlace, QStringLiteral("d-07"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CodUbic + '|' + PuestoI FROM SAEXIS WHERE CodProd='P002' AND CodUbic='02'"), "02|D-07");

    QueryGrid* grid = gridOf(form->pageStock());
    ASSERT_EQ(column(grid, 0), (std::vector<QString>{QStringLiteral("01"), QStringLiteral("02")}));
    grid->selectRow(1);
    form->grdBtnModClick();
    EXPECT_FALSE(form->stock->edCode->isEnabled()) << "the warehouse is the row";
    EXPECT_FALSE(form->stock->btnLookup->isEnabled());
    type(*form, form->stock->edPlace, QStringLiteral("e-01"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT PuestoI FROM SAEXIS WHERE CodProd='P002' AND CodUbic='02'"), "E-01");
    EXPECT_EQ(scalar("SELECT PuestoI FROM SAEXIS WHERE CodProd='P002' AND CodUbic='01'"), "A-02") << "the other row stays";
}

TEST_F(ProductsFileTest, ModifyingATaxOrAnEquivalentSavesTheNewCode)
{
    auto form = modify(QStringLiteral("P004"));
    showPage(*form, form->pageTaxes());
    QueryGrid* taxes = gridOf(form->pageTaxes());
    ASSERT_EQ(column(taxes, 0), (std::vector<QString>{QStringLiteral("ILA"), QStringLiteral("IVA")}));
    taxes->selectRow(0);
    form->grdBtnModClick();
    type(*form, form->taxes->edCode, QStringLiteral("IVA"));
    EXPECT_EQ(form->taxes->edCode->text(), QStringLiteral("ILA")) << "a tax the product has is not taken twice";
    db.execute("INSERT INTO SATAXES (CodTaxs, Descrip, EsPorct, MtoTax, EsReten, EsFijo) VALUES ('IDL', 'Impuesto al lujo', 1, 10, 0, 0)");
    type(*form, form->taxes->edCode, QStringLiteral("IDL"));
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT CodTaxs + '|' + CAST(CAST(Monto AS INT) AS VARCHAR(3)) + '|' + CAST(EsPorct AS VARCHAR(1)) "
                     "FROM SATAXPRD WHERE CodProd='P004' AND CodTaxs<>'IVA'"),
              "IDL|10|1") << "the row took the new tax and its rate";

    showPage(*form, form->pageEquivalents());
    form->grdBtnAddClick();
    type(*form, form->equivalents->edCode, QStringLiteral("P002"));
    form->grdBtnOkClick();
    form->grdBtnModClick();
    ASSERT_TRUE(form->equivalents->edCode->isEnabled());
    type(*form, form->equivalents->edCode, QStringLiteral("P003"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE (CodProd='P004' AND CodAlte='P003') OR (CodProd='P003' AND CodAlte='P004')"), "2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEQUI WHERE CodProd='P002' OR CodAlte='P002'"), "0") << "both directions moved";
}

TEST_F(ProductsFileTest, ASuppliersCellsTellTheLastPurchaseAndItsCostToThoseWhoMaySeeCosts)
{
    auto form = openForm(QStringLiteral("P001"), true);
    Query& rows = form->suppliers->rows();
    ASSERT_TRUE(form->suppliers->hasRows());
    const struct {
        int column;
        bool costShown;
        QString first, second;
    } cases[] = {
        {0, true, QStringLiteral("PR001"), QStringLiteral("01/03/2024")},
        {1, true, QStringLiteral("Molinos del Sur, C.A."), QStringLiteral("Número: C-5001 Cant: 200 Costo: ") + FormatAmount(1.8)},
        {1, false, QStringLiteral("Molinos del Sur, C.A."), QStringLiteral("Número: C-5001 Cant: 200")},
        {2, true, QStringLiteral("HT-1K"), FormatAmount(360)},
        {2, false, QStringLiteral("HT-1K"), QString()},
    };
    for (const auto& c : cases) {
        const auto lines = SupplierCellLines(rows, c.column, c.costShown);
        EXPECT_EQ(lines[0], c.first) << c.column << c.costShown;
        EXPECT_EQ(lines[1], c.second) << c.column << c.costShown;
    }
    EXPECT_EQ(form->suppliers->grid()->rowHeight(0), ProductSuppliersPage::RowHeight) << "two lines to a row";
}

TEST_F(ProductsFileTest, AnImportCostingShowsItsAverageCost)
{
    db.execute("UPDATE SAPROD SET EsImport=1 WHERE CodProd='P004'");
    db.execute("INSERT INTO SAPRIM (CodProd, CodProv, Factor, Costo1, CostAct, CostPro, NumeroD, FechaE) "
               "VALUES ('P004', 'PR002', 10, 0.9, 0.9, 0.85, 'IMP-7', '2024-01-10')");
    auto form = modify(QStringLiteral("P004"));
    showPage(*form, form->pageImport());
    EXPECT_EQ(form->imports->edDocument->text(), QStringLiteral("IMP-7"));
    EXPECT_EQ(form->imports->lbAverageCost->text(), QStringLiteral("0.8500"));
    EXPECT_EQ(column(gridOf(form->pageImport()), 4), std::vector<QString>{FormatAmount(9)}) << "the national cost";
}

TEST_F(ProductsFileTest, AnInstanceWithLotsBringsTheLotsAndTheExpiryBox)
{
    db.execute("INSERT INTO SAINSTA (CodInst, CodAlte, Nivel, Descrip, TipoIns, DEsLote) VALUES (7, '04', 1, 'Perecederos', 0, 1)");
    db.execute("INSERT INTO SALOTE (CodProd, NroLote, CodUbic, Cantidad, Costo, Precio, FechaE) "
               "VALUES ('P002', 'AZ-9', '01', 5, 2, 3, '2024-04-01')");
    auto form = modify(QStringLiteral("P002"));
    EXPECT_FALSE(form->ckVence->isVisibleTo(form.get())) << "no lots, no expiry";
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageLots())));
    EXPECT_FALSE(form->AstCat->isHidden()) << "the instance is required while editing";
    EXPECT_TRUE(form->ArbolIns->isEnabled());
    selectInstance(*form, 7);
    form->BtnAsocClick();
    ASSERT_TRUE(form->handlesLots());
    EXPECT_TRUE(form->ckVence->isVisibleTo(form.get()));
    ASSERT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageLots())));
    QueryGrid* lots = gridOf(form->pageLots());
    EXPECT_EQ(lots->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Número"));
    EXPECT_EQ(column(lots, 0), std::vector<QString>{QStringLiteral("AZ-9")}) << "the lots are read for the new instance";

    form->OutBtnClick();
    EXPECT_TRUE(form->AstCat->isHidden());
    EXPECT_FALSE(form->ArbolIns->isEnabled()) << "the tree is greyed outside editing";
}

TEST_F(ProductsFileTest, ConsignmentRowsAndTheConsignmentTotalAreMarked)
{
    db.execute("INSERT INTO SAEXISCON (CodProd, CodUbic, CodAlte, TipoTra, Cantidad) VALUES ('P002', '02', 'C001', 'C', 4)");
    contextGlobals().company.consignment = true;
    auto form = openForm(QStringLiteral("P002"), true);
    showPage(*form, form->pageStock());
    EXPECT_TRUE(form->stock->consignmentMark->isVisibleTo(form.get()));
    EXPECT_TRUE(form->stock->lbConsignacion->isVisibleTo(form.get()));
    EXPECT_EQ(form->stock->lbTotalExistencia->text(), QStringLiteral("Total existencia: 84   0"));

    contextGlobals().company.consignment = false;
    auto untracked = openForm(QStringLiteral("P002"), true);
    showPage(*untracked, untracked->pageStock());
    EXPECT_FALSE(untracked->stock->consignmentMark->isVisibleTo(untracked.get())) << "a company without consignments";
}

TEST_F(ProductsFileTest, APageLeftWithoutAFieldTheUserMaySeeIsNotShown)
{
    db.execute("UPDATE SAPROD SET EsSundecop=1 WHERE CodProd='P001'");
    std::string fields;
    for (int field = 3; field <= 70; ++field)
        if (field != 15 && field != 18)
            fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAPROD', " + std::to_string(field) + ", 'x', 0)\n";
    db.execute(fields);
    std::string hidden;
    for (int field : {39, 40, 60, 61, 62, 63, 64, 65, 66})
        hidden += "INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAPROD', " +
                  std::to_string(field) + ", 0, 0, 'x')\n";
    db.execute(hidden);
    const auto sundecopShown = [](TfmProductos& form) { return form.PageD->isTabVisible(form.PageD->indexOf(form.pageSundecop)); };
    auto everything = openForm(QStringLiteral("P001"), true);
    EXPECT_TRUE(sundecopShown(*everything));
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto restricted = openForm(QStringLiteral("P001"), true);
    EXPECT_FALSE(sundecopShown(*restricted)) << "none of the page's fields may be seen";
    EXPECT_TRUE(restricted->PageD->isTabVisible(restricted->PageD->indexOf(restricted->pageCosts)));
}

}  // namespace

// A part's new cost, or its deletion, moves each composite's stored costs by the part's quantity
// there times the change (per detailed unit where the composite counts those), so that they stay
// what the composite's own form sums from its parts.
TEST_F(ProductsFileTest, APartsCostMovesItsCompositesByItsQuantity)
{
    allowDeleting(24);
    const struct {
        const char* quantity;
        bool detailedUnits;
    } cases[] = {{"1", false}, {"3", false}, {"0.5", false}, {"6", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + (c.detailedUnits ? " detailed units" : ""));
        db.execute("DELETE FROM SAPART\nDELETE FROM SAPROD WHERE CodProd='K001'\nDELETE FROM SAINSTA WHERE CodInst=6\n"
                   "UPDATE SAPROD SET CostAct=1.2, CostPro=1.2, CostAnt=1.2, EsEmpaque=1, CantEmpaq=12 WHERE CodProd='P005'");
        addComposite();
        db.execute("UPDATE SAPART SET Cantidad=" + std::string(c.quantity) + ", EsUnid=" + (c.detailedUnits ? "1" : "0") +
                   " WHERE CodAlte='P005'");
        const auto composedCost = [&] { return ReadNumber(openForm(QStringLiteral("K001"), true)->edCostAct->text()); };
        const auto storedCost = [&] { return std::stod(scalar("SELECT CostAct FROM SAPROD WHERE CodProd='K001'")); };
        db.execute("UPDATE SAPROD SET CostAct=" + std::to_string(composedCost()) + " WHERE CodProd='K001'");

        auto form = modify(QStringLiteral("P005"));
        type(*form, form->edCostAct, QStringLiteral("2"));
        form->OkBtnClick();
        ASSERT_FALSE(form->Editing);
        EXPECT_NEAR(storedCost(), composedCost(), 1e-4) << "after the save";

        form->edBuscar->setText(QStringLiteral("P005"));
        form->BtnFindClick();
        form->DelBtnClick();
        ASSERT_EQ(scalar("SELECT COUNT(*) FROM SAPROD WHERE CodProd='P005'"), "0");
        EXPECT_NEAR(storedCost(), composedCost(), 1e-4) << "after the delete";
        form.reset();
        db.execute("INSERT INTO SAPROD (CodProd, Descrip, CodInst, CostAct, CostPro, CostAnt) VALUES ('P005', 'Harina de maíz', 2, 1.2, 1.2, 1.2)");
    }
}

// Another user receives stock of a product after the list was read: the delete reads the stock
// again, refuses, and the product stays.
TEST_F(ProductsFileTest, StockReceivedMeanwhileKeepsTheProduct)
{
    allowDeleting(24);
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("P005"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("P005"));
    db.execute("UPDATE SAPROD SET Existen=5 WHERE CodProd='P005'");
    messages->shown.clear();
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, (std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro"),
                                                     QStringLiteral("Producto tiene existencia: \r\rExistencia actual: 5\r\rNo se puede eliminar.")}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPROD WHERE CodProd='P005'"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACODBAR WHERE CodProd='P005'"), "1") << "nothing of it goes";
}

// Another user receives stock in a warehouse after the stock page was read with no stock: its
// row is not deleted.
TEST_F(ProductsFileTest, StockReceivedMeanwhileKeepsTheWarehouseRow)
{
    db.execute("UPDATE SAEXIS SET Existen=0 WHERE CodProd='P001'\nUPDATE SAPROD SET Existen=0 WHERE CodProd='P001'");
    auto form = modify(QStringLiteral("P001"));
    showPage(*form, form->pageStock());
    db.execute("UPDATE SAEXIS SET Existen=7 WHERE CodProd='P001' AND CodUbic='02'");
    messages->shown.clear();
    form->grdBtnDel->click();
    EXPECT_EQ(messages->shown, (std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro"),
                                                     QStringLiteral("Registro posee existencia !\r\rNo se puede eliminar.")}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEXIS WHERE CodProd='P001'"), "2");
}

// "Actualizar" with an import costing still being typed: the costing is written first, and the
// product is saved with the cost it brings.
TEST_F(ProductsFileTest, APendingImportCostingIsPartOfTheSavedProduct)
{
    db.execute("UPDATE SAPROD SET EsImport=1 WHERE CodProd='P005'");
    auto form = modify(QStringLiteral("P005"));
    showPage(*form, form->pageImport());
    form->grdBtnAdd->click();
    type(*form, form->imports->edFactor, QStringLiteral("2"));
    type(*form, form->imports->edCost[0], QStringLiteral("1.5"));
    type(*form, form->imports->edDocument, QStringLiteral("imp-3"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->OkBtn->click();
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPRIM WHERE CodProd='P005'"), "1");
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='P005'"), "300");
}

// A save undone after the composites were adjusted leaves the loaded costs as they were: the
// next save adjusts them by the whole change.
TEST_F(ProductsFileTest, AnUndoneSaveLeavesTheCompositesToTheNextOne)
{
    struct FailingOnce : TfmProductos {
        using TfmProductos::TfmProductos;
        bool fail = true;
        void AfterSave() override
        {
            TfmProductos::AfterSave();
            if (std::exchange(fail, false))
                throw Error(QStringLiteral("Se perdió la conexión"));
        }
    };
    addComposite();
    auto form = ThirdPartyFormTest::modify<FailingOnce>(QStringLiteral("P005"));
    type(*form, form->edCostAct, QStringLiteral("2"));
    form->OkBtnClick();
    ASSERT_TRUE(form->Editing) << "the first save is undone";
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='K001'"), "1160");
    form->OkBtnClick();
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(scalar("SELECT CAST(CAST(CostAct * 100 AS INT) AS VARCHAR(9)) FROM SAPROD WHERE CodProd='K001'"), "1400");
}

// Every path that starts a new product asks what "Agregar" asks: a file opened empty, and the
// last product deleted.
TEST_F(ProductsFileTest, AnEmptyFileStartsANewProductOnlyWithTheAuthorization)
{
    // A supervisor gives the delete its key, and nobody the new product's.
    struct GrantingOnce : AuthorizationAsker {
        int asked = 0;
        AuthorizationAnswer ask(int) override
        {
            return ++asked == 1 ? AuthorizationAnswer{1, QStringLiteral("ADMIN")} : AuthorizationAnswer{};
        }
    };
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_U_ADMIN', 901, 3, 1, 1, 1)");
    const auto refusing = std::make_shared<GrantingOnce>();

    db.execute("DELETE FROM SAPROD WHERE CodProd<>'P005'");
    allowDeleting(24);
    auto form = openForm();
    setAuthorizationAsker(refusing);
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("P005"));
    form->DelBtnClick();
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM SAPROD"), "0");
    EXPECT_EQ(refusing->asked, 2) << "after the last product was deleted";
    EXPECT_FALSE(form->Inserting);
    EXPECT_FALSE(form->Editing);

    auto empty = openForm();
    EXPECT_EQ(refusing->asked, 3) << "opened empty";
    EXPECT_FALSE(empty->Inserting);
    EXPECT_FALSE(empty->Editing);
}
