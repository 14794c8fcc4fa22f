/*
 * Drives the aging analysis form through real key and mouse events against a connected test
 * database. It covers the opening defaults, focus moves, lookups, code fields that show a
 * description or take back their text, boundary checks, the date fallback, the location cascade
 * and the report buttons. SetUp sets the working date and location captions before building the
 * form, whose defaults come from them. It then shows and activates the form so key events reach
 * the focused control. TearDown destroys the form and checks that the focus frames it made are
 * gone. RecordingScreen and messages_ intercept previews and message boxes.
 */
#include "aging/ui/sqRptAnaVenCli.h"

#include "support/connecteddatabase.h"
#include "context/contextglobals.h"
#include "support/recordingpresenter.h"
#include "support/scopedlocale.h"
#include "support/qstringprinting.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/focusframes.h"
#include "ui/lookuplist.h"
#include "ui/pushedittext.h"
#include "lookups/sqInfMul.h"

#include "report/screendevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace tresvia;

namespace {

// The hint a boundary field shows when its value is refused; compared in full against the field's
// status tip.
const QString kRefused = QStringLiteral("El valor debe ser mayor al valor mayor del rango anterior mas 2");
// The hint for a boundary field left empty.
const QString kMissing = QStringLiteral("Debe introducir un valor");

// Notes whether an override cursor was still set when the preview was presented, so the test can
// require the hourglass to be off first.
class RecordingScreen : public ScreenPresenter {
public:
    void present(const QPageLayout&, const QString& title, const std::function<void(QPagedPaintDevice&)>&) override
    {
        titles.append(title);
        hourglassOverPreview = hourglassOverPreview || QGuiApplication::overrideCursor() != nullptr;
    }
    QStringList titles;
    bool hourglassOverPreview = false;
};

// The form shown and active on a fresh database, with a known working date and location captions.
class AgingFormTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        ConnectedDatabaseTest::SetUp();
        contextGlobals().workingDate = ErpDateTime::fromDateAndTime(QDate(2024, 3, 31), QTime(10, 30));
        contextGlobals().company.locationCaptions = {QStringLiteral("País"), QStringLiteral("Estado"),
                                                     QStringLiteral("Ciudad"), QStringLiteral("Municipio")};
        // Counted before the form exists, so the count in TearDown and the +5 on opening are
        // relative to it.
        framesBefore_ = FocusFrameCount();
        form_ = std::make_unique<TfmRptAnaVenClie>();
        form_->show();
        // QTest key clicks go to the focus widget, which needs an active window. Without this
        // wait, key presses could be lost.
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    void TearDown() override
    {
        // Destroyed while shown, as the service does: the frames go with it.
        form_.reset();
        EXPECT_EQ(FocusFrameCount(), framesBefore_);
        ConnectedDatabaseTest::TearDown();
    }

    TfmRptAnaVenClie& form() { return *form_; }
    static QWidget* focused() { return QApplication::focusWidget(); }

    static void enter(QWidget* control)
    {
        control->setFocus();
        // Fails if the control refused focus, for example because it is disabled, so later keys do
        // not land elsewhere.
        ASSERT_EQ(focused(), control);
    }
    // One key event per character: the test helpers take ASCII only.
    static void type(QWidget* control, const QString& text)
    {
        for (const QChar c : text) {
            // Key code 0 carrying only the text, so characters such as "ñandú" arrive exactly as
            // typed.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(control, &press);
        }
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to whatever holds focus now, so after a move the next key goes to the new control.
        QTest::keyClick(focused(), key, modifiers);
    }
    // A code typed into a field that is then left with Enter.
    static void typeAndLeave(QLineEdit* field, const QString& text)
    {
        enter(field);
        // Selecting everything first makes the typed text replace the old code instead of adding
        // to it.
        field->selectAll();
        type(field, text);
        press(Qt::Key_Return);
    }
    // Hints reach the status bar with a leading space, as the comparisons below expect.
    QString status() { return form().StatusBar->currentMessage(); }

    test::ScopedRecordingPresenter messages_;
    int framesBefore_ = 0;

private:
    std::unique_ptr<TfmRptAnaVenClie> form_;
};

}  // namespace

