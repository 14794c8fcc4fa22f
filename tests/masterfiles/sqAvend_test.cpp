#include "masterfiles/sqAvend.h"

#include "context/numberformat.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "lookups/masterfileopener.h"
#include "lookups/titlebar.h"
#include "masterfiles/masterfileforms.h"
#include "support/qstringprinting.h"
#include "thirdpartyformtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class VendorsFileTest : public test::ThirdPartyFormTest {
protected:
    std::unique_ptr<TfmVendedores> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmVendedores>(code, viewOnly);
    }
    std::unique_ptr<TfmVendedores> modify(const QString& code) { return ThirdPartyFormTest::modify<TfmVendedores>(code); }

    // "TipoRgo/NroUnico:Desde-Hasta=Monto" of each of the vendor's commission rows, in key order.
    static std::string commissionRows(const char* code)
    {
        Query rows(fmDataM().SrvConnection);
        OpenQuery(rows, QStringLiteral("SELECT TipoRgo, NroUnico, Desde, Hasta, Monto FROM SACVEN WHERE CodVend='%1' "
                                       "ORDER BY TipoRgo, NroUnico").arg(QString::fromLatin1(code)));
        std::string text;
        for (; !rows.eof(); rows.next())
            text += (text.empty() ? "" : " ")
                    + QString::asprintf("%d/%d:%.2f-%.2f=%.2f", rows.field(QStringLiteral("TipoRgo")).asInteger(),
                                        rows.field(QStringLiteral("NroUnico")).asInteger(), rows.field(QStringLiteral("Desde")).asFloat(),
                                        rows.field(QStringLiteral("Hasta")).asFloat(), rows.field(QStringLiteral("Monto")).asFloat())
                          .toStdString();
        return text;
    }
};

