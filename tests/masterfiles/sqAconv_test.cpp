#include "masterfiles/sqAconv.h"

#include "context/fieldreads.h"
#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlliterals.h"
#include "lookups/masterfileopener.h"
#include "lookups/sqInfConv.h"
#include "lookups/sqInfInst.h"
#include "lookups/sqInfProd.h"
#include "lookups/titlebar.h"
#include "masterfiles/masterfileforms.h"
#include "ui/dateedit.h"
#include "support/qstringprinting.h"
#include "thirdpartyformtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class AgreementsFileTest : public test::ThirdPartyFormTest {
protected:
    std::unique_ptr<TfmConvenios> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmConvenios>(code, viewOnly);
    }
    std::unique_ptr<TfmConvenios> modify(const QString& code) { return ThirdPartyFormTest::modify<TfmConvenios>(code); }

    static void linesPage(TfmConvenios& form) { form.PageD->setCurrentWidget(form.pageLines); }
    static void choose(TfmConvenios& form, QComboBox* list, int index)
    {
        form.edEnter(list);
        list->setCurrentIndex(index);
        if (list == form.edTipoItem)
            form.edTipoItemChange();
        form.edExit(list);
    }

    // The lines grid as drawn: one "cell|cell|..." per row.
    static std::vector<QString> drawnLines(TfmConvenios& form)
    {
        std::vector<QString> rows;
        const QAbstractItemModel* model = form.CVGrid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << cellText(form, row, column);
            rows.push_back(cells.join(u'|'));
        }
        return rows;
    }
    static QString cellText(TfmConvenios& form, int row, int column) { return form.LineCellText(row, column); }

    // The agreement's lines in the order of their numbers, "kind:item:from-to:measure:amount".
    static std::string lines(const char* code)
    {
        Query rows(fmDataM().SrvConnection);
        OpenQuery(rows, QStringLiteral("SELECT * FROM SAITCV WHERE CodConv='%1' ORDER BY NroUnico").arg(QLatin1String(code)));
        QStringList all;
        for (; !rows.eof(); rows.next())
            all << QStringLiteral("%1:%2:%3-%4:%5:%6")
                       .arg(FieldInteger(rows, QStringLiteral("TipoCnv")))
                       .arg(FieldText(rows, QStringLiteral("CodItem")))
                       .arg(SqlNumber(FieldNumber(rows, QStringLiteral("Desde"))), SqlNumber(FieldNumber(rows, QStringLiteral("Hasta"))))
                       .arg(FieldInteger(rows, QStringLiteral("Medida")))
                       .arg(SqlNumber(FieldNumber(rows, QStringLiteral("Monto"))));
        return all.join(u' ').toStdString();
    }
};