TEST_F(AgingFormTest, OpensWithTheDefaults)
{
    TfmRptAnaVenClie& f = form();
    EXPECT_EQ(focused(), f.edCombo);
    EXPECT_EQ(f.edCombo->currentText(), QStringLiteral("Código"));
    EXPECT_EQ(f.edCombo->count(), 3);
    EXPECT_EQ(f.edHastaF->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(f.edCuentas->currentText(), QStringLiteral("Vencidas"));
    EXPECT_EQ(f.edDetalle->currentText(), QStringLiteral("Detalladas"));
    EXPECT_EQ(f.LbRango1->text(), QStringLiteral("Por Vencer"));
    EXPECT_EQ(f.LbRango2->text(), QStringLiteral("Vencido"));
    EXPECT_EQ(f.LbPais->text(), QStringLiteral("País"));
    EXPECT_EQ(f.lbMunicipio->text(), QStringLiteral("Municipio"));
    EXPECT_FALSE(f.OkBtn->isVisible());
    EXPECT_TRUE(f.BtnPreview->isVisible());
    // Opening adds exactly five focus frames.
    EXPECT_EQ(FocusFrameCount(), framesBefore_ + 5);

    // With nothing entered, every text filter is empty and every location key is 0. The boundaries
    // keep AgingParameters' own defaults, and every column is printed.
    const AgingParameters p = f.parameters();
    EXPECT_EQ(p.cutOffDate, QDate(2024, 3, 31));
    for (const QString* text : {&p.fromClient, &p.toClient, &p.salesperson, &p.zone, &p.postalCode,
                                &p.clientClass, &p.operationType, &p.salespersonDescription})
        EXPECT_TRUE(text->isEmpty());
    for (const AgingLocation* location : {&p.country, &p.state, &p.city, &p.municipality})
        EXPECT_EQ(location->key, 0);
    EXPECT_EQ(p.boundaries, AgingParameters().boundaries);
    for (const bool printed : p.printed)
        EXPECT_TRUE(printed);

    struct Limit {
        QLineEdit* field;
        int maxLength;
        int tag;
    };
    // Each field's max length and tag; the tag is printed on failure to tell the rows apart.
    for (const Limit& l : {Limit{f.edDesde, 15, 3}, Limit{f.edHasta, 15, 4}, Limit{f.edVendedor, 10, 5},
                           Limit{f.edZona, 10, 6}, Limit{f.edClase, 10, 10}, Limit{f.edOperacion, 10, 11},
                           Limit{f.EDPOSTAL, 15, 23}, Limit{f.Rango1, 10, 13}, Limit{f.Rango7, 10, 18}}) {
        EXPECT_EQ(l.field->maxLength(), l.maxLength) << l.tag;
        EXPECT_EQ(tagOf(l.field), l.tag);
    }
}

TEST_F(AgingFormTest, NavigationKeysCheckAndMoveEscapeCloses)
{
    TfmRptAnaVenClie& f = form();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* next;
    };
    // The steps chain from edCombo. Return goes to edHastaF and Tab to edDesde. Down then goes to
    // edHasta and Up back to edDesde. Shift+Tab returns to edHastaF, and keypad Enter moves
    // forward to edDesde.
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, f.edHastaF}, {Qt::Key_Tab, Qt::NoModifier, f.edDesde},
        {Qt::Key_Down, Qt::NoModifier, f.edHasta},     {Qt::Key_Up, Qt::NoModifier, f.edDesde},
        {Qt::Key_Tab, Qt::ShiftModifier, f.edHastaF},  {Qt::Key_Enter, Qt::KeypadModifier, f.edDesde},
    };
    for (const Step& s : steps) {
        press(s.key, s.modifiers);
        EXPECT_EQ(focused(), s.next) << s.key;
    }
    // Moving through empty fields raises no message.
    EXPECT_TRUE(messages_.shown().empty());

    press(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // Escape hides the form and its focus frames go with it.
    EXPECT_EQ(FocusFrameCount(), framesBefore_);
}

// The lookup that F1 or a search button opens picks with `keys` (sent to its grid) while it is
// shown; gives the lookup's title, or nothing when none showed.
static QString pickInLookup(const std::function<void()>& open, const QList<Qt::Key>& keys)
{
    QString title;
    // open() blocks in the lookup's modal loop, so the picks must come from a timer that fires
    // inside that loop. If no lookup opens, the timer finds no modal widget and title stays empty.
    QTimer::singleShot(0, [&] {
        auto* lookup = dynamic_cast<TfmMasterInfo*>(QApplication::activeModalWidget());
        if (lookup == nullptr)
            return;
        title = lookup->windowTitle();
        lookup->DBGrid->setFocus();
        for (const Qt::Key key : keys)
            QTest::keyClick(lookup->DBGrid, key);
        // A pick that does not close the lookup is rejected, so open() returns.
        if (lookup->isVisible())
            lookup->reject();
    });
    open();
    // Lets the timer fire now even when no lookup opened, so it cannot fire during a later step.
    QCoreApplication::processEvents();
    return title;
}

