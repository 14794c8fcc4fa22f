#include "masterfiles/masterfileform.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "context/parametermemory.h"
#include "data/sqlbuilders.h"
#include "masterfiles/recordconflict.h"
#include "ui/controltag.h"
#include "support/answeringpresenter.h"
#include "support/qstringprinting.h"
#include "zonestest.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// A master-file form of the tests' own over the zones: the base's code and description, plus the
// class on the first page (field 3 of the permission profile).
class TfmZonas : public TfmArchiv {
public:
    TfmZonas(const QString& code, bool viewOnly, int deleteParameter = 0) : deleteParameter_(deleteParameter)
    {
        CurrentCode = code;
        ViewOnly = viewOnly;
        lbClase = new QLabel(QStringLiteral("Clase"), TabSheet1);
        lbClase->move(6, 12);
        edClase = new QLineEdit(TabSheet1);
        edClase->setGeometry(80, 10, 100, 21);
        setTag(edClase, 3);
        routeControl(edClase);
        FormCreate();
    }

    QLabel* lbClase;
    QLineEdit* edClase;
    using TfmArchiv::SetDetailEditing;

protected:
    void SetupGrid() override
    {
        TableName = QStringLiteral("SAZONA");
        KeyField = QStringLiteral("CodZona");
        ClassField = QStringLiteral("Clase");
        ClassCaption = QStringLiteral("Clase");
        ClassTabCaption = QStringLiteral("Cla&se");
        DeleteParameter = deleteParameter_;
        TfmArchiv::SetupGrid();
    }
    void BeforeShow() override
    {
        int top = 10;
        PlaceFieldRow(lbClase, edClase, top);
    }
    void ShowRecord(Query& data, bool keepCode) override
    {
        TfmArchiv::ShowRecord(data, keepCode);
        if (data.isOpen() && !data.eof())
            edClase->setText(data.field(QStringLiteral("Clase")).asString());
    }
    void BuildSaveStatement() override
    {
        TfmArchiv::BuildSaveStatement();
        AddColumns({QStringLiteral("Clase")}, {TypedValue::text(edClase->text())});
    }

private:
    int deleteParameter_;
};

using test::AnsweringPresenter;

const QString kDuplicate = QStringLiteral("Este código ya existe.\rNo se puede Incluir.");
const QString kAbandon = QStringLiteral("¿Desea abandonar los cambios?");

class MasterFileFormTest : public test::ZonesTest {
protected:
    std::unique_ptr<TfmZonas> openForm(const QString& code = {}, bool viewOnly = false, int deleteParameter = 0)
    {
        auto form = std::make_unique<TfmZonas>(code, viewOnly, deleteParameter);
        form->show();
        // Nothing names a current user, so the permissions' missing-user message comes first.
        messages->shown.clear();
        return form;
    }

    // Types into a field as a person would: enter it, change its text, leave it.
    static void type(TfmArchiv& form, QLineEdit* edit, const QString& text)
    {
        form.edEnter(edit);
        edit->setText(text);
        form.edExit(edit);
    }

    static QLineEdit* extraEdit(TfmArchiv& form, const QString& column)
    {
        for (const auto& entry : form.additionalFields().entries())
            if (entry.field.column == column)
                return qobject_cast<QLineEdit*>(entry.control);
        return nullptr;
    }

    static QStringList listKeys(TfmArchiv& form)
    {
        QStringList keys;
        Query& rows = form.FTable();
        const int at = rows.recordNumber();
        for (rows.first(); !rows.eof(); rows.next())
            keys << rows.field(QStringLiteral("CodZona")).asString();
        rows.moveTo(at);
        return keys;
    }

    static void selectPage(TfmArchiv& form, const QString& caption)
    {
        for (int i = 0; i < form.PageD->count(); ++i)
            if (QString(form.PageD->tabText(i)).remove(QLatin1Char('&')) == caption)
                form.PageD->setCurrentIndex(i);
    }

};

TEST_F(MasterFileFormTest, PagesAFullListUntilTheNextPageComesBackEmpty)
{
    auto form = openForm();
    EXPECT_EQ(form->RowsLoaded, 11);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z01")) << "the first row is on screen";
    EXPECT_FALSE(form->BtnPrev->isEnabled()) << "the first page of the list";
    EXPECT_TRUE(form->BtnNext->isEnabled()) << "a full page";

    form->BtnNextClick();
    EXPECT_FALSE(form->BtnNext->isEnabled());
    EXPECT_EQ(listKeys(*form).size(), 11) << "the grid keeps its rows";
    EXPECT_EQ(listKeys(*form).first(), QStringLiteral("Z01"));

    db.execute("INSERT INTO SAZONA (CodZona, Descrip) VALUES ('Z12', 'ZONA 12')");
    form->LoadList(QString());
    form->BtnNextClick();
    EXPECT_EQ(listKeys(*form), QStringList{QStringLiteral("Z12")});
    EXPECT_TRUE(form->BtnPrev->isEnabled());
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z12"));
    form->BtnPrevClick();
    EXPECT_EQ(listKeys(*form).first(), QStringLiteral("Z01"));
    EXPECT_FALSE(form->BtnPrev->isEnabled());
}

