#include "masterfiles/sqAserv.h"

#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "lookups/masterfileopener.h"
#include "lookups/instancetree.h"
#include "lookups/titlebar.h"
#include "masterfiles/masterfileforms.h"
#include "support/qstringprinting.h"
#include "thirdpartyformtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ServicesFileTest : public test::ThirdPartyFormTest {
protected:
    std::unique_ptr<TfmServicios> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmServicios>(code, viewOnly);
    }
    std::unique_ptr<TfmServicios> modify(const QString& code) { return ThirdPartyFormTest::modify<TfmServicios>(code); }

    static QStringList tabCaptions(const TfmServicios& form)
    {
        QStringList captions;
        for (int k = 0; k < form.PageD->count(); ++k)
            if (form.PageD->isTabVisible(k))
                captions << form.PageD->tabText(k);
        return captions;
    }
    static void chooseInstance(TfmServicios& form, int instance)
    {
        for (QTreeWidgetItemIterator it(form.ArbolIns); *it != nullptr; ++it)
            if (instanceOf(*it) == instance)
                form.ArbolIns->setCurrentItem(*it);
        form.BtnAsocClick();
    }
    static void showPage(TfmServicios& form, QWidget* page) { form.PageD->setCurrentWidget(page); }
    static QStringList gridRows(const QueryGrid* grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << grid->model()->index(row, 0).data().toString();
        return rows;
    }
    // The service's rows of SATAXSRV as "code:amount:percentage", in code order.
    static std::string taxesOf(const char* service)
    {
        Query rows(fmDataM().SrvConnection);
        OpenQuery(rows, QStringLiteral("SELECT CodTaxs, Monto, EsPorct FROM SATAXSRV WHERE CodServ='%1' ORDER BY CodTaxs")
                            .arg(QString::fromLatin1(service)));
        QStringList taxes;
        for (; !rows.eof(); rows.next())
            taxes << FieldText(rows, QStringLiteral("CodTaxs")) + QLatin1Char(':')
                         + QString::number(FieldNumber(rows, QStringLiteral("Monto")), 'f', 2) + QLatin1Char(':')
                         + QString::number(FieldInteger(rows, QStringLiteral("EsPorct")));
        return taxes.join(QLatin1Char(',')).toStdString();
    }
};