TEST_F(AgingFormTest, F1AndTheSearchButtonsPickIntoTheirFields)
{
    TfmRptAnaVenClie& f = form();
    // The client lookup opens in the order chosen for the report: by description, the second
    // row is C002 (Ferretería El Águila, after Distribuidora Mañana).
    f.edCombo->setCurrentIndex(1);
    enter(f.edDesde);
    EXPECT_EQ(pickInLookup([&] { press(Qt::Key_F1); }, {Qt::Key_Down, Qt::Key_Return}),
              QStringLiteral("INFORMACION DE CLIENTES"));
    EXPECT_EQ(f.edDesde->text(), QStringLiteral("C002"));
    // Description labels carry a leading space.
    EXPECT_EQ(f.lbDesde->text(), QStringLiteral(" Ferretería El Águila"));

    struct Case {
        QToolButton* button;
        const char* title;
        QLineEdit* field;
        const char* code;
    };
    // Each button opens its own lookup; Down plus Return picks its second row into the matching
    // field.
    const Case cases[] = {
        {f.BtnInfo2, "INFORMACION DE CLIENTES", f.edHasta, "C002"},
        {f.BtnInfo4, "INFORMACION DE VENDEDORES", f.edVendedor, "02"},
        {f.BtnInfo3, "INFORMACION DE ZONAS", f.edZona, "Z02"},
        {f.BtnInfo5, "INFORMACION DE OPERACIONES", f.edOperacion, "DETAL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pickInLookup([&] { QTest::mouseClick(c.button, Qt::LeftButton); }, {Qt::Key_Down, Qt::Key_Return}),
                  QString::fromUtf8(c.title));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.code)) << c.title;
    }
    EXPECT_EQ(f.lbOperacion->text(), QStringLiteral(" Ventas al detal"));

    // Leaving a lookup without a pick keeps what the field held.
    pickInLookup([&] { QTest::mouseClick(f.BtnInfo3, Qt::LeftButton); }, {Qt::Key_Escape});
    EXPECT_EQ(f.edZona->text(), QStringLiteral("Z02"));
}

TEST_F(AgingFormTest, CodeFieldsShowTheDescriptionOrTakeBackTheirText)
{
    TfmRptAnaVenClie& f = form();
    typeAndLeave(f.edVendedor, QStringLiteral("01"));
    EXPECT_EQ(f.lbVendedor->text(), QStringLiteral(" María Rodríguez"));
    EXPECT_EQ(focused(), f.edZona);

    // An unknown code puts back the previous code and keeps its description.
    typeAndLeave(f.edVendedor, QStringLiteral("99"));
    EXPECT_EQ(f.edVendedor->text(), QStringLiteral("01"));
    EXPECT_EQ(f.lbVendedor->text(), QStringLiteral(" María Rodríguez"));

    // Codes are upper-cased before the check.
    typeAndLeave(f.edZona, QStringLiteral("z02"));  // typed in lower case
    EXPECT_EQ(f.edZona->text(), QStringLiteral("Z02"));
    EXPECT_EQ(f.lbZona->text(), QStringLiteral(" Zona Andes"));

    // An inactive zone is refused like an unknown one, so Z02 comes back.
    typeAndLeave(f.edZona, QStringLiteral("z03"));  // inactive
    EXPECT_EQ(f.edZona->text(), QStringLiteral("Z02"));

    typeAndLeave(f.edDesde, QStringLiteral("c001"));
    EXPECT_EQ(f.lbDesde->text(), QStringLiteral(" Panadería Núñez, C.A."));
    typeAndLeave(f.edOperacion, QStringLiteral("ventas"));
    EXPECT_EQ(f.lbOperacion->text(), QStringLiteral(" Ventas al mayor"));

    // Upper-casing also covers non-ASCII letters.
    typeAndLeave(f.edClase, QStringLiteral("ñandú"));
    EXPECT_EQ(f.edClase->text(), QStringLiteral("ÑANDÚ"));
}