TEST_F(MasterFileFormTest, SearchesWithPatternsAndSortTabs)
{
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("*1"));
    form->BtnFindClick();
    EXPECT_EQ(listKeys(*form), (QStringList{QStringLiteral("Z01"), QStringLiteral("Z10"), QStringLiteral("Z11")}));
    EXPECT_FALSE(form->BtnNext->isEnabled());

    form->edBuscar->setText(QStringLiteral("*"));
    form->BtnFindClick();
    EXPECT_EQ(listKeys(*form).size(), 11) << "a lone * lists from the first code";

    form->TabSort->setCurrentIndex(2);  // the class
    form->edBuscar->setText(QStringLiteral("c0"));
    form->BtnFindClick();
    EXPECT_EQ(listKeys(*form), (QStringList{QStringLiteral("Z03"), QStringLiteral("Z06"), QStringLiteral("Z09")}));
    EXPECT_EQ(form->TabSort->count(), 3);
}

TEST_F(MasterFileFormTest, LeavingTheSearchBoxAfterTheFindButtonDoesNotSearchAgain)
{
    auto form = openForm();
    form->edEnter(form->edBuscar);
    form->edBuscar->setText(QStringLiteral("Z05"));
    form->BtnFindClick();
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z05"));
    form->ModBtnClick();
    // "Modificar" moves the focus out of the search box: the search it holds is already made.
    form->edExit(form->edBuscar);
    EXPECT_TRUE(form->Editing);
    EXPECT_TRUE(form->Edit2->isEnabled());
}

TEST_F(MasterFileFormTest, InsertsANewCodeAndRefusesAnExistingOne)
{
    auto form = openForm();
    form->NewBtnClick();
    EXPECT_TRUE(form->Edit1->isEnabled());
    type(*form, form->Edit1, QStringLiteral("Z05"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], kDuplicate);
    EXPECT_EQ(form->Edit1->text(), QString()) << "the text before comes back";

    type(*form, form->Edit1, QStringLiteral("N01"));
    EXPECT_EQ(form->CurrentCode, QStringLiteral("N01"));
    EXPECT_TRUE(form->Inserting);
    type(*form, form->Edit2, QStringLiteral("  Zona nueva "));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("Zona nueva"));
    QLineEdit* encargado = extraEdit(*form, QStringLiteral("Encargado"));
    ASSERT_NE(encargado, nullptr);
    EXPECT_FALSE(form->OkBtn->isEnabled()) << "the required Encargado is empty";
    type(*form, encargado, QStringLiteral("Ana"));
    EXPECT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();

    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='N01'"), "Zona nueva");
    EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='N01'"), "Ana");
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(messages->shown.size(), 1u) << "no command failed";
}

TEST_F(MasterFileFormTest, SavesANewRecordAndItsGroupAsInsertThenUpdate)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("N02"));
    type(*form, form->Edit2, QStringLiteral("Primera"));
    type(*form, extraEdit(*form, QStringLiteral("Encargado")), QStringLiteral("Ana"));
    type(*form, extraEdit(*form, QStringLiteral("Visitas")), QStringLiteral("4"));
    form->OkBtnClick();
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01 WHERE CodZona='N02'"), "1");

    // Found again with the search box; turning to its page shows the group's values.
    form->edBuscar->setText(QStringLiteral("N02"));
    form->BtnFindClick();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("N02"));
    selectPage(*form, QStringLiteral("Responsable"));
    EXPECT_EQ(extraEdit(*form, QStringLiteral("Encargado"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(extraEdit(*form, QStringLiteral("Visitas"))->text(), QStringLiteral("4"));
    form->ModBtnClick();
    EXPECT_FALSE(form->Edit1->isEnabled());
    type(*form, form->Edit2, QStringLiteral("Segunda"));
    type(*form, extraEdit(*form, QStringLiteral("Encargado")), QStringLiteral("Luis"));
    for (const char* notACount : {"12,5", "99999999999"}) {
        type(*form, extraEdit(*form, QStringLiteral("Visitas")), QString::fromLatin1(notACount));
        EXPECT_EQ(extraEdit(*form, QStringLiteral("Visitas"))->text(), QStringLiteral("4")) << notACount << ": back to the value at entry";
    }
    form->OkBtnClick();

    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA WHERE CodZona='N02'"), "1");
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='N02'"), "Segunda");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01 WHERE CodZona='N02'"), "1");
    EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='N02'"), "Luis");
    EXPECT_EQ(db.scalar("SELECT Visitas FROM SAZONA_01 WHERE CodZona='N02'"), "4");
    EXPECT_TRUE(messages->shown.empty());
}

// A new code typed, then changed to one that exists: the refusal brings the new code back and the
// record is still a new one, so it is inserted rather than updated into nothing.
TEST_F(MasterFileFormTest, ARefusedCodeKeepsTheRecordANewOne)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("N03"));
    type(*form, form->Edit1, QStringLiteral("Z02"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("N03"));
    EXPECT_TRUE(form->Inserting);
    type(*form, form->Edit2, QStringLiteral("Nueva"));
    type(*form, extraEdit(*form, QStringLiteral("Encargado")), QStringLiteral("Eva"));
    form->OkBtnClick();
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='N03'"), "Nueva");
}

TEST_F(MasterFileFormTest, SavesWithF3TheCodeStillBeingTyped)
{
    auto form = openForm();
    form->NewBtnClick();
    type(*form, form->Edit2, QStringLiteral("Con F3"));
    type(*form, extraEdit(*form, QStringLiteral("Encargado")), QStringLiteral("Eva"));
    form->edEnter(form->Edit1);
    form->Edit1->setFocus();
    form->Edit1->setText(QStringLiteral("N04"));
    form->OkBtnClick();
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='N04'"), "Con F3");
    EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='N04'"), "Eva");
}

