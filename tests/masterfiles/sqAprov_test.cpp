/*
 * Exercises the supplier master-file form TfmProveedores against the fixture's seeded database, in
 * which opening without a code lands on PR001 and PR002 is the only other supplier. Each test
 * drives the form's widgets and button handlers directly, then checks widget state, the dialog
 * texts recorded in messages->shown, and the rows written to SAPROV, DBTHIRD, SAEPRV and SAIPRV
 * through scalar queries. Several tests open a second form on the same data to confirm what the
 * first one saved or deleted.
 */
#include "masterfiles/sqAprov.h"

#include "context/numberformat.h"
#include "lookups/masterfileopener.h"
#include "lookups/titlebar.h"
#include "masterfiles/masterfileforms.h"
#include "ui/dateedit.h"
#include "support/qstringprinting.h"
#include "thirdpartyformtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Adds a typed opener and a reader for the products grid to the shared third-party form fixture.
class SuppliersFileTest : public test::ThirdPartyFormTest {
protected:
    // An empty code opens the form on the first supplier, and viewOnly opens it read-only; both
    // are passed straight through.
    std::unique_ptr<TfmProveedores> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmProveedores>(code, viewOnly);
    }

    // The products grid's rows as "code|description|document|date|quantity|cost".
    static std::vector<QString> purchases(TfmProveedores& form)
    {
        // Reads each cell's display text in the model's own row and column order, so an empty grid
        // gives an empty vector, which the tests use to mean nothing bought.
        std::vector<QString> rows;
        const QAbstractItemModel* model = form.GrdP->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows.push_back(cells.join(u'|'));
        }
        return rows;
    }
};

TEST_F(SuppliersFileTest, ANewSupplierIsSavedRegisteredAndShownBack)
{
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("PR001"));
    EXPECT_EQ(purchases(*form).size(), 2u);
    // NewBtnClick empties the products grid and sets the defaults checked next before anything is
    // typed.
    form->NewBtnClick();
    EXPECT_TRUE(purchases(*form).empty()) << "a new supplier has bought nothing";
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("Nacional"));
    EXPECT_EQ(form->ComboBox2->currentText(), QStringLiteral("Contribuyente"));
    EXPECT_TRUE(form->ckActivo->isChecked());
    EXPECT_FALSE(form->ckISLR->isChecked());
    type(*form, form->Edit1, QStringLiteral("PR900"));
    type(*form, form->Edit2, QStringLiteral("Distribuidora Oriente"));

    // Entering an empty fiscal-id box proposes the supplier code, which is then overwritten to
    // provoke the duplicate check.
    form->edEnter(form->Edit3);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("PR900")) << "the code is proposed";
    // Leaving the box with another supplier's identifier raises exactly one message and clears the
    // box.
    form->Edit3->setText(QStringLiteral("J-29876543-2"));  // PR002's
    form->edExit(form->Edit3);
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Identificador ya está asignado")});
    EXPECT_EQ(form->Edit3->text(), QString());

    // No second message is raised: a client's identifier does not clash with suppliers.
    type(*form, form->Edit3, QStringLiteral("J-31234567-8"));  // a client's: suppliers are another kind
    EXPECT_EQ(messages->shown.size(), 1u);
    // Index 2 of ComboBox2 is the one later shown back as "Autoretenedor".
    form->ComboBox2->setCurrentIndex(2);
    form->ckISLR->setChecked(true);
    type(*form, form->Edit12, QStringLiteral("45"));
    type(*form, form->Edit10, QStringLiteral("ventas@oriente.test"));
    EXPECT_TRUE(form->BtnMail->isEnabled());
    choose(*form, form->geography[0], 1);
    choose(*form, form->geography[1], 2);
    form->DateEdit1->setDate(ErpDateTime::fromDate(QDate(2020, 2, 3)));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();

    // The expected string packs the codes without separators: "0211" is TipoPrv 0, EsReten 2,
    // RetenISLR 1, Activo 1, and "12" is Pais 1 and Estado 2 glued to the date 2020-02-03.
    EXPECT_EQ(scalar("SELECT Descrip + '|' + ID3 + '|' + CAST(TipoPrv AS VARCHAR(2)) + CAST(EsReten AS VARCHAR(2)) "
                     "+ CAST(RetenISLR AS VARCHAR(2)) + CAST(Activo AS VARCHAR(2)) + '|' + CAST(DiasCred AS VARCHAR(5)) + '|' "
                     "+ Email + '|' + CAST(Pais AS VARCHAR(3)) + CAST(Estado AS VARCHAR(3)) + CONVERT(VARCHAR(10), FechaE, 120) "
                     "FROM SAPROV WHERE CodProv='PR900'"),
              "Distribuidora Oriente|J-31234567-8|0211|45|ventas@oriente.test|122020-02-03");
    // DBTHIRD keeps the identifier with its dashes stripped, J-31234567-8 becoming J312345678, and
    // the typed form in ID3Org.
    EXPECT_EQ(scalar("SELECT Id_Alte + '|' + ID3Org FROM DBTHIRD WHERE TipoID3=1 AND ID3='J312345678'"), "PR900|J-31234567-8");

    // In view-only mode the title changes, the products panel is hidden and the fields are
    // disabled.
    auto shown = openForm(QStringLiteral("PR900"), true);
    EXPECT_EQ(shown->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_FALSE(shown->pnGrid->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->Edit2->text(), QStringLiteral("Distribuidora Oriente"));
    EXPECT_EQ(shown->Edit3->text(), QStringLiteral("J-31234567-8"));
    EXPECT_EQ(shown->ComboBox2->currentText(), QStringLiteral("Autoretenedor"));
    EXPECT_TRUE(shown->ckISLR->isChecked());
    EXPECT_EQ(shown->Edit12->text(), QStringLiteral("45"));
    EXPECT_EQ(shown->geography[1]->key(), 2);
    EXPECT_FALSE(shown->Edit2->isEnabled()) << "nothing is edited in view-only mode";
    EXPECT_TRUE(purchases(*shown).empty());
}