TEST_F(AgingFormTest, PickedCodeRunsTheFieldsCheck)
{
    TfmRptAnaVenClie& f = form();
    ASSERT_EQ(focused(), f.edCombo);
    // The pick moves focus into the field and runs the same check as leaving it, so the
    // description fills in.
    PushEditText(f.edVendedor, QStringLiteral("02"));
    EXPECT_EQ(focused(), f.edVendedor);
    EXPECT_EQ(f.lbVendedor->text(), QStringLiteral(" Luis Gómez"));

    PushEditText(f.edVendedor, QStringLiteral("99"));
    EXPECT_EQ(f.edVendedor->text(), QStringLiteral("02"));
    // An empty pick changes nothing.
    PushEditText(f.edVendedor, QString());
    EXPECT_EQ(f.edVendedor->text(), QStringLiteral("02"));
}

TEST_F(AgingFormTest, BoundaryFieldsRefuseWhatIsNotAboveTheBoundaryBefore)
{
    TfmRptAnaVenClie& f = form();
    struct Case {
        QLineEdit* field;
        QLineEdit* before;
        const char* beforeText;
        const char* typed;  // "" empties the field
        const char* text;   // afterwards
        QString hint;
        bool stays;
    };
    // With 179 before, 180 is refused and kept with focus, while 181 is taken. 0 and -5 are
    // refused but emptied, and focus moves on. An emptied field keeps focus with kMissing.
    const Case cases[] = {
        {f.Rango2, f.Rango1, "179", "180", "180", kRefused, true},
        {f.Rango2, f.Rango1, "179", "181", "181", {}, false},
        {f.Rango7, f.Rango6, "1080", "1082", "1082", {}, false},
        {f.Rango3, f.Rango2, "180", "0", "", kRefused, false},
        {f.Rango1, nullptr, "", "-5", "", kRefused, false},
        {f.Rango3, f.Rango2, "180", "", "", kMissing, true},
    };
    for (const Case& c : cases) {
        if (c.before != nullptr)
            c.before->setText(QLatin1String(c.beforeText));
        enter(c.field);
        c.field->selectAll();
        // Backspace over the full selection empties the field.
        if (*c.typed == '\0')
            press(Qt::Key_Backspace);
        else
            type(c.field, QLatin1String(c.typed));
        press(Qt::Key_Return);

        EXPECT_EQ(c.field->text(), QLatin1String(c.text)) << c.typed;
        EXPECT_EQ(c.field->statusTip(), c.hint) << c.typed;
        EXPECT_EQ(focused() == c.field, c.stays) << c.typed;
        if (c.stays) {
            // A field that keeps focus also shows its hint in the status bar.
            EXPECT_EQ(status(), QStringLiteral(" ") + c.hint);
        }
    }
}

TEST_F(AgingFormTest, RefusedBoundaryTakesBackTheFocusWhenLeftOtherwise)
{
    TfmRptAnaVenClie& f = form();
    f.Rango1->setText(QStringLiteral("179"));
    enter(f.Rango2);
    type(f.Rango2, QStringLiteral("180"));
    // Moving focus directly, as a click would, bypasses the Return handling. processEvents lets
    // the form take focus back afterwards.
    enter(f.edDetalle);  // as a click on another control
    QApplication::processEvents();
    EXPECT_EQ(focused(), f.Rango2);
    EXPECT_EQ(status(), QStringLiteral(" ") + kRefused);

    f.Rango2->setText(QStringLiteral("181"));
    enter(f.edDetalle);
    QApplication::processEvents();
    EXPECT_EQ(focused(), f.edDetalle);
}

TEST_F(AgingFormTest, BoundaryKeysPassDigitsSignsAndTheLocalDecimalSeparator)
{
    TfmRptAnaVenClie& f = form();
    struct Case {
        QLocale locale;
        const char* typed;
        const char* text;
    };
    // The decimal key becomes the locale's separator, and letters and spaces are dropped. With the
    // comma locale, "1a2.5-x" gives "12,5-"; with the point locale, "3,7 " gives "3.7".
    for (const Case& c : {Case{test::commaLocale(), "1a2.5-x", "12,5-"}, Case{test::pointLocale(), "3,7 ", "3.7"}}) {
        const test::ScopedLocale locale(c.locale);
        enter(f.Rango5);
        f.Rango5->clear();
        type(f.Rango5, QLatin1String(c.typed));
        EXPECT_EQ(f.Rango5->text(), QLatin1String(c.text));
    }
}