TEST_F(MasterFileFormTest, DeletingTheLastRecordLeavesInsertMode)
{
    db.execute("DELETE FROM SAZONA WHERE CodZona<>'Z01'\n"
               "INSERT INTO SAZONA_01 (CodZona, Encargado) VALUES ('Z01', 'Ana')\n"
               "INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES ('Z01', 'Norte')");
    auto form = openForm();
    ASSERT_EQ(form->Edit1->text(), QStringLiteral("Z01"));
    messages->answers = {MessageBoxResult::No};
    form->DelBtnClick();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA"), "1") << "No at the confirmation deletes nothing";

    form->DelBtnClick();
    EXPECT_EQ(messages->shown.back(), QStringLiteral("Confirme si desea eliminar éste registro"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA"), "0");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "0") << "detail rows go with the record";
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01"), "1") << "single-record groups stay";
    EXPECT_TRUE(form->Inserting);
    EXPECT_TRUE(form->Editing);
    EXPECT_TRUE(form->Edit1->isEnabled());
    EXPECT_EQ(form->Edit1->text(), QString());
    EXPECT_EQ(form->Edit2->text(), QString());
}

// Deleting a zone is guarded by parameter 24 of module 901, which the fixture lets level 1 grant.
TEST_F(MasterFileFormTest, AGuardedDeleteNeedsThePreparedParametersAndAnAuthorization)
{
    auto unprepared = openForm(QString(), false, 24);
    EXPECT_FALSE(unprepared->DeleteAllowed) << "nothing prepared the parameter memory";
    EXPECT_FALSE(unprepared->DelBtn->isVisibleTo(unprepared.get()));
    unprepared.reset();

    const auto memory = [](std::initializer_list<const char*> texts) {
        QStringList lines;
        for (const char* text : texts)
            lines << QString::fromUtf8(text).replace(QLatin1Char('|'), kParameterMemorySeparator);
        return lines;
    };
    setParameterMemory(memory({"M|901", "P|24|1|1|1"}));
    auto form = openForm(QString(), false, 24);
    EXPECT_TRUE(form->DeleteAllowed);
    EXPECT_TRUE(form->DelBtn->isVisibleTo(form.get()));
    // Five buttons under the list, none past its edge.
    EXPECT_LE(form->BtnNext->geometry().right(), form->pnGrid->width());
    form->DelBtnClick();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA WHERE CodZona='Z01'"), "1") << "no user, no authorization";
    EXPECT_TRUE(std::none_of(messages->shown.begin(), messages->shown.end(),
                             [](const QString& text) { return text.startsWith(QStringLiteral("Confirme")); }));

    // A supervisor identifies in the authorization dialog.
    struct Supervisor : AuthorizationAsker {
        AuthorizationAnswer ask(int) override { return {1, QStringLiteral("ADMIN")}; }
    };
    const auto previousAsker = setAuthorizationAsker(std::make_shared<Supervisor>());
    contextGlobals().currentUserCode = QStringLiteral("ADMIN");
    form->DelBtnClick();
    contextGlobals().currentUserCode.clear();
    setAuthorizationAsker(previousAsker);
    setParameterMemory(std::nullopt);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA WHERE CodZona='Z01'"), "0");
}

// The list's keys run its buttons' commands, through the same guard: where "Borrar" is not
// offered, or its authorization is refused, the Delete key deletes nothing and does not ask to
// confirm. While
// a record is edited no list command runs, whatever calls it.
TEST_F(MasterFileFormTest, TheListsKeysGoThroughTheGuardsOfItsButtons)
{
    const struct {
        const char* name;
        bool deleteActive;
    } cases[] = {{"delete parameter not active", false}, {"no user to authorize it", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.deleteActive)
            setParameterMemory(QStringList{QStringLiteral("M") + kParameterMemorySeparator + QStringLiteral("901"),
                                           QStringLiteral("P%1%2%1%3%1%3%1%3").arg(kParameterMemorySeparator).arg(24).arg(1)});
        auto form = openForm(QString(), false, 24);
        setParameterMemory(std::nullopt);
        EXPECT_EQ(form->DelBtn->isVisibleTo(form.get()), c.deleteActive);
        QTest::keyClick(form->DBGrid, Qt::Key_Delete);
        EXPECT_TRUE(std::none_of(messages->shown.begin(), messages->shown.end(),
                                 [](const QString& text) { return text.startsWith(QStringLiteral("Confirme")); }));
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA WHERE CodZona='Z01'"), "1");
    }

    auto form = openForm();
    form->ModBtnClick();
    type(*form, form->Edit2, QStringLiteral("Cambiada"));
    form->NewBtnClick();
    form->DelBtnClick();
    EXPECT_TRUE(form->Editing);
    EXPECT_FALSE(form->Inserting);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z01"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("Cambiada"));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA WHERE CodZona='Z01'"), "1");
}

