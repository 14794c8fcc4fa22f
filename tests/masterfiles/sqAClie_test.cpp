#include "masterfiles/sqAClie.h"

#include "context/numberformat.h"
#include "lookups/titlebar.h"
#include "masterfiles/mailtourl.h"
#include "masterfiles/recordconflict.h"
#include "ui/dateedit.h"
#include "ui/lookuplist.h"
#include "ui/pushedittext.h"
#include "support/qstringprinting.h"
#include "thirdpartyformtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QApplication>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(MailToUrl, EncodesTheWholeAddressSoNothingBecomesAHeader)
{
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"compras@panaderianunez.test", "mailto:compras@panaderianunez.test"},
        {"a@b.test?cc=x@evil.test&attach=/etc/passwd", "mailto:a@b.test%3Fcc%3Dx@evil.test%26attach%3D%2Fetc%2Fpasswd"},
        {"ventas@d.test;pagos@d.test", "mailto:ventas@d.test%3Bpagos@d.test"},
        {" x y@z.test#frag\r\nBcc: w@z.test ", "mailto:x%20y@z.test%23frag%0D%0ABcc%3A%20w@z.test"},
    };
    for (const auto& c : cases) {
        const QUrl url = MailToUrl(QString::fromUtf8(c.address));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.address;
        EXPECT_TRUE(url.query().isEmpty()) << c.address;
        EXPECT_TRUE(url.fragment().isEmpty()) << c.address;
    }
}

class ClientsFileTest : public test::ThirdPartyFormTest {
protected:
    std::unique_ptr<TfmClientes> openForm(const QString& code = {}, bool viewOnly = false)
    {
        return ThirdPartyFormTest::openForm<TfmClientes>(code, viewOnly);
    }
    std::unique_ptr<TfmClientes> modify(const QString& code) { return ThirdPartyFormTest::modify<TfmClientes>(code); }
};