TEST_F(AgingFormTest, BoundaryThatIsNoWholeNumberIsReportedAndKeepsTheFocus)
{
    TfmRptAnaVenClie& f = form();
    const test::ScopedLocale locale(test::commaLocale());
    enter(f.Rango1);
    // The '.' arrives as ',', so the error box quotes "1,5". Focus stays on the field.
    type(f.Rango1, QStringLiteral("1.5"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), f.Rango1);
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].flags, MessageBoxFlags::IconError);
    EXPECT_TRUE(messages_.shown()[0].text.contains(QStringLiteral("1,5")));
}

TEST_F(AgingFormTest, InvalidDateIsReplacedByTheWorkingDate)
{
    TfmRptAnaVenClie& f = form();
    struct Case {
        const char* typed;
        const char* text;
    };
    // 31 February is no valid date, so the working date comes back. 1 March is kept, and an empty
    // field gets the working date too.
    for (const Case& c : {Case{"31022024", "31/03/2024"}, Case{"01032024", "01/03/2024"}, Case{"", "31/03/2024"}}) {
        enter(f.edHastaF);
        f.edHastaF->clear();
        // Cursor at the start so the digits fill the date from its first position.
        f.edHastaF->setCursorPosition(0);
        type(f.edHastaF, QLatin1String(c.typed));
        press(Qt::Key_Tab);
        EXPECT_EQ(f.edHastaF->text(), QLatin1String(c.text)) << c.typed;
    }
}

TEST_F(AgingFormTest, ChangingAPlaceClearsThePlacesWithinIt)
{
    TfmRptAnaVenClie& f = form();
    // Setting the key alone does not run the check; the Return commits it.
    const auto choose = [](LookupList* list, int key) {
        enter(list);
        list->setKey(key);
        press(Qt::Key_Return);
    };
    const auto keys = [&f] {
        return std::vector<int>{f.dbPais->key(), f.dbEstado->key(), f.dbCiudad->key(), f.dbMunicipio->key()};
    };
    choose(f.dbPais, 1);
    choose(f.dbEstado, 1);
    choose(f.dbCiudad, 1);
    choose(f.dbMunicipio, 1);
    EXPECT_EQ(keys(), (std::vector<int>{1, 1, 1, 1}));
    // After country 1, the state list holds only that country's three states.
    EXPECT_EQ(f.dbEstado->count(), 3) << "the states of the country chosen";
    EXPECT_EQ(f.dbCiudad->currentText(), QStringLiteral("Caracas"));

    // Choosing the same country again clears nothing below it.
    choose(f.dbPais, 1);  // left without a change
    EXPECT_EQ(keys(), (std::vector<int>{1, 1, 1, 1}));

    // A new state clears city and municipality to 0 but keeps the country.
    choose(f.dbEstado, 2);
    EXPECT_EQ(keys(), (std::vector<int>{1, 2, 0, 0}));

    choose(f.dbCiudad, 2);
    choose(f.dbPais, 2);  // Colombia has a state 1 too; leaving still clears it
    EXPECT_EQ(keys(), (std::vector<int>{2, 0, 0, 0}));
}

TEST_F(AgingFormTest, AccountsChoiceSwapsTheOuterColumnCaptions)
{
    TfmRptAnaVenClie& f = form();
    enter(f.edCuentas);
    // End and Home pick the last and first choice; the outer column captions swap with them.
    press(Qt::Key_End);
    EXPECT_EQ(f.edCuentas->currentText(), QStringLiteral("Por Vencer"));
    EXPECT_EQ(f.LbRango1->text(), QStringLiteral("Vencido"));
    EXPECT_EQ(f.LbRango2->text(), QStringLiteral("Por Vencer"));
    press(Qt::Key_Home);
    EXPECT_EQ(f.LbRango1->text(), QStringLiteral("Por Vencer"));
    EXPECT_EQ(f.LbRango2->text(), QStringLiteral("Vencido"));
}

TEST_F(AgingFormTest, EnteredControlShowsItsHint)
{
    TfmRptAnaVenClie& f = form();
    enter(f.ckImp60);
    EXPECT_EQ(status(), QStringLiteral(" Imprimir Columna"));
    // Return moves from the column check box to the next boundary field, and the hint is cleared.
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), f.Rango3);
    EXPECT_TRUE(status().trimmed().isEmpty());
}