TEST_F(SuppliersFileTest, EverySupplierNeedsAFiscalIdButOnlyANationalOneShowsTheMark)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("PR901"));
    type(*form, form->Edit2, QStringLiteral("Importadora Global"));
    // Only a national supplier (index 0) shows the required mark, but OK stays disabled while the
    // fiscal id is empty for either type.
    const struct {
        int supplierType;
        const char* fiscalId;
        bool mark;
        bool saveable;
    } cases[] = {
        {0, "", true, false},
        {1, "", false, false},  // a foreign supplier: no mark, still required
        {1, "EIN-12-3456789", false, true},
        {0, "J-40000000-1", true, true},
    };
    // One form is reused, and each case sets both the type and the text, so nothing carries over
    // from the previous case.
    for (const auto& c : cases) {
        form->ComboBox1->setCurrentIndex(c.supplierType);
        form->Edit3->setText(QString::fromLatin1(c.fiscalId));
        EXPECT_EQ(form->astId3->isVisibleTo(form.get()), c.mark) << c.supplierType << " " << c.fiscalId;
        EXPECT_EQ(form->OkBtn->isEnabled(), c.saveable) << c.supplierType << " " << c.fiscalId;
    }
}

TEST_F(SuppliersFileTest, DaysAndDatesTheBoxesDoNotTakeGoBackAndLongTextsAreSavedWhole)
{
    // A long remark checks that saving after edits rewrites Observa whole.
    db.execute("UPDATE SAPROV SET Observa='Entregar solo de lunes a viernes, de 7 a 11 a. m., por atras' WHERE CodProv='PR001'");
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("PR001"));  // 30 days of credit, since 01/03/2015
    form->ModBtnClick();
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {form->Edit12, "123456", "30"},  // "Días de crédito" has four digits
        {form->Edit12, "12,5", "30"},
        {form->Edit12, "60", "60"},
        {form->DateEdit1, "31/02/2024", "01/03/2015"},
    };
    // A rejected entry leaves the box's previous text: six digits exceed four, a comma is no whole
    // number, and 31/02 is no date.
    for (const auto& c : cases) {
        type(*form, c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    form->OkBtnClick();
    // Only the accepted 60 reaches the table, and the date and remark stay as they were.
    EXPECT_EQ(scalar("SELECT CAST(DiasCred AS VARCHAR(5)) + '|' + CONVERT(VARCHAR(10), FechaE, 120) + '|' + Observa "
                     "FROM SAPROV WHERE CodProv='PR001'"),
              "60|2015-03-01|Entregar solo de lunes a viernes, de 7 a 11 a. m., por atras");
}

TEST_F(SuppliersFileTest, ShowsBalancesLastMovementsStatisticsAndProductsBought)
{
    // FechaUC is set to 1899-12-30, the zero date, so PR002's last-purchase label must stay empty
    // while its number and amount still show.
    db.execute("UPDATE SAPROV SET NumeroUC='C-7', MontoUC=12.5, FechaUC='1899-12-30' WHERE CodProv='PR002'");
    const struct {
        const char* code;
        QString saldo;
        QString lastPurchase;
        QString lastPayment;
        std::vector<QString> products;
    } cases[] = {
        {"PR001", QStringLiteral("0.00 "), QStringLiteral("2024/03/01 75 "), QStringLiteral("2024/03/20 56 "),
         {QStringLiteral("P001|Harina de trigo|C-5001|01/03/2024|200|") + FormatAmount(1.8),
          QStringLiteral("P005|Harina de maíz|C-5003|01/03/2024|160|") + FormatAmount(1.1)}},
        // A zero date is no date; a missing one neither.
        {"PR002", FormatAmount(1500) + QLatin1Char(' '), QString(), QString(),
         {QStringLiteral("P004|Ron añejo|C-5002|15/02/2024|10|") + FormatAmount(9)}},
    };
    // SCOPED_TRACE tags any failure with the supplier code being checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto form = openForm(QString::fromLatin1(c.code), true);
        // Label texts carry a trailing space after the formatted value.
        EXPECT_EQ(form->lbSaldo->text(), c.saldo);
        EXPECT_EQ(form->lbfecvta->text(), c.lastPurchase);
        EXPECT_EQ(form->lbfecpag->text(), c.lastPayment);
        EXPECT_EQ(purchases(*form), c.products);
    }
    auto form = openForm(QStringLiteral("PR002"), true);
    EXPECT_EQ(form->lbnumfac->text(), QStringLiteral("C-7"));
    EXPECT_EQ(form->lbmtovta->text(), FormatAmount(12.5) + QLatin1Char(' '));

    auto first = openForm(QStringLiteral("PR001"), true);
    EXPECT_EQ(first->lbnumpag->text(), QStringLiteral("PG-0102"));
    EXPECT_EQ(first->lbMaxcred->text(), FormatAmount(720) + QLatin1Char(' '));
    EXPECT_EQ(first->lbDiasP->text(), QStringLiteral("19 "));
    EXPECT_TRUE(first->PageD->isTabVisible(first->PageD->indexOf(first->pageStatistics)));
    // The statistics grid holds two month rows, then TOTAL at row 2 and PROMEDIO, so cell (2,4) is
    // the summed purchases, 1080.
    ASSERT_EQ(first->ESGrid->model()->rowCount(), 4) << "two months, TOTAL and PROMEDIO";
    EXPECT_EQ(first->ESGrid->model()->index(2, 4).data().toString(), FormatAmount(1080)) << "total purchases";
}