TEST_F(VendorsFileTest, ANewVendorIsSavedWithItsWholeSchemeAndShownBackViewOnly)
{
    auto form = openForm();
    ASSERT_TRUE(form->ckComiPV->isChecked()) << "vendor 01 is on screen first";
    form->NewBtnClick();
    EXPECT_FALSE(form->ckComiPV->isChecked()) << "a new vendor starts without the scheme shown before";
    type(*form, form->Edit1, QStringLiteral("05"));
    type(*form, form->Edit2, QStringLiteral("Ventas Directas, C.A."));
    form->edEnter(form->Edit3);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("05")) << "the code is proposed";
    form->Edit3->setText(QStringLiteral("V-10111222"));  // vendor 01's
    form->edExit(form->Edit3);
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Identificador ya está asignado")});
    type(*form, form->Edit3, QStringLiteral("J-40111222-3"));
    type(*form, form->Edit4, QStringLiteral("oriente"));
    type(*form, form->Edit8, QStringLiteral("ventas@directas.test"));
    EXPECT_TRUE(form->BtnMail->isEnabled());
    form->ckComiPV->setChecked(true);
    type(*form, form->edCVP[1], QStringLiteral("2,5"));
    type(*form, form->edccs[3], QStringLiteral("1"));
    form->toleranceTable.check->setChecked(true);
    form->ckComiDismi->setChecked(true);
    type(*form, form->toleranceTable.to[0], QStringLiteral("15"));
    type(*form, form->toleranceTable.percent[0], QStringLiteral("3"));
    type(*form, form->toleranceTable.to[1], QStringLiteral("30"));
    type(*form, form->toleranceTable.percent[1], QStringLiteral("1.5"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();

    EXPECT_EQ(scalar("SELECT Descrip + '|' + ID3 + '|' + Clase + '|' + Email + '|' + CAST(Activo AS VARCHAR(2)) + '|' "
                     "+ CAST(EsComiPV AS VARCHAR(2)) + CAST(EsComiTV AS VARCHAR(2)) + CAST(EsComiTC AS VARCHAR(2)) "
                     "+ CAST(EsComiTU AS VARCHAR(2)) + CAST(EsComiDT AS VARCHAR(2)) + CAST(EsComiTM AS VARCHAR(2)) "
                     "FROM SAVEND WHERE CodVend='05'"),
              "Ventas Directas, C.A.|J-40111222-3|ORIENTE|ventas@directas.test|1|100010");
    EXPECT_EQ(scalar("SELECT Id_Alte FROM DBTHIRD WHERE TipoID3=3 AND ID3='J401112223'"), "05");
    // Sixteen price-level rows (empty ones 0) and five rows of each of the four range tables;
    // each range row starts one above the row before it.
    EXPECT_EQ(commissionRows("05"),
              "0/0:0.00-0.00=0.00 0/1:0.00-0.00=2.50 0/2:0.00-0.00=0.00 0/3:0.00-0.00=0.00 "
              "1/0:0.00-0.00=0.00 1/1:0.00-0.00=0.00 1/2:0.00-0.00=0.00 1/3:0.00-0.00=0.00 "
              "2/0:0.00-0.00=0.00 2/1:0.00-0.00=0.00 2/2:0.00-0.00=0.00 2/3:0.00-0.00=0.00 "
              "3/0:0.00-0.00=0.00 3/1:0.00-0.00=0.00 3/2:0.00-0.00=0.00 3/3:0.00-0.00=1.00 "
              "4/1:0.00-0.00=0.00 4/2:1.00-0.00=0.00 4/3:1.00-0.00=0.00 4/4:1.00-0.00=0.00 4/5:1.00-0.00=0.00 "
              "5/1:0.00-0.00=0.00 5/2:1.00-0.00=0.00 5/3:1.00-0.00=0.00 5/4:1.00-0.00=0.00 5/5:1.00-0.00=0.00 "
              "6/1:0.00-0.00=0.00 6/2:1.00-0.00=0.00 6/3:1.00-0.00=0.00 6/4:1.00-0.00=0.00 6/5:1.00-0.00=0.00 "
              "7/1:0.00-15.00=3.00 7/2:16.00-30.00=1.50 7/3:31.00-0.00=0.00 7/4:1.00-0.00=0.00 7/5:1.00-0.00=0.00");

    auto shown = openForm(QStringLiteral("05"), true);
    EXPECT_EQ(shown->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_FALSE(shown->pnGrid->isVisible());
    EXPECT_EQ(shown->Edit2->text(), QStringLiteral("Ventas Directas, C.A."));
    EXPECT_EQ(shown->Edit4->text(), QStringLiteral("ORIENTE"));
    EXPECT_TRUE(shown->ckComiPV->isChecked());
    EXPECT_EQ(shown->edCVP[1]->text(), FormatRounded2(2.5));
    EXPECT_EQ(shown->edccs[3]->text(), FormatRounded2(1));
    EXPECT_FALSE(shown->edCVP[1]->isEnabled()) << "nothing is edited in view-only mode";
    EXPECT_TRUE(shown->ckComiDismi->isChecked());
    EXPECT_EQ(shown->toleranceTable.from[1]->text(), QStringLiteral("16"));
    EXPECT_EQ(shown->toleranceTable.to[1]->text(), QStringLiteral("30"));
    EXPECT_EQ(shown->toleranceTable.percent[1]->text(), FormatRounded2(1.5));
    EXPECT_FALSE(shown->NewBtn->isEnabled());
    shown->OkBtnClick();
    EXPECT_FALSE(shown->isVisible()) << "in view-only mode the button closes the form";
}

TEST_F(VendorsFileTest, RangeLimitsClimbAndPercentagesStayWithinZeroAndHundred)
{
    auto form = modify(QStringLiteral("01"));  // sales rows 1: 0 to 10000, 1 %; 2: 10001 to 50000, 2 %
    ASSERT_EQ(form->salesTable.to[0]->text(), FormatAmount(10000));
    ASSERT_EQ(form->salesTable.from[1]->text(), FormatAmount(10001));
    CommissionRanges& sales = form->salesTable;
    CommissionRanges& profit = form->profitTable;
    CommissionRanges& tolerance = form->toleranceTable;
    const struct {
        QLineEdit* edit;
        const char* typed;
        QString shown;
        QLabel* nextFrom;  // the next row's "Desde", when there is one
        QString nextShown;
    } cases[] = {
        {sales.to[1], "5000", FormatAmount(10001), sales.from[2], FormatAmount(10002)},  // below the first row's
        {sales.to[0], "-5", FormatAmount(10000), sales.from[1], FormatAmount(10001)},    // negative: as entered
        {sales.to[0], "123456789012345", FormatAmount(1234567890123.45), sales.from[1], FormatAmount(1234567890124.45)},
        {profit.to[0], "0", FormatRounded2(1), profit.from[1], FormatAmount(2)},  // nothing below the first row's 0
        {profit.to[1], "150", FormatRounded2(2), profit.from[2], FormatAmount(3)},
        {profit.to[2], "40", FormatRounded2(40), profit.from[3], FormatAmount(41)},
        {tolerance.to[0], "30", QStringLiteral("30"), tolerance.from[1], QStringLiteral("31")},
        {tolerance.to[1], "30", QStringLiteral("31"), tolerance.from[2], QStringLiteral("32")},  // equal is not above
        {sales.percent[0], "150", FormatRounded2(1), nullptr, {}},  // as entered
        {sales.percent[0], "-2", FormatRounded2(1), nullptr, {}},
        {sales.percent[0], "12.5", FormatRounded2(12.5), nullptr, {}},
        {sales.percent[0], "123456", FormatRounded2(12.5), nullptr, {}},  // 1234,56: as entered
        {form->edccp[2], "100", FormatRounded2(100), nullptr, {}},
    };
    for (const auto& c : cases) {
        type(*form, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), c.shown) << c.typed;
        if (c.nextFrom != nullptr) {
            EXPECT_EQ(c.nextFrom->text(), c.nextShown) << c.typed;
        }
    }
}

TEST_F(VendorsFileTest, SavingAgainRewritesTheRowsInPlace)
{
    auto form = modify(QStringLiteral("01"));
    form->salesTable.check->setChecked(true);
    type(*form, form->salesTable.to[2], QStringLiteral("90000"));
    type(*form, form->salesTable.percent[2], QStringLiteral("3"));
    type(*form, form->edCVP[0], QString());
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACVEN WHERE CodVend='01'"), "36");
    EXPECT_EQ(scalar("SELECT CAST(CAST(Monto AS DECIMAL(9,2)) AS VARCHAR(12)) FROM SACVEN WHERE CodVend='01' AND TipoRgo=0 AND NroUnico=0"),
              "0.00")
        << "an empty percentage is 0";
    EXPECT_EQ(scalar("SELECT CAST(CAST(Monto AS DECIMAL(9,2)) AS VARCHAR(12)) FROM SACVEN WHERE CodVend='01' AND TipoRgo=0 AND NroUnico=1"),
              "3.00");
    EXPECT_EQ(commissionRows("01").substr(commissionRows("01").find("5/1")),
              "5/1:0.00-10000.00=1.00 5/2:10001.00-50000.00=2.00 5/3:50001.00-90000.00=3.00 5/4:90001.00-0.00=0.00 "
              "5/5:1.00-0.00=0.00 6/1:0.00-0.00=0.00 6/2:1.00-0.00=0.00 6/3:1.00-0.00=0.00 6/4:1.00-0.00=0.00 "
              "6/5:1.00-0.00=0.00 7/1:0.00-0.00=0.00 7/2:1.00-0.00=0.00 7/3:1.00-0.00=0.00 7/4:1.00-0.00=0.00 "
              "7/5:1.00-0.00=0.00");
    // The tolerance choice is kept as stored while its scheme is off.
    EXPECT_EQ(scalar("SELECT CAST(EsComiTV AS VARCHAR(2)) + CAST(EsComiPV AS VARCHAR(2)) + CAST(EsComiTM AS VARCHAR(2)) "
                     "FROM SAVEND WHERE CodVend='01'"),
              "110");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACVEN WHERE CodVend<>'01'"), "0") << "only the vendor's own rows";
}

// The commissions are written only when this user changed them, and then only when nobody changed
// them since they were shown: a save never undoes another user's change that this user did not
// touch.
TEST_F(VendorsFileTest, CommissionsAreWrittenOnlyWhenChangedAndNotChangedMeanwhile)
{
    const struct {
        const char* name;
        const char* typed;  // the sales percentage of price level 1; empty: left as shown
        bool meanwhile;     // another user raises it by 5 before the save
        std::vector<QString> messages;
        const char* storedPercent;
        const char* storedTelephone;
    } cases[] = {
        {"changed", "4", false, {}, "4.00", "555"},
        {"untouched, changed by another user", "", true, {}, "9.00", "555"},
        {"changed by both", "4", true, {QStringLiteral("El registro fue modificado por otro usuario")}, "14.00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE SAVEND SET Telef='' WHERE CodVend='01'");
        auto form = modify(QStringLiteral("01"));
        messages->shown.clear();
        type(*form, form->Edit7, QStringLiteral("555"));
        if (*c.typed != '\0')
            type(*form, form->edCVP[1], QString::fromLatin1(c.typed));
        if (c.meanwhile)
            db.execute("UPDATE SACVEN SET Monto=Monto+5 WHERE CodVend='01' AND TipoRgo=0 AND NroUnico=1");
        form->OkBtnClick();
        // A conflict's question opens with the stored message and goes on to the fields.
        std::vector<QString> opening;
        for (const QString& shown : messages->shown)
            opening.push_back(shown.section(u'\r', 0, 0));
        EXPECT_EQ(opening, c.messages);
        EXPECT_EQ(scalar("SELECT CAST(CAST(Monto AS DECIMAL(9,2)) AS VARCHAR(12)) FROM SACVEN WHERE CodVend='01' AND TipoRgo=0 "
                         "AND NroUnico=1"),
                  c.storedPercent);
        EXPECT_EQ(scalar("SELECT Telef FROM SAVEND WHERE CodVend='01'"), c.storedTelephone);
    }
}

TEST_F(VendorsFileTest, TheToleranceSchemeIsEditableExactlyWhileTicked)
{
    auto form = modify(QStringLiteral("01"));
    CommissionRanges& tolerance = form->toleranceTable;
    std::vector<QWidget*> scheme(tolerance.to.begin(), tolerance.to.end());
    scheme.insert(scheme.end(), tolerance.percent.begin(), tolerance.percent.end());
    scheme.insert(scheme.end(), {form->ckComiPorct, form->ckComiDismi});
    const auto enabledCount = [&] { return std::count_if(scheme.begin(), scheme.end(), [](QWidget* w) { return w->isEnabled(); }); };

    ASSERT_FALSE(tolerance.check->isChecked());
    EXPECT_EQ(enabledCount(), 0);
    EXPECT_TRUE(form->edCVP[0]->isEnabled()) << "vendor 01 is paid by price level";
    tolerance.check->setChecked(true);
    EXPECT_EQ(enabledCount(), 12);
    type(*form, tolerance.to[0], QStringLiteral("10"));
    type(*form, tolerance.percent[0], QStringLiteral("2"));
    tolerance.check->setChecked(false);
    EXPECT_EQ(enabledCount(), 0);
    EXPECT_EQ(tolerance.to[0]->text(), QStringLiteral("10")) << "unticking keeps what was typed";
    EXPECT_EQ(tolerance.percent[0]->text(), FormatRounded2(2));
    EXPECT_TRUE(form->edCVP[0]->isEnabled()) << "the other schemes stay as they are";

    tolerance.check->setChecked(true);
    form->OkBtnClick();
    EXPECT_EQ(enabledCount(), 0) << "nothing is editable once saved";
    EXPECT_TRUE(tolerance.check->isChecked());
}

TEST_F(VendorsFileTest, TheDigitPastAHastaIsRefused)
{
    auto form = modify(QStringLiteral("01"));
    form->salesTable.check->setChecked(true);
    QLineEdit* upTo = form->salesTable.to[2];
    form->edEnter(upTo);
    QTest::keyClicks(upTo, QStringLiteral("1234567890123456"));
    EXPECT_EQ(upTo->text(), QStringLiteral("123456789012345"));
    form->edExit(upTo);
    EXPECT_EQ(upTo->text(), FormatAmount(1234567890123.45));
}

TEST_F(VendorsFileTest, AReadOnlyCommissionBoxStaysDisabledWhenItsSchemeIsTicked)
{
    std::string fields;
    for (int field = 1; field <= 50; ++field)
        fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAVEND', " + std::to_string(field) + ", 'x', 0)\n";
    db.execute(fields);
    // VEND01 may not change the first "Hasta" of the sales table.
    db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAVEND', 31, 1, 0, 'x')");
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto form = modify(QStringLiteral("01"));
    CommissionRanges& sales = form->salesTable;
    for (const bool ticked : {true, false, true}) {
        sales.check->setChecked(ticked);
        EXPECT_FALSE(sales.to[0]->isEnabled()) << ticked;
        EXPECT_EQ(sales.to[1]->isEnabled(), ticked);
        EXPECT_EQ(sales.percent[0]->isEnabled(), ticked);
    }
}

TEST_F(VendorsFileTest, DeletingAVendorRemovesItsPictureStatisticsCommissionsAndFiscalId)
{
    allowDeleting(20);
    db.execute("INSERT INTO SAIVEN (CodVend, Imagen) VALUES ('04', 0x424D)\n"
               "INSERT INTO SAEVEN (CodVend, Periodo, MtoVentas) VALUES ('04', '202404', 20)\n"
               "INSERT INTO SACVEN (CodVend, TipoRgo, NroUnico, Monto) VALUES ('04', 0, 1, 2)");
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("04"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("04"));
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro")});
    for (const char* table : {"SAVEND", "SAIVEN", "SAEVEN", "SACVEN"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodVend='04'"), "0") << table;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=3 AND ID3='V13444555'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=3"), "3") << "the other vendors' identifiers stay";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACVEN WHERE CodVend='01'"), "6");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAEVEN WHERE CodVend='01'"), "2");
}