TEST_F(AgreementsFileTest, ANewAgreementWithLinesIsSavedAndShownBackViewOnly)
{
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("CONV01"));
    form->NewBtnClick();
    EXPECT_EQ(form->TpCNV->currentText(), QStringLiteral("Renglones"));
    EXPECT_TRUE(form->ckActivo->isChecked());
    EXPECT_FALSE(form->ckDefault->isChecked()) << "the default of new clients is not copied from CONV01";
    EXPECT_EQ(form->DateEdit1->date(), ErpDateTime::fromDate(QDate(2024, 5, 15)));
    type(*form, form->Edit1, QStringLiteral("CONV09"));
    type(*form, form->Edit2, QStringLiteral("Convenio hoteles"));
    EXPECT_FALSE(form->OkBtn->isEnabled()) << "Autorizado is required";
    EXPECT_TRUE(form->astaut->isVisibleTo(form.get()));
    type(*form, form->Edit3, QStringLiteral("Gerencia"));
    type(*form, form->Edit4, QStringLiteral("Ana Pérez"));
    form->DateEdit2->setDate(ErpDateTime::fromDate(QDate(2024, 12, 31)));
    form->ckFijo->setChecked(true);

    linesPage(*form);
    EXPECT_TRUE(form->grdBtnAdd->isVisibleTo(form.get()));
    EXPECT_FALSE(form->grdBtnMod->isVisibleTo(form.get())) << "no line yet";
    EXPECT_FALSE(form->edCodigo->isEnabled());
    form->grdBtnAddClick();
    EXPECT_TRUE(form->edCodigo->isEnabled());
    EXPECT_TRUE(form->BtnInfoConv->isVisibleTo(form.get()));
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "no item yet";
    type(*form, form->edCodigo, QStringLiteral("P002"));
    EXPECT_EQ(form->lbConv->text(), QStringLiteral(" Azúcar refinada"));
    type(*form, form->edCantI, QStringLiteral("5"));
    type(*form, form->edCantF, QStringLiteral("50"));
    type(*form, form->edMonto, QStringLiteral("7,5"));
    EXPECT_EQ(form->edMonto->text(), FormatRounded2(7.5));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(lines("CONV09"), "") << "a new agreement's lines are written with it";
    EXPECT_EQ(form->CVGrid->model()->rowCount(), 1);

    // An instance line: picked by number, shown by its description.
    form->grdBtnAddClick();
    choose(*form, form->edTipoItem, ProductInstance);
    EXPECT_FALSE(form->edCodigo->isVisibleTo(form.get())) << "an instance is picked, not typed";
    form->edCodigo->setText(QStringLiteral("3"));
    EXPECT_TRUE(form->ShowItemDescription(ProductInstance));
    choose(*form, form->edTipoConv, PercentIncrement);
    type(*form, form->edMonto, QStringLiteral("2"));
    form->grdBtnOkClick();
    EXPECT_EQ(form->CVGrid->model()->rowCount(), 2);

    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_EQ(lines("CONV09"), "0:P002:5-50:0:7.5 2:3:0-0:2:2");
    EXPECT_EQ(scalar("SELECT Descrip + '|' + Autori + '|' + Respon + '|' + CONVERT(VARCHAR(23), FechaE, 121) + '|' + "
                     "CONVERT(VARCHAR(23), FechaV, 121) + '|' + CAST(EsFijo AS VARCHAR(1)) + CAST(EsBase AS VARCHAR(1)) + "
                     "CAST(TipoCnv AS VARCHAR(1)) + CAST(Activo AS VARCHAR(1)) FROM SACONV WHERE CodConv='CONV09'"),
              "Convenio hoteles|Gerencia|Ana Pérez|2024-05-15 00:00:00.000|2024-12-31 23:59:59.997|1001");

    auto shown = openForm(QStringLiteral("CONV09"), true);
    EXPECT_EQ(shown->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_FALSE(shown->pnGrid->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->Edit3->text(), QStringLiteral("Gerencia"));
    EXPECT_TRUE(shown->ckFijo->isChecked());
    EXPECT_FALSE(shown->Edit3->isEnabled());
    EXPECT_TRUE(shown->PageD->isTabEnabled(shown->PageD->indexOf(shown->pageLines))) << "the agreement has lines";
    linesPage(*shown);
    EXPECT_FALSE(shown->grdBtnAdd->isVisibleTo(shown.get()));
    EXPECT_EQ(drawnLines(*shown), (std::vector<QString>{QStringLiteral("P002|Azúcar refinada|5|50|") + FormatAmount(7.5) + "|% Descuento",
                                                        QStringLiteral("Instancia|Azúcares y endulzantes|0|0|") + FormatAmount(2)
                                                            + "|% Incremento"}));
    EXPECT_EQ(shown->edCodigo->text(), QStringLiteral("P002"));
    EXPECT_EQ(shown->lbConv->text(), QStringLiteral(" Azúcar refinada"));
}