// A save that cannot be written whole writes nothing, says why in the library's box, and keeps the
// record being edited as the user left it: a statement the server refuses (the group's table holds
// shorter names than its definition promises), another user's change, a code taken meanwhile.
TEST_F(MasterFileFormTest, ASaveThatIsNotWrittenKeepsWhatTheUserTyped)
{
    db.execute("DROP TABLE SAZONA_01\n"
               "CREATE TABLE SAZONA_01 (CodZona VARCHAR(10) NOT NULL, Encargado VARCHAR(5) NULL, Visitas INT NULL, "
               "Meta DECIMAL(28,4) NULL, Inicio DATETIME NULL, Rural SMALLINT NULL, Notas TEXT NULL)");
    const QString refused = QStringLiteral("ERROR EN LA EJECUCION DEL COMANDO\r");
    const struct {
        const char* name;
        const char* code;  // a new record's, else the zone modified
        bool inserting;
        const char* manager;
        const char* meanwhile;  // another user's statement between the start and the save
        QString message;        // the start of it
        const char* storedDescription;
    } cases[] = {
        {"a refused group row of a new record", "N01", true, "Anastasia", "", refused, ""},
        {"a refused group row of a stored record", "Z02", false, "Anastasia", "", refused, "ZONA 2"},
        {"another user's change", "Z02", false, "Eva", "UPDATE SAZONA SET Descrip='De otro' WHERE CodZona='Z02'",
         QStringLiteral("El registro fue modificado por otro usuario"), "De otro"},
        {"a code taken meanwhile", "N01", true, "Eva", "INSERT INTO SAZONA (CodZona, Descrip) VALUES ('N01', 'De otro')", kDuplicate,
         "De otro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.code);
        auto form = openForm();
        if (c.inserting) {
            form->NewBtnClick();
            type(*form, form->Edit1, code);
        } else {
            form->edBuscar->setText(code);
            form->BtnFindClick();
            form->ModBtnClick();
        }
        type(*form, form->Edit2, QStringLiteral("Mía"));
        type(*form, extraEdit(*form, QStringLiteral("Encargado")), QString::fromLatin1(c.manager));
        if (*c.meanwhile != '\0')
            db.execute(c.meanwhile);
        form->OkBtnClick();

        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].startsWith(c.message)) << messages->shown[0].toStdString();
        EXPECT_TRUE(form->Editing);
        EXPECT_EQ(form->Inserting, c.inserting);
        EXPECT_EQ(form->Edit1->text(), code);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("Mía"));
        EXPECT_EQ(extraEdit(*form, QStringLiteral("Encargado"))->text(), QString::fromLatin1(c.manager));
        EXPECT_TRUE(form->OkBtn->isVisible() && form->OkBtn->isEnabled()) << "it can be saved again once corrected";
        EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='" + std::string(c.code) + "'"), c.storedDescription);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01"), "0");
        db.execute("DELETE FROM SAZONA WHERE CodZona='N01'\nUPDATE SAZONA SET Descrip='ZONA 2' WHERE CodZona='Z02'");
        messages->shown.clear();
    }
}