TEST_F(SuppliersFileTest, ASupplierThatOwesOrIsOwedIsNotDeleted)
{
    allowDeleting(25);
    const struct {
        double saldo;
        double advances;
        QString message;
    } cases[] = {
        {1500, 0, QStringLiteral("Proveedor presenta: \r\rSaldo pendiente: ") + FormatAmount(1500) + QStringLiteral("\r\rNo se puede eliminar.")},
        {0, 75.5, QStringLiteral("Proveedor presenta: \r\rPagos adelantados: ") + FormatAmount(75.5) + QStringLiteral("\r\rNo se puede eliminar.")},
        {20, 30, QStringLiteral("Proveedor presenta: \r\rSaldo pendiente: ") + FormatAmount(20) + QStringLiteral("\rPagos adelantados: ")
                     + FormatAmount(30) + QStringLiteral("\r\rNo se puede eliminar.")},
    };
    // Each case rewrites PR002's balance and advances before opening a fresh form, so the message
    // lists only the non-zero amounts, joined by a single \r when both appear.
    for (const auto& c : cases) {
        db.execute(QStringLiteral("UPDATE SAPROV SET Saldo=%1, PagosA=%2 WHERE CodProv='PR002'").arg(c.saldo).arg(c.advances).toStdString());
        auto form = openForm();
        form->edBuscar->setText(QStringLiteral("PR002"));
        // Searching moves the form off the first supplier onto PR002, which is then asked to be
        // deleted.
        form->BtnFindClick();
        ASSERT_EQ(form->Edit1->text(), QStringLiteral("PR002"));
        form->DelBtnClick();
        EXPECT_EQ(messages->shown, std::vector<QString>{c.message});
        // The supplier row remains after every refusal.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAPROV WHERE CodProv='PR002'"), "1");
    }
}