TEST_F(ServicesFileTest, ANewServiceNeedsAnInstanceIsSavedAndShownBack)
{
    contextGlobals().company.defaultTaxCode = QStringLiteral("IVA");
    contextGlobals().company.defaultTaxAmount = 16;
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("S001"));
    EXPECT_EQ(form->SecondTableCode, QStringLiteral("SASERV_11"));
    form->NewBtnClick();
    EXPECT_TRUE(form->ckActivo->isChecked());
    EXPECT_EQ(form->AssignedInstance, 0);
    EXPECT_FALSE(form->AstCat->isHidden());
    type(*form, form->Edit1, QStringLiteral("S900"));
    type(*form, form->Edit2, QStringLiteral("Mudanza"));
    type(*form, form->Edit3, QStringLiteral("Dentro de la ciudad"));
    type(*form, form->Edit6, QStringLiteral("VIAJE"));
    type(*form, form->prices[0], QStringLiteral("120"));
    form->edEnter(form->prices[1]);
    EXPECT_EQ(form->prices[1]->text(), form->prices[0]->text()) << "the second price starts from the first";
    form->prices[1]->setText(QStringLiteral("110"));
    form->edExit(form->prices[1]);
    form->ckMon->click();
    EXPECT_TRUE(tabCaptions(*form).contains(QStringLiteral("&Moneda extranjera")));
    type(*form, form->foreignPrices[0], QStringLiteral("3,5"));
    EXPECT_FALSE(form->OkBtn->isEnabled()) << "no instance assigned yet";
    EXPECT_TRUE(tabCaptions(*form).replaceInStrings(QStringLiteral("&"), QString()).contains(QStringLiteral("Datos del flete"))) << "the list's instance";
    chooseInstance(*form, 10);
    EXPECT_EQ(form->AssignedInstance, 10);
    EXPECT_EQ(tabCaptions(*form).replaceInStrings(QStringLiteral("&"), QString()).filter(QStringLiteral("Datos del flete")), QStringList{}) << "its required field does not hold the record back";
    ASSERT_TRUE(tabCaptions(*form).replaceInStrings(QStringLiteral("&"), QString()).contains(QStringLiteral("Garantía")));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();

    EXPECT_EQ(scalar("SELECT Descrip + '|' + Descrip2 + '|' + Unidad + '|' + CAST(CodInst AS VARCHAR(5)) + '|' "
                     "+ CAST(CAST(Precio1 AS DECIMAL(10,2)) AS VARCHAR(20)) + '|' + CAST(CAST(Precio2 AS DECIMAL(10,2)) AS VARCHAR(20)) + '|' "
                     "+ CAST(CAST(PrecioI1 AS DECIMAL(10,2)) AS VARCHAR(20)) + '|' + CAST(EsImport AS VARCHAR(2)) + CAST(Activo AS VARCHAR(2)) "
                     "+ CAST(EsExento AS VARCHAR(2)) FROM SASERV WHERE CodServ='S900'"),
              "Mudanza|Dentro de la ciudad|VIAJE|10|120.00|110.00|3.50|110");
    EXPECT_EQ(taxesOf("S900"), "IVA:16.00:1") << "a taxed service without taxes gets the default one";

    auto shown = openForm(QStringLiteral("S900"), true);
    EXPECT_EQ(shown->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_FALSE(shown->pnGrid->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->Edit2->text(), QStringLiteral("Mudanza"));
    EXPECT_EQ(shown->AssignedInstance, 10);
    ASSERT_NE(shown->ArbolIns->currentItem(), nullptr);
    EXPECT_EQ(shown->ArbolIns->currentItem()->text(0), QStringLiteral("Servicios generales"));
    EXPECT_TRUE(shown->ArbolIns->currentItem()->font(0).bold());
    EXPECT_EQ(shown->lbP[0]->text(), FormatAmount(139.2));
    EXPECT_EQ(gridRows(shown->TXGrid), QStringList{QStringLiteral("IVA")});
    EXPECT_FALSE(shown->Edit2->isEnabled()) << "nothing is edited in view-only mode";
    EXPECT_FALSE(shown->BtnAsoc->isEnabled());
}