// Two desks on one zone: the second save meets the first one's change. The message names what the
// other user changed, with its new value, and the person's answer decides what the record on
// screen becomes; the next "Actualizar" then saves, or reports only a change made since.
TEST_F(MasterFileFormTest, ASaveThatMeetsAnotherUsersChangeLetsThePersonChoose)
{
    using Choice = RecordConflict::Choice;
    const struct {
        const char* name;
        Choice choice;
        bool editing;  // after the choice
        const char* description;  // on screen after the choice, then stored once saved
        const char* manager;
    } cases[] = {
        {"taking theirs keeps my visits", Choice::TakeTheirs, true, "Zona de Beto", "Beto"},
        {"keeping mine", Choice::KeepMine, true, "ZONA 2", "Ana"},
        {"discarding mine", Choice::DiscardMine, false, "Zona de Beto", "Beto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE SAZONA SET Descrip='ZONA 2' WHERE CodZona='Z02'\nDELETE FROM SAZONA_01");
        auto mine = openForm(QString());
        auto theirs = openForm(QString());
        for (TfmZonas* form : {mine.get(), theirs.get()}) {
            form->edBuscar->setText(QStringLiteral("Z02"));
            form->BtnFindClick();
            form->ModBtnClick();
        }
        type(*mine, extraEdit(*mine, QStringLiteral("Encargado")), QStringLiteral("Ana"));
        type(*mine, extraEdit(*mine, QStringLiteral("Visitas")), QStringLiteral("7"));
        type(*theirs, theirs->Edit2, QStringLiteral("Zona de Beto"));
        type(*theirs, extraEdit(*theirs, QStringLiteral("Encargado")), QStringLiteral("Beto"));
        theirs->OkBtnClick();
        ASSERT_TRUE(messages->shown.empty());

        messages->answers = {static_cast<int>(c.choice)};
        mine->OkBtnClick();
        ASSERT_EQ(messages->shown.size(), 1u);
        const QString question = messages->shown[0];
        EXPECT_TRUE(question.startsWith(QStringLiteral("El registro fue modificado por otro usuario\r"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("\r    Descripción: Zona de Beto\r"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("\r    Encargado (Responsable): Beto   (usted escribió: Ana)\r"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Visitas"))) << "the other user's empty visits were saved as the 0 they stand for";
        EXPECT_EQ(mine->Editing, c.editing);
        EXPECT_EQ(mine->Edit1->text(), QStringLiteral("Z02"));
        EXPECT_EQ(mine->Edit2->text(), QString::fromUtf8(c.description));
        EXPECT_EQ(extraEdit(*mine, QStringLiteral("Encargado"))->text(), QString::fromUtf8(c.manager));
        EXPECT_EQ(extraEdit(*mine, QStringLiteral("Visitas"))->text(), c.choice == Choice::DiscardMine ? QStringLiteral("0") : QStringLiteral("7"));
        if (!c.editing)
            continue;

        messages->shown.clear();
        mine->OkBtnClick();
        EXPECT_TRUE(messages->shown.empty()) << "the choice is made once";
        EXPECT_FALSE(mine->Editing);
        EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='Z02'"), c.description);
        EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='Z02'"), c.manager);
        EXPECT_EQ(db.scalar("SELECT Visitas FROM SAZONA_01 WHERE CodZona='Z02'"), "7");
        messages->shown.clear();
    }
}

// After a choice, a change made since is a new conflict, told with its own values.
TEST_F(MasterFileFormTest, AChangeMadeAfterTheChoiceIsANewConflict)
{
    auto mine = openForm();
    mine->edBuscar->setText(QStringLiteral("Z02"));
    mine->BtnFindClick();
    mine->ModBtnClick();
    type(*mine, extraEdit(*mine, QStringLiteral("Encargado")), QStringLiteral("Ana"));
    for (const char* other : {"Primera", "Segunda"}) {
        db.execute("UPDATE SAZONA SET Descrip='" + std::string(other) + "' WHERE CodZona='Z02'");
        messages->answers = {static_cast<int>(RecordConflict::Choice::TakeTheirs)};
        mine->OkBtnClick();
        ASSERT_EQ(messages->shown.size(), 1u) << other;
        EXPECT_TRUE(messages->shown[0].contains(QStringLiteral("Descripción: ") + QString::fromLatin1(other) + u'\r')) << messages->shown[0].toStdString();
        EXPECT_EQ(mine->Edit2->text(), QString::fromLatin1(other));
        messages->shown.clear();
    }
    mine->OkBtnClick();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='Z02'"), "Segunda");
    EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='Z02'"), "Ana");
}

// The routes of a new zone wait for the zone: they are shown on its page, written with its save
// under the code it is saved with, and leave nothing behind when the zone is not saved, whatever
// the way it is left, its code changed or taken meanwhile by another user.
TEST_F(MasterFileFormTest, ANewRecordsDetailRowsAreWrittenOnlyWithIt)
{
    const auto routes = [&](TfmArchiv& form) {
        QueryGrid* grid = form.additionalFields().groupOfPage(3)->grid;
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown << grid->model()->index(row, 0).data().toString();
        return shown;
    };
    const struct {
        const char* name;
        std::function<void(TfmZonas&)> then;  // after the routes Norte, Sur and Este were accepted for N01
        const char* storedUnder;              // the code the routes end under; empty: none stored
        const char* storedRoutes;
        std::vector<QString> messages;
    } cases[] = {
        {"saved", [](TfmZonas& form) { form.OkBtnClick(); }, "N01", "Norte,Sur,Este", {}},
        {"a route modified and one deleted, then saved",
         [&](TfmZonas& form) {
             QueryGrid* grid = form.additionalFields().groupOfPage(3)->grid;
             grid->setCurrentIndex(grid->model()->index(1, 0));
             form.grdBtnModClick();
             type(form, extraEdit(form, QStringLiteral("Ruta")), QStringLiteral("Sureste"));
             form.grdBtnOkClick();
             EXPECT_EQ(routes(form), QStringList({"Norte", "Sureste", "Este"}));
             grid->setCurrentIndex(grid->model()->index(0, 0));
             form.grdBtnDelClick();
             EXPECT_EQ(routes(form), QStringList({"Sureste", "Este"}));
             form.OkBtnClick();
         },
         "N01", "Sureste,Este", {QStringLiteral("Confirme si desea eliminar éste registro")}},
        {"a route still being edited when saved",
         [](TfmZonas& form) {
             form.grdBtnAddClick();
             type(form, extraEdit(form, QStringLiteral("Ruta")), QStringLiteral("Oeste"));
             form.OkBtnClick();
         },
         "N01", "Norte,Sur,Este,Oeste", {}},
        {"the code changed, then saved",
         [](TfmZonas& form) {
             type(form, form.Edit1, QStringLiteral("N07"));
             form.OkBtnClick();
         },
         "N07", "Norte,Sur,Este", {}},
        {"the code taken by another user meanwhile",
         [&](TfmZonas& form) {
             db.execute("INSERT INTO SAZONA (CodZona, Descrip) VALUES ('N01', 'De otro')");
             form.OkBtnClick();
             EXPECT_TRUE(form.Editing) << "the zone stays to be given another code";
             EXPECT_EQ(routes(form), QStringList({"Norte", "Sur", "Este"}));
         },
         "", "", {kDuplicate}},
        {"the code taken meanwhile, then changed and saved",
         [&](TfmZonas& form) {
             db.execute("INSERT INTO SAZONA (CodZona, Descrip) VALUES ('N01', 'De otro')");
             form.OkBtnClick();
             type(form, form.Edit1, QStringLiteral("N08"));
             form.OkBtnClick();
         },
         "N08", "Norte,Sur,Este", {kDuplicate}},
        {"Salir", [](TfmZonas& form) { form.OutBtn->click(); }, "", "", {kAbandon}},
        {"Escape", [](TfmZonas& form) { QTest::keyClick(&form, Qt::Key_Escape); }, "", "", {kAbandon}},
        {"the window closed", [](TfmZonas& form) { form.close(); }, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM SAZONA WHERE CodZona LIKE 'N%'\nDELETE FROM SAZONA_02");
        auto form = openForm();
        form->NewBtnClick();
        type(*form, form->Edit1, QStringLiteral("N01"));
        type(*form, form->Edit2, QStringLiteral("Nueva"));
        type(*form, extraEdit(*form, QStringLiteral("Encargado")), QStringLiteral("Ana"));
        selectPage(*form, QStringLiteral("Rutas"));
        for (const char* route : {"Norte", "Sur", "Este"}) {
            form->grdBtnAddClick();
            type(*form, extraEdit(*form, QStringLiteral("Ruta")), QString::fromLatin1(route));
            form->grdBtnOkClick();
        }
        ASSERT_EQ(routes(*form), QStringList({"Norte", "Sur", "Este"}));
        ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "0") << "nothing is written before the zone";

        c.then(*form);
        EXPECT_EQ(messages->shown, c.messages);
        const std::string under = c.storedUnder;
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE CodZona<>'" + under + "'"), "0");
        const QStringList stored = QString::fromLatin1(c.storedRoutes).split(u',', Qt::SkipEmptyParts);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), std::to_string(stored.size()));
        for (const QString& route : stored)
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE Ruta='" + route.toStdString() + "'"), "1") << route.toStdString();
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE CONVERT(VARCHAR(10), FecTrn, 120)<>'2024-05-15'"), "0");
        messages->shown.clear();
    }
}

// The person in charge of a zone (a single-record group) is written only when this user changed
// it, and then only when nobody changed it since it was shown: a save never undoes another user's
// change that this user did not touch.
TEST_F(MasterFileFormTest, AGroupRowIsWrittenOnlyWhenChangedAndNotChangedMeanwhile)
{
    const struct {
        const char* name;
        const char* typed;      // empty: the group is left as shown
        const char* meanwhile;  // another user's statement between the start and the save
        std::vector<QString> messages;
        const char* storedDescription;
        const char* storedManager;
    } cases[] = {
        {"changed", "Luis", "SELECT 1", {}, "Mía", "Luis"},
        {"untouched, changed by another user", "", "UPDATE SAZONA_01 SET Encargado='Eva' WHERE CodZona='Z02'", {}, "Mía", "Eva"},
        {"changed by both", "Luis", "UPDATE SAZONA_01 SET Encargado='Eva' WHERE CodZona='Z02'",
         {QStringLiteral("El registro fue modificado por otro usuario")}, "ZONA 2", "Eva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM SAZONA_01\nUPDATE SAZONA SET Descrip='ZONA 2' WHERE CodZona='Z02'\n"
                   "INSERT INTO SAZONA_01 (CodZona, Encargado) VALUES ('Z02', 'Ana')");
        auto form = openForm();
        form->edBuscar->setText(QStringLiteral("Z02"));
        form->BtnFindClick();
        form->ModBtnClick();
        type(*form, form->Edit2, QStringLiteral("Mía"));
        if (*c.typed != '\0')
            type(*form, extraEdit(*form, QStringLiteral("Encargado")), QString::fromLatin1(c.typed));
        db.execute(c.meanwhile);
        form->OkBtnClick();
        // A conflict's question opens with the stored message and goes on to the fields.
        std::vector<QString> opening;
        for (const QString& shown : messages->shown)
            opening.push_back(shown.section(u'\r', 0, 0));
        EXPECT_EQ(opening, c.messages);
        EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='Z02'"), c.storedDescription);
        EXPECT_EQ(db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona='Z02'"), c.storedManager);
        messages->shown.clear();
    }
}

// A stored zone's route is written by its own "Aceptar", whole, and not for a zone another user
// deleted meanwhile: it would belong to nothing.
TEST_F(MasterFileFormTest, ARouteIsNotWrittenForAZoneDeletedMeanwhile)
{
    auto form = openForm();
    form->edBuscar->setText(QStringLiteral("Z02"));
    form->BtnFindClick();
    form->ModBtnClick();
    selectPage(*form, QStringLiteral("Rutas"));
    form->grdBtnAddClick();
    type(*form, extraEdit(*form, QStringLiteral("Ruta")), QStringLiteral("Norte"));
    db.execute("DELETE FROM SAZONA WHERE CodZona='Z02'");
    form->grdBtnOkClick();
    EXPECT_EQ(messages->shown, std::vector<QString>{QStringLiteral("El registro fue eliminado por otro usuario")});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "0");
}

TEST_F(MasterFileFormTest, EscapeAsksOnlyWhenTheRecordHasACode)
{
    auto form = openForm();
    form->ModBtnClick();
    messages->answers = {MessageBoxResult::No};
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0], kAbandon);
    EXPECT_TRUE(form->Editing) << "No stays";
    EXPECT_TRUE(form->isVisible());

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(messages->shown.size(), 2u);
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z01"));

    form->NewBtnClick();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(messages->shown.size(), 2u) << "a new record without a code is left without asking";
    EXPECT_FALSE(form->Editing);
    EXPECT_TRUE(form->isVisible());

    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible()) << "Escape while browsing closes the form";
}