TEST_F(ClientsFileTest, ANewClientGetsItsCodeProposedAsFiscalIdAndATakenOneIsRefused)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("C900"));

    form->edEnter(form->Edit3);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("C900")) << "the code is proposed";
    form->Edit3->setText(QStringLiteral("J31234567-8"));  // C001's, typed without one dash
    form->edExit(form->Edit3);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], QStringLiteral("Identificador ya está asignado"));
    EXPECT_EQ(form->Edit3->text(), QString()) << "the text the field had when entered comes back";

    type(*form, form->Edit3, QStringLiteral("J-99999999-1"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("J-99999999-1"));
    EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(ClientsFileTest, ANaturalPersonsNameIsComposedSavedAndSplitBack)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("C900"));
    form->CBTipoID->setCurrentIndex(1);
    EXPECT_FALSE(form->Edit2->isVisibleTo(form.get()));
    EXPECT_TRUE(form->edname1->isVisibleTo(form.get()));
    EXPECT_TRUE(form->edApellido2->isVisibleTo(form.get()));
    type(*form, form->edname1, QStringLiteral("Ana"));
    for (const auto& entry : form->additionalFields().entries())
        if (entry.field.column == QStringLiteral("Contacto"))
            type(*form, qobject_cast<QLineEdit*>(entry.control), QStringLiteral("Ana"));
    type(*form, form->Edit3, QStringLiteral("V-20111222"));
    EXPECT_FALSE(form->OkBtn->isEnabled()) << "a natural person needs a first surname";
    type(*form, form->edApellido1, QStringLiteral("Lugo"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("Ana Lugo"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();

    EXPECT_EQ(scalar("SELECT Descrip + '|' + DescOrder + '|' + CAST(TipoID3 AS VARCHAR(5)) FROM SACLIE WHERE CodClie='C900'"),
              "Ana Lugo|13|1");
    EXPECT_EQ(scalar("SELECT Id_Alte + '|' + ID3Org FROM DBTHIRD WHERE TipoID3=2 AND ID3='V20111222'"), "C900|V-20111222");

    for (const auto& [code, first, second, surname, secondSurname] :
         {std::tuple{"C900", "Ana", "", "Lugo", ""}, std::tuple{"C004", "José", "", "Pérez", "Lugo"}}) {
        auto shown = openForm(QString::fromUtf8(code), true);
        EXPECT_EQ(shown->CBTipoID->currentText(), QStringLiteral("NATURAL")) << code;
        EXPECT_EQ(shown->edname1->text(), QString::fromUtf8(first)) << code;
        EXPECT_EQ(shown->edname2->text(), QString::fromUtf8(second)) << code;
        EXPECT_EQ(shown->edApellido1->text(), QString::fromUtf8(surname)) << code;
        EXPECT_EQ(shown->edApellido2->text(), QString::fromUtf8(secondSurname)) << code;
    }
}

TEST_F(ClientsFileTest, AmountsAreCheckedAndRewrittenWhenLeft)
{
    auto form = modify(QStringLiteral("C001"));
    const struct {
        QLineEdit* edit;
        const char* typed;
        QString shown;
    } cases[] = {
        {form->Edit15, "150", FormatRounded2(0)},
        {form->Edit15, "12.5", FormatRounded2(12.5)},
        {form->edLimiteC, "-5", FormatAmount(0)},
        {form->edLimiteC, "123456789012345", FormatAmount(1234567890123.45)},  // as long as the box: cents
        {form->edLimiteC, "12345", FormatAmount(12345)},
    };
    for (const auto& c : cases) {
        type(*form, c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), c.shown) << c.typed;
    }
}

TEST_F(ClientsFileTest, AnUnrelatedEditSavesEveryStoredValueAsItWas)
{
    // Values longer than the boxes' typing limits (the columns hold them), an additional amount
    // longer than its box, and a city and municipality that the geography tables do not list
    // under the client's state.
    const std::string stored =
        "Email='facturacion.y.cobranzas@distribuidora-del-centro.com.ve', "
        "Observa='Entregar solo de lunes a viernes, de 7 a 11 a. m., por atras', Movil='(0212) 555-1234', Ciudad=7, "
        "Municipio=3";
    db.execute("UPDATE SACLIE SET " + stored + " WHERE CodClie='C001'\n"
               "UPDATE SACLIE_01 SET CupoExtra=-123456789012.25 WHERE CodClie='C001'");
    const std::string columns =
        "SELECT Email + '|' + Observa + '|' + Movil + '|' + CAST(Pais AS VARCHAR(3)) + CAST(Estado AS VARCHAR(3)) + CAST(Ciudad AS VARCHAR(3)) + CAST(Municipio AS VARCHAR(3)) "
        "+ '|' + (SELECT CAST(CAST(CupoExtra AS DECIMAL(28,2)) AS VARCHAR(30)) FROM SACLIE_01 WHERE CodClie='C001') "
        "FROM SACLIE WHERE CodClie='C001'";
    const std::string before = scalar(columns);
    ASSERT_EQ(before, "facturacion.y.cobranzas@distribuidora-del-centro.com.ve|Entregar solo de lunes a viernes, de 7 a 11 a. m., "
                      "por atras|(0212) 555-1234|1173|-123456789012.25");

    auto form = modify(QStringLiteral("C001"));
    EXPECT_EQ(form->geography[2]->key(), 7) << "the city is shown as stored";
    EXPECT_EQ(form->geography[3]->key(), 3);
    type(*form, form->Edit5, QStringLiteral("Pedro Núñez"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_EQ(scalar(columns), before);
    EXPECT_EQ(scalar("SELECT Represent FROM SACLIE WHERE CodClie='C001'"), "Pedro Núñez");

    // A new client's boxes take no more than their typing limits again.
    form->NewBtnClick();
    EXPECT_EQ(form->Edit10->maxLength(), 40);
    EXPECT_EQ(form->Edit16->maxLength(), 40);
}

TEST_F(ClientsFileTest, TypedValuesTheBoxesDoNotTakeGoBackToTheValueAtEntry)
{
    auto form = modify(QStringLiteral("C001"));  // 30 days of credit, no tolerance, client since 10/05/2019
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    } cases[] = {
        {form->edDiasC, "12,5", "30"},
        {form->edDiasC, "123456", "30"},  // a four-digit box
        {form->edDiasC, "45", "45"},
        {form->edDiasT, "1.5", "0"},
        {form->DateEdit1, "31/02/2024", "10/05/2019"},
        {form->DateEdit1, "01/01/1850", "10/05/2019"},
    };
    for (const auto& c : cases) {
        type(*form, c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CAST(DiasCred AS VARCHAR(5)) + '|' + CAST(DiasTole AS VARCHAR(5)) + '|' + CONVERT(VARCHAR(10), FechaE, 120) "
                     "FROM SACLIE WHERE CodClie='C001'"),
              "45|0|2019-05-10");
}

TEST_F(ClientsFileTest, TheDigitPastTheCreditLimitsIsRefused)
{
    auto form = modify(QStringLiteral("C001"));
    form->edEnter(form->edLimiteC);
    QTest::keyClicks(form->edLimiteC, QStringLiteral("1234567890123456"));
    EXPECT_EQ(form->edLimiteC->text(), QStringLiteral("123456789012345"));
    form->edExit(form->edLimiteC);
    EXPECT_EQ(form->edLimiteC->text(), FormatAmount(1234567890123.45)) << "fifteen digits hold cents";
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CAST(CAST(LimiteCred AS DECIMAL(28,2)) AS VARCHAR(30)) FROM SACLIE WHERE CodClie='C001'"),
              "1234567890123.45");
}

TEST_F(ClientsFileTest, ANamePartOfTwoWordsIsRefusedAndOneStoredSoIsKeptWhole)
{
    // Stored by another program: "María José" as the first name, "Pérez" as the surname.
    db.execute("UPDATE SACLIE SET Descrip='María José Pérez', DescOrder='13' WHERE CodClie='C004'");
    auto form = modify(QStringLiteral("C004"));
    EXPECT_EQ(form->edname1->text(), QStringLiteral("María"));
    EXPECT_EQ(form->edApellido1->text(), QStringLiteral("José Pérez")) << "no word is dropped";
    type(*form, form->edname2, QStringLiteral("Luis Ángel"));
    EXPECT_EQ(messages->shown,
              std::vector<QString>{QStringLiteral("Cada parte del nombre es una sola palabra.\rUse el segundo nombre o el segundo apellido.")});
    EXPECT_EQ(form->edname2->text(), QString());
    type(*form, form->Edit5, QStringLiteral("Ana"));
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT Descrip + '|' + DescOrder FROM SACLIE WHERE CodClie='C004'"), "María José Pérez|13");
}

TEST_F(ClientsFileTest, AReadOnlyFieldStaysDisabledWhateverEnablesControls)
{
    // The profile lists every field of the clients; VEND01 may not change the zone or the limit.
    std::string fields;
    for (int field = 5; field <= 45; ++field)
        if (field != 16 && field != 33)
            fields += "INSERT INTO SAFLDREF (Tabla, NCampo, Descrip, TipoC) VALUES ('SACLIE', " + std::to_string(field) + ", 'x', 0)\n";
    db.execute(fields);
    db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SACLIE', 18, 1, 0, 'Zona')\n"
               "INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SACLIE', 27, 1, 0, 'Límite')");
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto form = modify(QStringLiteral("C001"));  // with credit
    const auto enabled = [&] {
        return std::vector<bool>{form->Edit12->isEnabled(), form->BtnInfoZona->isEnabled(), form->edLimiteC->isEnabled(),
                                 form->Edit13->isEnabled(), form->BtnInfoVend->isEnabled(), form->edDiasC->isEnabled()};
    };
    const std::vector<bool> readOnlyDisabled{false, false, false, true, true, true};
    EXPECT_EQ(enabled(), readOnlyDisabled) << "the editing switch";
    form->ckCredito->setChecked(false);
    form->ckCredito->setChecked(true);
    EXPECT_EQ(enabled(), readOnlyDisabled) << "the credit box";

    PushEditText(form->Edit12, QStringLiteral("Z02"));
    EXPECT_EQ(form->Edit12->text(), QStringLiteral("Z01")) << "a pick";
    EXPECT_FALSE(form->Edit12->isEnabled());

    form->OkBtnClick();
    form->ModBtnClick();
    EXPECT_EQ(enabled(), readOnlyDisabled) << "editing again";
}