TEST_F(ServicesFileTest, PricesShowTheirOrdinaryTaxesAdded)
{
    db.execute("UPDATE SASERV SET PrecioI1=10, EsImport=1 WHERE CodServ='S001'");
    const struct {
        const char* name;
        const char* taxes;  // rows of SATAXSRV for S001
        bool exempt;
        double price1;  // of 15
        double foreign1;  // of 10
    } cases[] = {
        {"rate", "('S001','IVA',16,1)", false, 17.40, 11.60},
        {"rate and fixed amount", "('S001','IVA',16,1),('S001','ILA',1.2,0)", false, 18.60, 12.80},
        {"withholdings are left out", "('S001','IVA',16,1),('S001','RIVA',75,1)", false, 17.40, 11.60},
        {"the sum is rounded", "('S001','IVA',12.5,1)", false, 16.88, 11.25},
        {"exempt", "('S001','IVA',16,1)", true, 15, 10},
        {"no taxes", "", false, 15, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM SATAXSRV WHERE CodServ='S001'");
        if (*c.taxes != '\0')
            db.execute(std::string("INSERT INTO SATAXSRV (CodServ, CodTaxs, Monto, EsPorct) VALUES ") + c.taxes);
        db.execute(std::string("UPDATE SASERV SET EsExento=") + (c.exempt ? "1" : "0") + " WHERE CodServ='S001'");
        auto form = openForm(QStringLiteral("S001"), true);
        EXPECT_EQ(form->lbP[0]->text(), FormatAmount(c.price1));
        EXPECT_EQ(form->lbpm[0]->text(), FormatAmount(c.foreign1));
        EXPECT_EQ(form->lbP[0]->isEnabled(), !c.exempt) << "an exempt service greys its prices with taxes";
        EXPECT_EQ(tabCaptions(*form).contains(QStringLiteral("Im&puestos")), !c.exempt);
    }

    // A price changed is shown with its taxes at once.
    db.execute("DELETE FROM SATAXSRV WHERE CodServ='S001'");
    db.execute("INSERT INTO SATAXSRV (CodServ, CodTaxs, Monto, EsPorct) VALUES ('S001','IVA',16,1)");
    auto form = modify(QStringLiteral("S001"));
    type(*form, form->prices[2], QStringLiteral("100"));
    EXPECT_EQ(form->lbP[2]->text(), FormatAmount(116));
    form->ckExento->click();
    EXPECT_EQ(form->lbP[2]->text(), FormatAmount(100));
    EXPECT_FALSE(tabCaptions(*form).contains(QStringLiteral("Im&puestos")));
}

TEST_F(ServicesFileTest, AmountsAreCheckedWhenLeft)
{
    auto form = modify(QStringLiteral("S001"));
    const struct {
        QLineEdit* edit;
        QCheckBox* percentage;
        const char* typed;
        QString shown;
    } cases[] = {
        {form->edCosto, nullptr, "-5", FormatAmount(0)},
        {form->edCosto, nullptr, "123456789012345", FormatAmount(1234567890123.45)},  // a full box has cents
        {form->edCosto, form->ckCostoPorct, "150", QStringLiteral("0.00")},
        {form->edCosto, form->ckCostoPorct, "12,5", FormatRounded2(12.5)},
        {form->prices[0], nullptr, "-1", FormatQuantity(false, 0)},
        {form->foreignPrices[1], nullptr, "2500", FormatAmount(2500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.percentage != nullptr && !c.percentage->isChecked())
            c.percentage->click();
        type(*form, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), c.shown);
    }
    // Ticking "Comisión en %" brings an amount above 100 down to 0.
    form->ckUsaMec->click();
    ASSERT_TRUE(form->Edit12->isEnabled());
    type(*form, form->Edit12, QStringLiteral("250"));
    form->ckComiPorct->click();
    EXPECT_EQ(form->Edit12->text(), QStringLiteral("0.00"));
    form->ckUsaMec->click();
    EXPECT_FALSE(form->Edit12->isEnabled());
}

TEST_F(ServicesFileTest, AUnitLongerThanItsBoxIsSavedWhole)
{
    db.execute("UPDATE SASERV SET Unidad='SERVICIOS' WHERE CodServ='S001'");  // the column holds ten
    auto form = modify(QStringLiteral("S001"));
    EXPECT_EQ(form->Edit6->text(), QStringLiteral("SERVICIOS"));
    type(*form, form->Edit3, QStringLiteral("Caracas y Miranda"));
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT Descrip2 + '|' + Unidad FROM SASERV WHERE CodServ='S001'"), "Caracas y Miranda|SERVICIOS");
}

TEST_F(ServicesFileTest, TheCostIsShownToThoseTheParametersLetSeeIt)
{
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES ('_U_CAJERO', 901, 15, 0, 1, 0)");
    for (const auto& [user, shown] : {std::pair{"ADMIN", true}, std::pair{"CAJERO", false}}) {
        SCOPED_TRACE(user);
        contextGlobals().currentUserCode = QString::fromLatin1(user);
        auto form = openForm(QStringLiteral("S001"), true);
        EXPECT_EQ(form->edCosto->isVisibleTo(form->TabSheet1), shown);
        EXPECT_EQ(form->ckCostoPorct->isVisibleTo(form->TabSheet1), shown);
        EXPECT_EQ(form->lbCosto->isVisibleTo(form->TabSheet1), shown);
        EXPECT_TRUE(form->prices[0]->isVisibleTo(form->TabSheet1));
    }
}

TEST_F(ServicesFileTest, ANewCodeMustNotBeAProductsOrAnExistingServices)
{
    db.execute("DELETE FROM SACODBAR WHERE CodAlte='P003'");
    db.execute("INSERT INTO SACODBAR (CodAlte, CodProd) VALUES ('ALT9', 'P002')");
    const QString alternate = QStringLiteral("Este código ya se encuentra registrado como código alterno");
    const struct {
        const char* code;
        QString message;
        bool kept;
    } cases[] = {
        {"P003", QStringLiteral("Este código ya se encuentra en\rel archivo de productos"), false},
        {"P001", alternate, false},  // a product and an alternate code: the alternate wins
        {"ALT9", alternate, false},
        {"S002", QStringLiteral("Este código ya existe.\rNo se puede Incluir."), false},
        {"S777", QString(), true},
    };
    auto form = openForm();
    form->NewBtnClick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        messages->shown.clear();
        form->Edit1->clear();
        type(*form, form->Edit1, QString::fromLatin1(c.code));
        EXPECT_EQ(messages->shown, c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
        EXPECT_EQ(form->Edit1->text(), c.kept ? QString::fromLatin1(c.code) : QString());
    }
}

TEST_F(ServicesFileTest, TaxAndWithholdingRowsAreAddedCheckedAndDeleted)
{
    auto form = modify(QStringLiteral("S001"));
    form->CkReten->click();
    ASSERT_TRUE(tabCaptions(*form).contains(QStringLiteral("Retenciones")));

    showPage(*form, form->pageTaxes);
    ASSERT_TRUE(form->grdBtnAdd->isVisibleTo(form.get()));
    form->grdBtnAddClick();
    EXPECT_TRUE(form->edTxCodigo->isEnabled());
    EXPECT_TRUE(form->btninftax->isEnabled());
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "no code yet";
    for (const char* refused : {"IVA", "RIVA", "XYZ"}) {  // the service's own, a withholding, none
        SCOPED_TRACE(refused);
        type(*form, form->edTxCodigo, QString::fromLatin1(refused));
        EXPECT_EQ(form->edTxCodigo->text(), QString());
    }
    type(*form, form->edTxCodigo, QStringLiteral("ILA"));
    EXPECT_EQ(form->lbInfoTax->text(), QStringLiteral(" Impuesto sobre licores"));
    type(*form, form->edtxMonto, QStringLiteral("1,5"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(taxesOf("S001"), "ILA:1.50:0,IVA:16.00:1");
    EXPECT_EQ(gridRows(form->TXGrid), (QStringList{QStringLiteral("ILA"), QStringLiteral("IVA")}));
    EXPECT_EQ(form->TXGrid->model()->index(0, 2).data().toString(), FormatAmount(1.5));
    EXPECT_EQ(form->lbP[0]->text(), FormatAmount(15 + 2.4 + 1.5));

    // A percentage tax takes its rate from SATAXES, and a rate above 100 is refused.
    form->TXGrid->setCurrentIndex(form->TXGrid->model()->index(1, 0));
    form->grdBtnModClick();
    type(*form, form->edtxMonto, QStringLiteral("120"));
    EXPECT_EQ(form->edtxMonto->text(), FormatAmount(0));
    type(*form, form->edtxMonto, QStringLiteral("8"));
    form->grdBtnOkClick();
    EXPECT_EQ(taxesOf("S001"), "ILA:1.50:0,IVA:8.00:1");

    showPage(*form, form->pageRetentions);
    form->grdBtnAddClick();
    type(*form, form->edTrCodigo, QStringLiteral("ILA"));
    EXPECT_EQ(form->edTrCodigo->text(), QString()) << "an ordinary tax is no withholding";
    type(*form, form->edTrCodigo, QStringLiteral("RIVA"));
    EXPECT_EQ(form->lbInfoRet->text(), QStringLiteral(" Retención de IVA"));
    form->grdBtnOkClick();
    EXPECT_EQ(gridRows(form->TRGrid), QStringList{QStringLiteral("RIVA")});

    showPage(*form, form->pageTaxes);
    form->TXGrid->setCurrentIndex(form->TXGrid->model()->index(0, 0));
    form->grdBtnDelClick();
    EXPECT_EQ(taxesOf("S001"), "IVA:8.00:1,RIVA:0.00:1");
    EXPECT_EQ(TaxAmountText(16, true), QStringLiteral("16%"));
    EXPECT_EQ(TaxAmountText(1.2, false), FormatAmount(1.2) + QLatin1Char(' '));
}

TEST_F(ServicesFileTest, AnExemptServiceKeepsOnlyItsWithholdingsWhenSaved)
{
    db.execute("INSERT INTO SATAXSRV (CodServ, CodTaxs, Monto, EsPorct) VALUES ('S001','ILA',1.2,0), ('S001','RIVA',75,1)");
    contextGlobals().company.defaultTaxCode = QStringLiteral("IVA");
    auto form = modify(QStringLiteral("S001"));
    form->ckExento->click();
    form->OkBtnClick();
    EXPECT_EQ(taxesOf("S001"), "RIVA:75.00:1");
    EXPECT_EQ(scalar("SELECT EsExento FROM SASERV WHERE CodServ='S001'"), "1");
}

TEST_F(ServicesFileTest, EachInstanceBringsItsOwnPages)
{
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("S001"));
    const int basePages = 6;
    EXPECT_EQ(form->PageD->count(), basePages + 1);
    EXPECT_EQ(QString(form->PageD->tabText(basePages)).remove(QLatin1Char('&')), QStringLiteral("Datos del flete"));
    const auto vehicle = [&] { return form->PageD->widget(basePages)->findChild<QLineEdit*>(QStringLiteral("CPO1")); };
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(vehicle()->text(), QStringLiteral("Camión 350"));

    form->DBGrid->setCurrentIndex(form->DBGrid->model()->index(1, 0));
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("S002"));
    EXPECT_EQ(form->SecondTableCode, QStringLiteral("SASERV_10"));
    ASSERT_EQ(form->PageD->count(), basePages + 1);
    EXPECT_EQ(QString(form->PageD->tabText(basePages)).remove(QLatin1Char('&')), QStringLiteral("Garantía"));

    form->DBGrid->setCurrentIndex(form->DBGrid->model()->index(0, 0));
    ASSERT_EQ(form->PageD->count(), basePages + 1);
    EXPECT_EQ(QString(form->PageD->tabText(basePages)).remove(QLatin1Char('&')), QStringLiteral("Datos del flete"));
    EXPECT_EQ(vehicle()->text(), QStringLiteral("Camión 350"));
    form->PageD->setCurrentIndex(basePages);
    EXPECT_TRUE(vehicle()->isVisibleTo(form.get())) << "a page built while the form is on screen shows its fields";

    // An instance chosen while editing brings its pages; abandoning the change brings back the
    // record's.
    form->ModBtnClick();
    chooseInstance(*form, 10);
    EXPECT_EQ(QString(form->PageD->tabText(basePages)).remove(QLatin1Char('&')), QStringLiteral("Garantía"));
    form->OutBtnClick();
    ASSERT_FALSE(form->Editing);
    ASSERT_EQ(form->PageD->count(), basePages + 1);
    EXPECT_EQ(QString(form->PageD->tabText(basePages)).remove(QLatin1Char('&')), QStringLiteral("Datos del flete"));
    EXPECT_EQ(vehicle()->text(), QStringLiteral("Camión 350"));

    // The instance's required field holds the record back while it is empty, and is saved.
    form->ModBtnClick();
    vehicle()->setText(QString());
    EXPECT_FALSE(form->OkBtn->isEnabled());
    vehicle()->setText(QStringLiteral("Furgón"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT Vehiculo FROM SASERV_11_01 WHERE CodServ='S001'"), "Furgón");
}

TEST_F(ServicesFileTest, DeletingAServiceRemovesItsStatisticsAndTaxes)
{
    allowDeleting(26);
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("S001"));
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro")});
    for (const char* table : {"SASERV", "SAESRV", "SATAXSRV"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodServ='S001'"), "0") << table;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SATAXSRV WHERE CodServ='S002'"), "1") << "the other service's taxes stay";
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("S002"));
}

TEST_F(ServicesFileTest, AMissingCodeOpensNothingAndTheLookupsInformationOpensTheFileViewOnly)
{
    RegisterMasterFileForms();
    QString shownCode;
    bool viewOnly = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TfmServicios*>(QApplication::activeModalWidget())) {
            shownCode = form->Edit1->text();
            viewOnly = form->ViewOnly;
            form->reject();
        }
    });
    poll.start(20);
    ShowServicesFile(nullptr, QStringLiteral("S999"), true);
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Código no existe")});
    EXPECT_EQ(shownCode, QString());

    OpenMasterFile(MasterFile::Services, QStringLiteral("S002"));
    EXPECT_EQ(shownCode, QStringLiteral("S002"));
    EXPECT_TRUE(viewOnly);
}

}  // namespace