TEST_F(MasterFileFormTest, AFieldTheProfileMarksNotEditableIsNeverEnabled)
{
    auto form = openForm();
    EXPECT_TRUE(form->edClase->isVisible());
    EXPECT_FALSE(form->edClase->isEnabled());
    form->ModBtnClick();
    EXPECT_TRUE(form->Edit2->isEnabled());
    EXPECT_FALSE(form->edClase->isEnabled());
    form->OutBtnClick();
    form->NewBtnClick();
    EXPECT_TRUE(form->Edit1->isEnabled());
    EXPECT_FALSE(form->edClase->isEnabled());
}

TEST_F(MasterFileFormTest, AFieldTheProfileHidesLeavesNoRow)
{
    db.execute("UPDATE SAFLDREF SET TipoC=0 WHERE Tabla='SAZONA'\n"
               "INSERT INTO SSFLDS (CodNivl, Tabla, NCampo, Activo, Editable, Descrip) VALUES ('_U_VEND01', 'SAZONA', 3, 0, 1, 'Clase')");
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    auto form = openForm();
    contextGlobals().currentUserCode.clear();
    EXPECT_FALSE(form->edClase->isVisibleTo(form.get()));
    EXPECT_FALSE(form->lbClase->isVisibleTo(form.get()));
}