TEST_F(AgreementsFileTest, TheLinesListEveryKindOfItemAndLeaveOutThoseWhoseItemIsGone)
{
    db.execute("INSERT INTO SAITCV (CodConv, TipoCnv, CodItem, Medida, Monto) VALUES ('CONV01', 0, 'P999', 0, 1)");
    auto form = openForm(QStringLiteral("CONV01"), true);
    linesPage(*form);
    EXPECT_EQ(drawnLines(*form),
              (std::vector<QString>{QStringLiteral("P001|Harina de trigo|10|100|") + FormatAmount(5) + "|% Descuento",
                                    QStringLiteral("S001|Flete urbano|0|0|") + FormatAmount(12.5) + "|Precio",
                                    QStringLiteral("Instancia|Harinas y cereales|0|0|") + FormatAmount(3) + "|% Incremento",
                                    QStringLiteral("Instancia|Transporte|0|0|") + FormatAmount(10) + "|% Descuento"}));
    EXPECT_EQ(form->CVGrid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Descripción"));
}

TEST_F(AgreementsFileTest, AnAgreementByTotalQuantitiesStoresRangeLinesWithoutItem)
{
    auto form = modify(QStringLiteral("CONV02"));
    EXPECT_EQ(form->TpCNV->currentIndex(), ByTotalQuantities);
    linesPage(*form);
    const QAbstractItemModel* model = form->CVGrid->model();
    ASSERT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Desde"));
    EXPECT_EQ(drawnLines(*form).front(), QStringLiteral("100|499|") + FormatAmount(5) + "|% Descuento");
    EXPECT_FALSE(form->edTipoItem->isVisibleTo(form.get()));
    EXPECT_FALSE(form->lbConv->isVisibleTo(form.get()));

    form->grdBtnAddClick();
    EXPECT_TRUE(form->edCantI->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_FALSE(form->BtnInfoConv->isVisibleTo(form.get()));
    type(*form, form->edCantI, QStringLiteral("100000"));
    type(*form, form->edCantF, QStringLiteral("200000"));
    type(*form, form->edMonto, QStringLiteral("10"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled()) << "no item is needed";
    form->grdBtnOkClick();
    EXPECT_EQ(lines("CONV02"), "4::100-499:0:5 4::500-99999:0:8 4::100000-200000:0:10");
}

TEST_F(AgreementsFileTest, TheLineChecksGuardRangeMeasureAndAmount)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->grdBtnAddClick();
    type(*form, form->edCodigo, QStringLiteral("P001"));

    // Each case starts from a fresh line of a product, the given kind and values typed in order.
    const struct {
        const char* what;
        int basis;
        int kind;
        int measure;  // chosen before the amount
        const char* from;
        const char* to;
        const char* amount;
        int measureAfter;
        const char* amountAfter;
        const char* toAfter;
        bool acceptable;
    } cases[] = {
        {"a range from 0 to 0", ByLines, ProductItem, PercentDiscount, "0", "0", "5", PercentDiscount, "5.00", "0", true},
        {"Hasta below Cantidad becomes Cantidad", ByLines, ProductItem, PercentDiscount, "20", "5", "5", PercentDiscount, "5.00",
         "20", true},
        {"a price for an instance", ByLines, ProductInstance, Price, "0", "0", "5", PercentDiscount, "5.00", "0", true},
        {"a price by total quantities", ByTotalQuantities, ProductItem, Price, "1", "9", "5", PercentDiscount, "5.00", "9", true},
        {"a price for a product", ByLines, ProductItem, Price, "0", "0", "150", Price, "150.00", "0", true},
        {"150 as a percentage", ByLines, ProductItem, PercentDiscount, "0", "0", "150", PercentDiscount, "0.00", "0", true},
        {"a negative amount", ByLines, ProductItem, PercentDiscount, "0", "0", "-3", PercentDiscount, "0.00", "0", true},
        {"a negative Cantidad", ByLines, ProductItem, PercentDiscount, "-4", "0", "1", PercentDiscount, "1.00", "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->TpCNV->setCurrentIndex(c.basis);
        form->TpCNVChange();
        form->grdBtnCancClick();
        form->grdBtnAddClick();
        if (c.basis == ByLines) {
            type(*form, form->edCodigo, QStringLiteral("P001"));
            choose(*form, form->edTipoItem, c.kind);
            if (c.kind == ProductInstance) {
                form->edCodigo->setText(QStringLiteral("2"));
                form->ShowItemDescription(ProductInstance);
            }
        }
        type(*form, form->edCantI, QString::fromLatin1(c.from));
        type(*form, form->edCantF, QString::fromLatin1(c.to));
        choose(*form, form->edTipoConv, c.measure);
        type(*form, form->edMonto, QString::fromLatin1(c.amount));
        EXPECT_EQ(form->edTipoConv->currentIndex(), c.measureAfter);
        EXPECT_EQ(ReadNumber(form->edMonto->text()), ReadNumber(QString::fromLatin1(c.amountAfter)));
        EXPECT_EQ(form->edCantF->text(), QString::fromLatin1(c.toAfter));
        EXPECT_EQ(form->grdBtnOk->isEnabled(), c.acceptable);
    }

    // A range with only one end is no range.
    form->TpCNV->setCurrentIndex(ByLines);
    form->TpCNVChange();
    form->grdBtnCancClick();
    form->grdBtnAddClick();
    type(*form, form->edCodigo, QStringLiteral("P001"));
    type(*form, form->edCantI, QStringLiteral("0"));
    form->edCantF->setText(QStringLiteral("8"));
    form->ObligChange();
    EXPECT_FALSE(form->grdBtnOk->isEnabled());
    type(*form, form->edCantI, QStringLiteral("3"));
    EXPECT_TRUE(form->grdBtnOk->isEnabled());
    type(*form, form->edCodigo, QString());
    EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "a line of an agreement by lines names its item";
}

TEST_F(AgreementsFileTest, SwitchingToAPercentageResetsAnAmountAbove100AndTypingOneRestoresThePrevious)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->grdBtnModClick();  // P001, 5 %
    choose(*form, form->edTipoConv, Price);
    type(*form, form->edMonto, QStringLiteral("150"));
    EXPECT_EQ(form->edMonto->text(), FormatAmount(150));
    choose(*form, form->edTipoConv, PercentIncrement);
    EXPECT_EQ(form->edMonto->text(), QStringLiteral("0"));
    type(*form, form->edMonto, QStringLiteral("40"));
    type(*form, form->edMonto, QStringLiteral("150"));
    EXPECT_EQ(form->edMonto->text(), FormatRounded2(40));
}

TEST_F(AgreementsFileTest, ItemCodesAreCheckedUnderTheirKind)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->grdBtnModClick();
    ASSERT_EQ(form->edCodigo->text(), QStringLiteral("P001"));
    type(*form, form->edCodigo, QStringLiteral("P999"));
    EXPECT_EQ(form->edCodigo->text(), QStringLiteral("P001")) << "an unknown product brings the previous one back";
    EXPECT_EQ(form->lbConv->text(), QStringLiteral(" Harina de trigo"));
    type(*form, form->edCodigo, QStringLiteral("S001"));
    EXPECT_EQ(form->edCodigo->text(), QStringLiteral("P001")) << "a service is no product";
    choose(*form, form->edTipoItem, ServiceItem);
    EXPECT_EQ(form->edCodigo->text(), QString()) << "P001 is no service";
    EXPECT_EQ(form->lbConv->text(), QString());
    type(*form, form->edCodigo, QStringLiteral("S002"));
    EXPECT_EQ(form->lbConv->text(), QStringLiteral(" Instalación de equipos"));
    form->grdBtnOkClick();
    EXPECT_EQ(lines("CONV01").substr(0, 17), "1:S002:10-100:0:5");
}

TEST_F(AgreementsFileTest, TheLookupButtonPicksAnInstanceAndF1InTheCodeOpensTheProductLookup)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->grdBtnAddClick();
    choose(*form, form->edTipoItem, ServiceInstance);
    bool pickerShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* picker = dynamic_cast<TfmInfoInstancia*>(QApplication::activeModalWidget())) {
            pickerShown = true;
            picker->Arbol->setCurrentItem(picker->Arbol->topLevelItem(0)->child(0));  // Transporte
            picker->OkBtnClick();
        }
    });
    form->BtnInfoConvClick();
    EXPECT_TRUE(pickerShown);
    EXPECT_EQ(form->edCodigo->text(), QStringLiteral("11"));
    EXPECT_EQ(form->lbConv->text(), QStringLiteral(" Transporte"));
    ASSERT_TRUE(form->grdBtnOk->isEnabled());
    form->grdBtnOkClick();
    EXPECT_EQ(lines("CONV01"), "0:P001:10-100:0:5 1:S001:0-0:1:12.5 2:2:0-0:2:3 3:11:0-0:0:10 3:11:0-0:0:0");

    form->grdBtnAddClick();
    bool lookupShown = false;
    QTimer::singleShot(0, [&] {
        if (auto* lookup = dynamic_cast<TfmInfoProductos*>(QApplication::activeModalWidget())) {
            lookupShown = true;
            lookup->reject();
        }
    });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(form->edCodigo, &f1);
    EXPECT_TRUE(lookupShown);
    EXPECT_EQ(form->edCodigo->text(), QString()) << "nothing was picked";
}