TEST_F(ClientsFileTest, TheFiscalIdSortTabStaysChosenWithItsSearch)
{
    auto form = openForm();
    form->TabSort->setCurrentIndex(3);
    form->edBuscar->setText(QStringLiteral("V-1"));
    form->BtnFindClick();
    EXPECT_EQ(form->TabSort->currentIndex(), 3);
    EXPECT_EQ(form->SearchField, QStringLiteral("ID3"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("C004"));
    form->ModBtnClick();
    form->OutBtnClick();
    EXPECT_EQ(form->TabSort->currentIndex(), 3) << "after editing";
}

TEST_F(ClientsFileTest, ChangingAPlaceClearsThePlacesBelowIt)
{
    auto form = modify(QStringLiteral("C001"));  // Venezuela, Distrito Capital, Caracas, Libertador
    const auto keys = [&] {
        return std::vector<int>{form->geography[0]->key(), form->geography[1]->key(), form->geography[2]->key(),
                                form->geography[3]->key()};
    };
    ASSERT_EQ(keys(), (std::vector<int>{1, 1, 1, 1}));
    choose(*form, form->geography[2], 1);
    EXPECT_EQ(keys(), (std::vector<int>{1, 1, 1, 1})) << "the same city changes nothing";
    choose(*form, form->geography[1], 2);
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(form->geography[2]->count(), 2) << "the cities of Miranda";
    choose(*form, form->geography[2], 2);
    choose(*form, form->geography[3], 1);
    choose(*form, form->geography[2], 1);
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 1, 0}));
    choose(*form, form->geography[0], 2);
    EXPECT_EQ(keys(), (std::vector<int>{2, 0, 0, 0}));

    type(*form, form->Edit3, form->Edit3->text());
    form->OkBtnClick();
    EXPECT_EQ(scalar("SELECT CAST(Pais AS VARCHAR(3)) + CAST(Estado AS VARCHAR(3)) + CAST(Ciudad AS VARCHAR(3)) "
                     "+ CAST(Municipio AS VARCHAR(3)) FROM SACLIE WHERE CodClie='C001'"),
              "2000");
}