TEST_F(MasterFileFormTest, ViewOnlyShowsOneRecordWithoutTheList)
{
    auto form = openForm(QStringLiteral("Z07"), true);
    EXPECT_FALSE(form->pnGrid->isVisible());
    EXPECT_EQ(form->width(), 710 - 361);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Z07"));
    EXPECT_FALSE(form->Edit2->isEnabled());
    EXPECT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_FALSE(form->isVisible());

    auto missing = openForm(QStringLiteral("NADA"), true);
    EXPECT_TRUE(missing->FTable().isEmpty());
    EXPECT_FALSE(missing->Inserting) << "view-only adds nothing";
}

TEST_F(MasterFileFormTest, BuildsPagesAndControlsForTheGroups)
{
    auto form = openForm();
    ASSERT_EQ(form->PageD->count(), 3);
    // Each page the users named takes an Alt letter the form leaves free.
    EXPECT_EQ(form->PageD->tabText(1), QStringLiteral("&Responsable"));
    EXPECT_EQ(form->PageD->tabText(2), QStringLiteral("R&utas"));
    EXPECT_EQ(form->SinglePages, std::set<int>{2});
    EXPECT_EQ(form->DetailPages, std::set<int>{3});
    QStringList columns;
    for (const auto& entry : form->additionalFields().entries())
        columns << entry.field.column + QLatin1Char(':') + QString::number(tagOf(entry.control));
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Encargado:1004"), QStringLiteral("Visitas:1002"), QStringLiteral("Meta:1003"),
                                    QStringLiteral("Inicio:1005"), QStringLiteral("Rural:1006"), QStringLiteral("Notas:0"),
                                    QStringLiteral("Ruta:1004"), QStringLiteral("Clientes:1002")}));
    EXPECT_FALSE(extraEdit(*form, QStringLiteral("Encargado"))->isEnabled());
    form->ModBtnClick();
    EXPECT_TRUE(extraEdit(*form, QStringLiteral("Encargado"))->isEnabled());
    EXPECT_FALSE(extraEdit(*form, QStringLiteral("Ruta"))->isEnabled()) << "detail fields wait for Agregar or Modificar";
}

TEST_F(MasterFileFormTest, GroupsWithoutATableGiveEmptyPagesAndNoGroupsSaveNothingExtra)
{
    db.execute("INSERT INTO SAAGRUPOS (CodTbl, NumGrp, AliasGrp, EsTrans) VALUES ('SAZONA', 3, 'Sin tabla', 0)");
    auto withMissing = openForm();
    EXPECT_EQ(withMissing->PageD->count(), 4);
    EXPECT_EQ(withMissing->additionalFields().entries().size(), 8u) << "the group without a table has no fields";
    withMissing.reset();

    db.execute("DELETE FROM SAAGRUPOS WHERE CodTbl='SAZONA'");
    auto form = openForm();
    EXPECT_EQ(form->PageD->count(), 1);
    form->NewBtnClick();
    type(*form, form->Edit1, QStringLiteral("N05"));
    type(*form, form->Edit2, QStringLiteral("Sin grupos"));
    ASSERT_TRUE(form->OkBtn->isEnabled());
    form->OkBtnClick();
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SAZONA WHERE CodZona='N05'"), "Sin grupos");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01"), "0");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(MasterFileFormTest, DetailRowsAreAddedModifiedAndDeletedByTheirNumber)
{
    db.execute("INSERT INTO SAZONA_02 (CodZona, Ruta, Clientes) VALUES ('Z02', 'Ajena', 1)");
    auto form = openForm();
    form->ModBtnClick();
    selectPage(*form, QStringLiteral("Rutas"));
    EXPECT_TRUE(form->grdBtnAdd->isVisible());
    EXPECT_FALSE(form->grdBtnMod->isVisible()) << "no rows yet";

    for (const char* route : {"Norte", "Sur"}) {
        form->grdBtnAddClick();
        EXPECT_TRUE(form->grdBtnOk->isVisible());
        EXPECT_FALSE(form->grdBtnOk->isEnabled()) << "the required Ruta is empty";
        type(*form, extraEdit(*form, QStringLiteral("Ruta")), QString::fromUtf8(route));
        type(*form, extraEdit(*form, QStringLiteral("Clientes")), QStringLiteral("3"));
        EXPECT_TRUE(form->grdBtnOk->isEnabled());
        form->grdBtnOkClick();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE CodZona='Z01'"), "2");
    EXPECT_EQ(db.scalar("SELECT CONVERT(VARCHAR(10), FecTrn, 120) FROM SAZONA_02 WHERE Ruta='Sur'"), "2024-05-15");
    const std::string north = db.scalar("SELECT NroUnico FROM SAZONA_02 WHERE Ruta='Norte'");

    QueryGrid* grid = form->additionalFields().groupOfPage(3)->grid;
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(extraEdit(*form, QStringLiteral("Ruta"))->text(), QStringLiteral("Norte"));
    form->grdBtnModClick();
    type(*form, extraEdit(*form, QStringLiteral("Ruta")), QStringLiteral("Noreste"));
    form->grdBtnOkClick();
    EXPECT_EQ(db.scalar("SELECT Ruta FROM SAZONA_02 WHERE NroUnico=" + north), "Noreste");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE Ruta='Sur'"), "1");

    grid->setCurrentIndex(grid->model()->index(0, 0));
    form->grdBtnDelClick();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE NroUnico=" + north), "0");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "2") << "only that row goes";
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_TRUE(messages->shown.size() == 1 && messages->shown[0] == QStringLiteral("Confirme si desea eliminar éste registro"));
}

// The routes' table has no key, so the server returns its rows as they lie: the grid, which is
// edited by its highlighted row, must show them in the order of their numbers all the same.
TEST_F(MasterFileFormTest, DetailRowsKeepTheOrderOfTheirNumbersWhereverTheyLie)
{
    db.execute("SET IDENTITY_INSERT SAZONA_02 ON\n"
               "INSERT INTO SAZONA_02 (NroUnico, CodZona, Ruta, Clientes) VALUES (7, 'Z01', 'Oeste', 1)\n"
               "INSERT INTO SAZONA_02 (NroUnico, CodZona, Ruta, Clientes) VALUES (3, 'Z01', 'Este', 2)\n"
               "INSERT INTO SAZONA_02 (NroUnico, CodZona, Ruta, Clientes) VALUES (5, 'Z01', 'Centro', 3)\n"
               "SET IDENTITY_INSERT SAZONA_02 OFF");
    auto form = openForm();
    form->ModBtnClick();
    selectPage(*form, QStringLiteral("Rutas"));
    QueryGrid* grid = form->additionalFields().groupOfPage(3)->grid;
    const auto routes = [&] {
        QStringList shown;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown << grid->model()->index(row, 0).data().toString();
        return shown;
    };
    EXPECT_EQ(routes(), QStringList({"Este", "Centro", "Oeste"}));

    // The second row shown is the one modified, and stays second.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(extraEdit(*form, QStringLiteral("Ruta"))->text(), QStringLiteral("Centro"));
    form->grdBtnModClick();
    type(*form, extraEdit(*form, QStringLiteral("Ruta")), QStringLiteral("Centro Sur"));
    form->grdBtnOkClick();
    EXPECT_EQ(db.scalar("SELECT Ruta FROM SAZONA_02 WHERE NroUnico=5"), "Centro Sur");
    EXPECT_EQ(routes(), QStringList({"Este", "Centro Sur", "Oeste"}));

    grid->setCurrentIndex(grid->model()->index(2, 0));
    form->grdBtnDelClick();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE NroUnico=7"), "0");
    EXPECT_EQ(routes(), QStringList({"Este", "Centro Sur"}));
}

}  // namespace