TEST_F(AgreementsFileTest, ModifyingAnInstanceLineKeepsItsInstance)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->CVGrid->setCurrentIndex(form->CVGrid->model()->index(2, 0));
    ASSERT_EQ(form->edTipoItem->currentIndex(), ProductInstance);
    EXPECT_EQ(form->lbConv->text(), QStringLiteral(" Harinas y cereales"));
    form->grdBtnModClick();
    type(*form, form->edMonto, QStringLiteral("4"));
    form->grdBtnOkClick();
    EXPECT_EQ(lines("CONV01"), "0:P001:10-100:0:5 1:S001:0-0:1:12.5 2:2:0-0:2:4 3:11:0-0:0:10");
}

TEST_F(AgreementsFileTest, ChangingTheBasisChangesOnlyTheLayoutUntilALineIsSavedAgain)
{
    auto form = modify(QStringLiteral("CONV01"));
    form->TpCNV->setCurrentIndex(ByMonthlySales);
    form->TpCNVChange();
    linesPage(*form);
    EXPECT_EQ(form->CVGrid->model()->columnCount(), 4);
    EXPECT_FALSE(form->edCodigo->isVisibleTo(form.get()));
    form->grdBtnModClick();  // the product line
    form->grdBtnOkClick();
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT TipoCnv FROM SACONV WHERE CodConv='CONV01'"), "2");
    EXPECT_EQ(lines("CONV01"), "4::10-100:0:5 1:S001:0-0:1:12.5 2:2:0-0:2:3 3:11:0-0:0:10");
}