TEST_F(ClientsFileTest, ShowsTheLastSaleAndPaymentWithTheirAgeUnlessTheDateIsZero)
{
    db.execute("UPDATE SACLIE SET FechaUV='1899-12-30', NumeroUV='F-1', MontoUV=10 WHERE CodClie='C002'");
    auto form = openForm(QStringLiteral("C002"), true);
    EXPECT_EQ(form->lbnumfac->text(), QStringLiteral("F-1"));
    EXPECT_EQ(form->lbfecvta->text(), QString()) << "30/12/1899 is no date";
    EXPECT_EQ(form->lbmtovta->text(), FormatAmount(10) + QLatin1Char(' '));
    EXPECT_EQ(form->lbfecpag->text(), QStringLiteral("10/04/2024 35 "));

    auto first = openForm(QStringLiteral("C001"), true);
    EXPECT_EQ(first->lbfecvta->text(), QStringLiteral("15/03/2024 61 "));
    EXPECT_EQ(first->Titlebar1->caption()->text(), QStringLiteral("INFORMACION AMPLIADA"));
    EXPECT_EQ(first->lbZona->text(), QStringLiteral(" Zona Centro"));
    // The captions of the financial page, the longest of the file, are read whole.
    EXPECT_LE(QFontMetrics(first->lbPuntosCap->font()).horizontalAdvance(first->lbPuntosCap->text()),
              first->lbPuntosCap->width());
}

TEST_F(ClientsFileTest, AClientWithABalanceIsNotDeleted)
{
    allowDeleting(20);
    db.execute("UPDATE SACLIE SET PagosA=50 WHERE CodClie='C001'");
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("C001"));
    form->DelBtnClick();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], QStringLiteral("Cliente presenta: \r\rSaldo pendiente: ") + FormatAmount(10325)
                                      + QStringLiteral(" \rPagos adelantados: ") + FormatAmount(50)
                                      + QStringLiteral(" \r\rNo se puede eliminar."));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACLIE WHERE CodClie='C001'"), "1");
}