TEST_F(AgingFormTest, ReportButtonsPrintToTheirDevices)
{
    TfmRptAnaVenClie& f = form();
    RecordingScreen screen;
    setScreenPresenter(&screen);
    // Files go to the PDF folder under the program folder, created if missing.
    const QDir pdfFolder(QDir(programFolder()).filePath(QStringLiteral("PDF")));
    ASSERT_TRUE(pdfFolder.mkpath(QStringLiteral(".")));
    struct Case {
        const char* salesperson;  // written in as the service does, without a check
        int detail;
        QPushButton* button;
        const char* file;     // written into the PDF folder, or none
        const char* preview;  // the layout previewed, or none
        bool noDataMessage;
    };
    // OkBtn writes "Analisis_De_Vencimiento_" plus the salesperson code. BtnPreview shows the
    // detailed or summary layout, chosen by detail. Salesperson 03 has no rows.
    const Case cases[] = {
        {"01", 0, f.OkBtn, "Analisis_De_Vencimiento_01.pdf", nullptr, false},
        {"02", 1, f.OkBtn, "Analisis_De_Vencimiento_02.pdf", nullptr, false},
        {"01", 0, f.BtnPreview, nullptr, "ppRptAnaVenCli", false},
        {"02", 1, f.BtnPreview, nullptr, "ppRptAnaVenCliResum", false},
        {"03", 0, f.OkBtn, nullptr, nullptr, false},  // nothing open: nothing said either
        {"03", 1, f.OkBtn, nullptr, nullptr, true},
        {"03", 1, f.BtnPreview, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        // The folder is emptied first, so the listing shows only this case's file.
        for (const QString& old : pdfFolder.entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(pdfFolder.filePath(old)));
        screen.titles.clear();
        const std::size_t shownBefore = messages_.shown().size();
        f.edVendedor->setText(QLatin1String(c.salesperson));
        f.edDetalle->setCurrentIndex(c.detail);
        // Focus is put back on edCombo each time, so the check that a button sends it to edDesde
        // means something.
        enter(f.edCombo);

        c.button->click();

        const QStringList files = pdfFolder.entryList(QDir::Files);
        EXPECT_EQ(files, c.file ? QStringList{QLatin1String(c.file)} : QStringList()) << c.salesperson;
        if (c.file) {
            EXPECT_GT(QFileInfo(pdfFolder.filePath(QLatin1String(c.file))).size(), 0);
        }
        EXPECT_EQ(screen.titles, c.preview ? QStringList{QLatin1String(c.preview)} : QStringList());
        ASSERT_EQ(messages_.shown().size(), shownBefore + (c.noDataMessage ? 1 : 0)) << c.salesperson;
        if (c.noDataMessage) {
            EXPECT_EQ(messages_.shown().back().text, QStringLiteral("No existe información con estos parámetros"));
            EXPECT_EQ(messages_.shown().back().flags, 0x30);
        }
        EXPECT_EQ(focused(), f.edDesde);
    }
    // The hourglass was off at every preview and is gone afterwards.
    EXPECT_FALSE(screen.hourglassOverPreview);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    setScreenPresenter(nullptr);
}

TEST_F(AgingFormTest, SalespersonThatWouldNameAnotherFolderWritesNoFile)
{
    TfmRptAnaVenClie& f = form();
    const QDir pdfFolder(QDir(programFolder()).filePath(QStringLiteral("PDF")));
    ASSERT_TRUE(pdfFolder.mkpath(QStringLiteral("sub")));
    // The database is changed so that this code has rows; a file name built from it would reach
    // outside the PDF folder.
    db.execute("UPDATE dbo.SAACXC SET CodVend = '../01' WHERE CodVend = '01'");
    f.edVendedor->setText(QStringLiteral("../01"));
    f.OkBtn->click();
    ASSERT_EQ(messages_.shown().size(), 1u);
    EXPECT_EQ(messages_.shown()[0].flags, MessageBoxFlags::IconError);
    // Instead of writing anywhere, an error box is shown, and neither the program folder nor the
    // PDF folder gets a file.
    EXPECT_EQ(QDir(programFolder()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(pdfFolder.entryList(QDir::Files), QStringList());
}