TEST_F(SuppliersFileTest, DeletingASupplierRemovesItsStatisticsPictureAndFiscalId)
{
    allowDeleting(25);
    // A picture row is added so the deletion can be seen to remove SAIPRV rows as well.
    db.execute("INSERT INTO SAIPRV (CodProv, Imagen) VALUES ('PR001', 0x424D)");
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("PR001"));
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro")});
    for (const char* table : {"SAPROV", "SAEPRV", "SAIPRV"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodProv='PR001'"), "0") << table;
    // PR001's stripped identifier leaves DBTHIRD while PR002's single row stays.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=1 AND ID3='J301234567'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=1"), "1") << "the other supplier's identifier stays";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEPRV"), "0");
    // After the deletion the form shows the next remaining supplier.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("PR002"));
}

TEST_F(SuppliersFileTest, TheListShowsAndSearchesTheFiscalIdInCodeOrder)
{
    auto form = openForm();
    const QAbstractItemModel* list = form->DBGrid->model();
    ASSERT_EQ(list->columnCount(), 4);
    EXPECT_EQ(list->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Id. fiscal"));
    // Row 1 is PR002, so the list is in code order with the fiscal id in the fourth column.
    EXPECT_EQ(list->index(1, 3).data().toString(), QStringLiteral("J-29876543-2"));
    ASSERT_EQ(form->TabSort->count(), 4);
    EXPECT_EQ(form->TabSort->tabText(3), QStringLiteral(" Id. fiscal "));

    // On the fiscal-id tab the search matches ID3 by prefix, so "J-2" finds PR002 alone.
    form->TabSort->setCurrentIndex(3);
    form->edBuscar->setText(QStringLiteral("J-2"));
    form->BtnFindClick();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("PR002"));
    EXPECT_EQ(form->TabSort->currentIndex(), 3) << "the chosen tab stays chosen while its search goes on";
    EXPECT_EQ(form->SearchField, QStringLiteral("ID3"));
    // Switching to tab 1 changes the search back to names, where "Mol" finds PR001.
    form->TabSort->setCurrentIndex(1);
    form->edBuscar->setText(QStringLiteral("Mol"));
    form->BtnFindClick();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("PR001"));
}

TEST_F(SuppliersFileTest, TheSupplierLookupsInformationOpensTheFileViewOnly)
{
    // The forms are registered so OpenMasterFile can resolve the supplier form.
    RegisterMasterFileForms();
    QString shownCode;
    bool viewOnly = false;
    QTimer poll;
    // OpenMasterFile does not return while the form is open, so a timer polls every 20 ms for the
    // active modal supplier form, records its code and mode, and rejects it to let the call
    // return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TfmProveedores*>(QApplication::activeModalWidget())) {
            shownCode = form->Edit1->text();
            viewOnly = form->ViewOnly;
            form->reject();
        }
    });
    poll.start(20);
    OpenMasterFile(MasterFile::Suppliers, QStringLiteral("PR002"));
    EXPECT_EQ(shownCode, QStringLiteral("PR002"));
    EXPECT_TRUE(viewOnly);
}

}  // namespace