TEST_F(ClientsFileTest, DeletingAClientRemovesItsPictureStatisticsFiscalIdAndReceivables)
{
    allowDeleting(20);
    db.execute("INSERT INTO SAICLI (CodClie, Imagen) VALUES ('C004', 0x424D)\n"
               "INSERT INTO SAECLI (CodClie, Periodo, NroFacts) VALUES ('C004', '202404', 2)\n"
               "INSERT INTO SAACXC (CodClie, TipoCxc, NumeroD, Monto, Saldo) VALUES ('C004', '10', 'X-1', 5, 0)");
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("C004"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("C004"));
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro")});
    for (const char* table : {"SACLIE", "SAICLI", "SAECLI", "SAACXC"})
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodClie='C004'"), "0") << table;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=2 AND ID3='V12345678'"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBTHIRD WHERE TipoID3=2"), "4") << "the other clients' identifiers stay";
    EXPECT_NE(scalar("SELECT COUNT(*) FROM SAACXC WHERE CodClie='C001'"), "0");
}

TEST_F(ClientsFileTest, TheStatisticsPageNeedsTheTablesGeneralFlag)
{
    {
        auto form = openForm(QStringLiteral("C001"), true);
        EXPECT_TRUE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageStatistics)));
        EXPECT_GT(form->ESGrid->model()->rowCount(), 2) << "months, TOTAL and PROMEDIO";
    }
    db.execute("INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SACLIE', 99990, 0, 0, 'x')");
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto form = openForm(QStringLiteral("C001"), true);
    EXPECT_FALSE(form->PageD->isTabVisible(form->PageD->indexOf(form->pageStatistics)));
}

}  // namespace

// Another user posts a receivable after the list was read: the delete reads the balance again,
// refuses, and the client and its receivables stay.
TEST_F(ClientsFileTest, AReceivablePostedMeanwhileKeepsTheClient)
{
    allowDeleting(20);
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("C004"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("C004"));
    ASSERT_EQ(ReadNumber(form->lbsaldo->text()), 0);
    db.execute("INSERT INTO SAACXC (CodClie, TipoCxc, Monto, Saldo) VALUES ('C004', '10', 75, 75)\n"
               "UPDATE SACLIE SET Saldo=75 WHERE CodClie='C004'");
    messages->shown.clear();
    form->DelBtnClick();
    EXPECT_EQ(messages->shown, (std::vector<QString>{QStringLiteral("Confirme si desea eliminar éste registro"),
                                                     QStringLiteral("Cliente presenta: \r\rSaldo pendiente: ") + FormatAmount(75)
                                                         + QStringLiteral(" \r\rNo se puede eliminar.")}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SACLIE WHERE CodClie='C004'"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SAACXC WHERE CodClie='C004'"), "1");
}

// A new client cannot be saved until its required fields are filled; meanwhile "Actualizar" says,
// on its tip and on the status line, which field is missing and on which page.
TEST_F(ClientsFileTest, ADisabledUpdateSaysWhichRequiredFieldIsMissingAndWhere)
{
    auto form = openForm();
    form->NewBtnClick();
    QLineEdit* contact = nullptr;
    for (const auto& entry : form->additionalFields().entries())
        if (entry.field.column == QStringLiteral("Contacto"))
            contact = qobject_cast<QLineEdit*>(entry.control);
    ASSERT_NE(contact, nullptr);
    const struct {
        QLineEdit* field;
        const char* text;  // typed before the check
        const char* reason;
    } steps[] = {
        {nullptr, "", "Falta un dato obligatorio: Id. Fiscal"},
        {form->Edit1, "C900", "Falta un dato obligatorio: Descripción"},
        {form->Edit2, "Kiosco La Esquina", "Falta un dato obligatorio: Persona de contacto, en la página «Datos adicionales»"},
        {contact, "Marta", "Falta un dato obligatorio: Id. fiscal, en la página «Datos principales»"},
        {form->Edit3, "J-1", ""},
    };
    for (const auto& step : steps) {
        if (step.field != nullptr)
            type(*form, step.field, QString::fromUtf8(step.text));
        const QString reason = QString::fromUtf8(step.reason);
        SCOPED_TRACE(step.reason);
        EXPECT_EQ(form->OkBtn->isEnabled(), reason.isEmpty());
        EXPECT_EQ(form->OkBtn->toolTip(), reason);
        EXPECT_EQ(form->lbSaveBlocked->isVisible(), !reason.isEmpty());
        EXPECT_EQ(form->lbSaveBlocked->text(), reason);
    }
    form->OkBtnClick();
    EXPECT_FALSE(form->lbSaveBlocked->isVisible()) << "nothing is being edited";
}