// A pasted code goes through the same filter as typed keys: blanks, quotes and "%" never reach
// the key.
TEST_F(MasterFileFormTest, APastedCodeKeepsOnlyTheCharactersOfACode)
{
    const struct {
        const char* pasted;
        const char* kept;
    } cases[] = {{"n 01", "N01"}, {"O'Neil%", "ONEIL"}, {"a-1.b_2", "A-1.B_2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        auto form = openForm();
        form->NewBtnClick();
        ASSERT_TRUE(form->Edit1->hasFocus() || form->Edit1->isEnabled());
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(c.kept));
    }
}

// Opened view-only on a code that does not exist, the form shows nothing, adds nothing, and
// no command of its detail rows writes.
TEST_F(MasterFileFormTest, AViewOnlyFormOnAMissingCodeStaysViewOnly)
{
    auto form = openForm(QStringLiteral("NADA"), true);
    EXPECT_FALSE(form->Inserting);
    EXPECT_FALSE(form->Editing);
    EXPECT_FALSE(form->Edit1->isEnabled());
    selectPage(*form, QStringLiteral("Rutas"));
    form->grdBtnAddClick();
    EXPECT_FALSE(form->DetailEditing) << "Agregar";
    QTest::keyClick(form.get(), Qt::Key_F3);
    form->grdBtnOkClick();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "0");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA"), "11");
}

// A record on screen in view-only mode: its detail rows are not changed either.
TEST_F(MasterFileFormTest, AViewOnlyRecordsDetailRowsTakeNoCommand)
{
    db.execute("INSERT INTO SAZONA_02 (CodZona, Ruta, Clientes) VALUES ('Z03', 'Norte', 1)");
    auto form = openForm(QStringLiteral("Z03"), true);
    selectPage(*form, QStringLiteral("Rutas"));
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Agregar", [&] { form->grdBtnAddClick(); }},
        {"Modificar", [&] { form->grdBtnModClick(); }},
        {"Borrar", [&] { form->grdBtnDelClick(); }},
        {"Aceptar", [&] { form->grdBtnOkClick(); }},
    };
    for (const auto& [name, command] : commands) {
        command();
        EXPECT_FALSE(form->DetailEditing) << name;
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02 WHERE CodZona='Z03' AND Ruta='Norte'"), "1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "1");
}

// A new record in an empty file: leaving it, by "Salir" or Escape, closes the file, and nothing of
// it was written.
TEST_F(MasterFileFormTest, LeavingANewRecordOfAnEmptyFileLeavesNothing)
{
    const std::pair<const char*, std::function<void(TfmZonas&)>> exits[] = {
        {"Salir", [](TfmZonas& form) { form.OutBtn->click(); }},
        {"Escape", [](TfmZonas& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : exits) {
        SCOPED_TRACE(name);
        db.execute("DELETE FROM SAZONA\nDELETE FROM SAZONA_02");
        auto form = openForm();
        ASSERT_TRUE(form->Inserting) << "an empty file starts a new record";
        type(*form, form->Edit1, QStringLiteral("N01"));
        selectPage(*form, QStringLiteral("Rutas"));
        form->grdBtnAddClick();
        type(*form, extraEdit(*form, QStringLiteral("Ruta")), QStringLiteral("Norte"));
        form->grdBtnOkClick();
        ASSERT_EQ(form->additionalFields().groupOfPage(3)->grid->model()->rowCount(), 1);
        leave(*form);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_02"), "0");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA"), "0");
    }
}