// Another user deleted the vendor while it was being modified: the save says so and writes
// nothing back, neither the vendor nor its 36 commission rows nor its fiscal identifier.
TEST_F(VendorsFileTest, AVendorDeletedMeanwhileIsNotWrittenBack)
{
    auto form = modify(QStringLiteral("01"));
    type(*form, form->Edit4, QStringLiteral("oriente"));
    const QString typed = form->Edit4->text();
    db.execute("DELETE FROM SAVEND WHERE CodVend='01'\nDELETE FROM SACVEN WHERE CodVend='01'\n"
               "DELETE FROM DBTHIRD WHERE TipoID3=3 AND Id_Alte='01'");
    form->OkBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("El registro fue eliminado por otro usuario")});
    for (const char* table : {"SAVEND", "SACVEN"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodVend='01'"), "0") << table;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=3 AND Id_Alte='01'"), "0");
    EXPECT_TRUE(form->Editing);
    EXPECT_EQ(form->Edit4->text(), typed);
}

TEST_F(VendorsFileTest, TheProfileDecidesWhichCommissionPagesAndStatisticsAreShown)
{
    {
        auto form = openForm(QStringLiteral("01"), true);
        for (QWidget* page : {form->pagePrices, form->salesTable.page, form->collectionsTable.page, form->profitTable.page,
                              form->toleranceTable.page, form->pageStatistics})
            EXPECT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(page)));
        EXPECT_EQ(form->ESGrid->model()->rowCount(), 4) << "two months, TOTAL and PROMEDIO";
    }
    // The user's settings name the fields of the table's own list, which runs past the schemes.
    std::string fields;
    for (int field = 1; field <= 50; ++field)
        fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SAVEND', " + std::to_string(field) + ", 'x', 0)\n";
    db.execute(fields);
    db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAVEND', 23, 0, 0, 'x')\n"
               "INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAVEND', 99990, 0, 0, 'x')");
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto form = openForm(QStringLiteral("01"), true);
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->profitTable.page)));
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageStatistics)));
    EXPECT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->salesTable.page)));
}

TEST_F(VendorsFileTest, TheVendorLookupsInformationOpensTheVendorViewOnly)
{
    RegisterMasterFileForms();
    QString title;
    QString description;
    QTimer::singleShot(0, [&] {
        if (auto* form = dynamic_cast<TfmVendedores*>(QApplication::activeModalWidget())) {
            title = form->Titlebar1->caption()->text();
            description = form->Edit2->text();
            form->OkBtnClick();
        }
    });
    OpenMasterFile(MasterFile::Vendors, QStringLiteral("02"));
    EXPECT_EQ(title, QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_EQ(description, QStringLiteral("Luis Gómez"));
    setMasterFileOpener(MasterFile::Vendors, {});
}

}  // namespace