TEST_F(AgreementsFileTest, DeletingALineOrTheAgreementRemovesItsLines)
{
    auto form = modify(QStringLiteral("CONV01"));
    linesPage(*form);
    form->CVGrid->setCurrentIndex(form->CVGrid->model()->index(1, 0));
    form->grdBtnDelClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV01' AND CodItem='S001'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV01'"), "3");
    EXPECT_EQ(form->CVGrid->model()->rowCount(), 3);
    form->OutBtnClick();

    form->DeleteAllowed = true;
    form->DeleteParameter = 0;
    form->DelBtnClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACONV WHERE CodConv='CONV01'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV01'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV02'"), "2") << "the other agreement's lines stay";
}

TEST_F(AgreementsFileTest, AbandoningANewAgreementLeavesNoLineOfIt)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("CONV10"));
    linesPage(*form);
    form->grdBtnAddClick();
    type(*form, form->edCodigo, QStringLiteral("P001"));
    form->grdBtnOkClick();
    EXPECT_EQ(form->CVGrid->model()->rowCount(), 1) << "shown, held until the agreement is saved";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV10'"), "0");
    form->OutBtnClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAITCV WHERE CodConv='CONV10'"), "0");
}

TEST_F(AgreementsFileTest, OnlyOneAgreementIsTheDefaultOfNewClients)
{
    auto other = modify(QStringLiteral("CONV02"));
    EXPECT_FALSE(other->ckDefault->isEnabled()) << "CONV01 is the default";
    other->OutBtnClick();
    auto holder = modify(QStringLiteral("CONV01"));
    EXPECT_TRUE(holder->ckDefault->isEnabled());
    holder->ckDefault->setChecked(false);
    holder->OkBtnClick();
    EXPECT_TRUE(holder->DefaultChangeAllowed);
    auto after = modify(QStringLiteral("CONV02"));
    EXPECT_TRUE(after->ckDefault->isEnabled()) << "no agreement is the default now";
}

TEST_F(AgreementsFileTest, TheAgreementLookupsInformationOpensTheFileViewOnly)
{
    RegisterMasterFileForms();
    QString shownCode;
    QString title;
    bool viewOnly = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TfmConvenios*>(QApplication::activeModalWidget())) {
            shownCode = form->Edit1->text();
            title = form->Titlebar1->caption()->text();
            viewOnly = form->ViewOnly;
            form->reject();
        }
    });
    poll.start(20);
    TfmInfoConvenios lookup(0, QStringLiteral("CONV02"));
    lookup.FormCreate();
    lookup.show();
    lookup.BtnInfoClick();
    EXPECT_EQ(shownCode, QStringLiteral("CONV02"));
    EXPECT_EQ(title, QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_TRUE(viewOnly);
    setMasterFileOpener(MasterFile::Agreements, {});
}

TEST_F(AgreementsFileTest, WhileBrowsingTheLinesPageFollowsEachAgreementsLines)
{
    db.execute("INSERT INTO SACONV (CodConv, Descrip, Autori, TipoCnv) VALUES ('CONV03', 'Sin renglones', 'Gerencia', 0)");
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("CONV01"));
    const auto enabled = [&] { return form->PageD->isTabEnabled(form->PageD->indexOf(form->pageLines)); };
    EXPECT_TRUE(enabled()) << "CONV01 has lines";
    form->DBGrid->selectRow(2);
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("CONV03"));
    EXPECT_FALSE(enabled()) << "CONV03 has none";
    form->DBGrid->selectRow(1);
    EXPECT_TRUE(enabled());
}

}  // namespace