// The captions of the additional fields are shown whole, beside their boxes, however long.
TEST_F(ClientsFileTest, AnAdditionalFieldsCaptionIsNeverCut)
{
    auto form = openForm();
    for (const auto& entry : form->additionalFields().entries()) {
        const QLabel* caption = nullptr;
        for (const QLabel* label : entry.control->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == entry.control)
                caption = label;
        ASSERT_NE(caption, nullptr) << entry.field.caption.toStdString();
        EXPECT_EQ(caption->text(), entry.field.caption);
        const QRect needed = caption->fontMetrics().boundingRect(QRect(0, 0, caption->width(), 1000), Qt::TextWordWrap, caption->text());
        EXPECT_LE(needed.width(), caption->width()) << entry.field.caption.toStdString();
        EXPECT_LE(needed.height(), caption->height()) << entry.field.caption.toStdString();
        EXPECT_LT(caption->geometry().right(), entry.control->x()) << entry.field.caption.toStdString();
    }
}

// Tab from the fiscal identifier goes to the person's type beside it, then to the description.
TEST_F(ClientsFileTest, ThePersonsTypeTakesTheFocusWhereItStands)
{
    auto form = openForm();
    activate(*form);
    form->NewBtnClick();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1);
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->CBTipoID);
    QTest::keyClick(form->CBTipoID, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
}

// The list shows its last row whole above its scroll bar, and coming into it with Tab keeps the
// code column in sight.
TEST_F(ClientsFileTest, TheListShowsItsLastRowAndItsCodeColumn)
{
    for (int i = 10; i < 40; ++i)
        db.execute("INSERT INTO SACLIE (CodClie, Descrip, Clase) VALUES ('Z" + std::to_string(i) + "', 'Cliente " + std::to_string(i) + "', 'C')");
    auto form = openForm();
    activate(*form);
    QTableView* list = form->DBGrid;
    const int last = list->model()->rowCount() - 1;
    ASSERT_EQ(last, 16) << "a full page";
    ASSERT_TRUE(list->horizontalScrollBar()->isVisible());
    EXPECT_LE(list->rowViewportPosition(last) + list->rowHeight(last), list->viewport()->height());

    list->selectRow(5);
    form->edBuscar->setFocus();
    QTest::keyClick(form->edBuscar, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Tab}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(list->horizontalScrollBar()->value(), 0) << key;
        EXPECT_EQ(list->columnViewportPosition(0), 0) << key;
    }
    EXPECT_NE(QApplication::focusWidget(), list) << "Tab goes on to the next field";
}

// Every title of the statistics grid is shown whole.
TEST_F(ClientsFileTest, TheStatisticsGridShowsEveryTitleWhole)
{
    auto form = openForm();
    const QHeaderView* titles = form->ESGrid->horizontalHeader();
    for (int column = 0; column < titles->count(); ++column) {
        const QString title = form->ESGrid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GE(titles->sectionSize(column), titles->sectionSizeHint(column)) << title.toStdString();
    }
}

// Another user's change to the description: the question names it, and only it.
TEST_F(ClientsFileTest, AConflictNamesOnlyWhatTheOtherUserChanged)
{
    auto form = modify(QStringLiteral("C001"));
    type(*form, form->Edit4, QStringLiteral("MAYORISTA"));
    db.execute("UPDATE SACLIE SET Descrip='Panadería de otro' WHERE CodClie='C001'");
    messages->answers = {static_cast<int>(RecordConflict::Choice::TakeTheirs)};
    form->OkBtnClick();
    ASSERT_EQ(messages->shown.size(), 1u);
    const QString question = messages->shown[0];
    const QString changed = question.section(QStringLiteral("\r\r"), 1, 1);
    EXPECT_EQ(changed, QStringLiteral("Cambió estos campos:\r    Descripción: Panadería de otro")) << question.toStdString();
    messages->shown.clear();
    form->OkBtnClick();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(scalar("SELECT Clase FROM SACLIE WHERE CodClie='C001'"), "MAYORISTA");
    EXPECT_EQ(scalar("SELECT Descrip FROM SACLIE WHERE CodClie='C001'"), "Panadería de otro");
}
