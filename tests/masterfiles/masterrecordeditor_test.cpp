#include "masterfiles/masterrecordeditor.h"

#include "context/executecommand.h"
#include "data/connection.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "support/qstringprinting.h"
#include "zonestest.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// A zones file without a window: the description, the class and the person in charge of the
// zone as typed; a detail row (a route) that may still be being edited; an after-save step that
// writes a route of its own, as the vendors' commissions or the fiscal register are written.
// Any step can be made to fail with a value longer than its column, as a server refuses it.
class ZoneSteps : public MasterRecordSteps {
public:
    explicit ZoneSteps(MasterRecordEditor*& editor) : editor_(editor) {}

    QString description = QStringLiteral("Zona nueva");
    QString manager = QStringLiteral("Ana");
    QString pendingRoute;  // empty: no detail row is being edited
    QString savedRoute = QStringLiteral("Al guardar");
    QString relatedDelete = QStringLiteral("DELETE FROM SAZONA_01 WHERE CodZona=%1");
    QString rejected;
    int afterSaves = 0;
    int relatedDeletes = 0;
    std::function<void()> beforeAfterSave;  // what else happens meanwhile

    bool rejectNewCode(const QString& code) override { return code == rejected; }
    void buildRecordStatement(const QString& whereClause) override
    {
        BeginStatement(QStringLiteral("SAZONA"), whereClause);
        AddColumns({QStringLiteral("CodZona"), QStringLiteral("Descrip"), QStringLiteral("Clase")},
                   {TypedValue::text(code()), TypedValue::text(description), TypedValue::text(QStringLiteral("C9"))});
    }
    void savePendingDetailRow() override
    {
        if (!pendingRoute.isEmpty())
            ExecuteCommand(routeInsert(pendingRoute));
    }
    std::vector<GroupRowValues> groupRows() override
    {
        return {{QStringLiteral("SAZONA_01"), {QStringLiteral("Encargado")}, {TypedValue::text(manager)}}};
    }
    QStringList detailTables() override { return {QStringLiteral("SAZONA_02")}; }
    void afterSave() override
    {
        if (beforeAfterSave)
            beforeAfterSave();
        ++afterSaves;
        ExecuteCommand(routeInsert(savedRoute));
    }
    void deleteRelated() override
    {
        ++relatedDeletes;
        ExecuteCommand(relatedDelete.arg(SqlLiteral(TypedValue::text(code()))));
    }

private:
    QString code() const { return editor_->currentCode; }
    QString routeInsert(const QString& route) const
    {
        return QStringLiteral("INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES (%1, %2)")
            .arg(SqlLiteral(TypedValue::text(code())), SqlLiteral(TypedValue::text(route)));
    }
    MasterRecordEditor*& editor_;
};

// Longer than every column it is written to.
const QString kTooLong(60, QLatin1Char('x'));

class MasterRecordEditorTest : public test::ZonesTest {
protected:
    void SetUp() override
    {
        ZonesTest::SetUp();
        editorPointer = &editor;
        editor.tableName = QStringLiteral("SAZONA");
        editor.keyField = QStringLiteral("CodZona");
        otherUser.setConnectionString(db.adoConnectionString());
    }

    // The editing of a stored zone begun from its row, as the list loaded it.
    void startEditing(const char* code)
    {
        Query row(fmDataM().SrvConnection);
        row.setSql(QStringLiteral("SELECT * FROM SAZONA WHERE CodZona='%1'").arg(QLatin1String(code)));
        row.open();
        editor.currentCode = QString::fromLatin1(code);
        editor.startEditing(row);
    }
    void startNew(const char* code)
    {
        editor.startNew();
        ASSERT_EQ(editor.checkCode(QString::fromLatin1(code), QString()), MasterRecordEditor::CodeCheck::Accepted);
    }
    // Another user's statement, over a connection of its own.
    void asOtherUser(const QString& sql)
    {
        Query command(otherUser);
        command.setSql(sql);
        command.execSql();
    }
    // Everything the database holds for a zone: "description|class / manager / routes".
    std::string stored(const char* code)
    {
        const std::string key = std::string("'") + code + "'";
        std::string routes;
        Query rows(fmDataM().SrvConnection);
        rows.setSql(QString::fromStdString("SELECT Ruta FROM SAZONA_02 WHERE CodZona=" + key + " ORDER BY NroUnico"));
        rows.open();
        for (; !rows.eof(); rows.next())
            routes += (routes.empty() ? "" : ",") + rows.field(0).asString().toStdString();
        return db.scalar("SELECT Descrip + '|' + Clase FROM SAZONA WHERE CodZona=" + key) + " / "
               + db.scalar("SELECT Encargado FROM SAZONA_01 WHERE CodZona=" + key) + " / " + routes;
    }

    MasterRecordEditor* editorPointer = nullptr;
    ZoneSteps steps{editorPointer};
    MasterRecordEditor editor{fmDataM().SrvConnection, steps};
    Connection otherUser;
};

TEST_F(MasterRecordEditorTest, ChecksTheCodeTypedForTheRecord)
{
    using Check = MasterRecordEditor::CodeCheck;
    steps.rejected = QStringLiteral("N09");
    const struct {
        const char* typed;
        const char* before;
        Check check;
        const char* kept;
    } cases[] = {
        {"N01", "", Check::Accepted, "N01"},
        {"N01", "N01", Check::Unchanged, "N01"},
        {"", "N01", Check::Unchanged, ""},
        {"Z05", "N01", Check::Taken, "N01"},  // somebody's record: the code before comes back
        {"N09", "N01", Check::Rejected, "N01"},
    };
    for (const auto& c : cases) {
        editor.startNew();
        EXPECT_EQ(editor.checkCode(QString::fromLatin1(c.typed), QString::fromLatin1(c.before)), c.check) << c.typed;
        EXPECT_EQ(editor.currentCode, QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_TRUE(editor.inserting) << "the record stays a new one: " << c.typed;
    }
}

TEST_F(MasterRecordEditorTest, SavesANewRecordWithItsGroupDetailRowAndAfterSaveSteps)
{
    startNew("N01");
    steps.pendingRoute = QStringLiteral("Norte");
    const MasterRecordEditor::Result result = editor.save();
    EXPECT_TRUE(result.done()) << result.message.toStdString();
    EXPECT_EQ(stored("N01"), "Zona nueva|C9 / Ana / Norte,Al guardar");

    // Saved again as an edit: an update in place, the group row too.
    startEditing("N01");
    steps.description = QStringLiteral("Segunda");
    steps.manager = QStringLiteral("Luis");
    steps.savedRoute = QStringLiteral("Otra");
    steps.pendingRoute.clear();
    EXPECT_TRUE(editor.save().done());
    EXPECT_EQ(stored("N01"), "Segunda|C9 / Luis / Norte,Al guardar,Otra");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SAZONA_01 WHERE CodZona='N01'"), "1");
}

// A save is whole: whichever statement fails, nothing of the record is written, and the editor
// stays where it was, for the user to correct what the server refused.
TEST_F(MasterRecordEditorTest, AFailingStatementLeavesNothingOfTheSave)
{
    const struct {
        const char* name;
        QString ZoneSteps::*value;
    } failing[] = {
        {"the record's row", &ZoneSteps::description},
        {"a single-record group's row", &ZoneSteps::manager},
        {"the detail row being edited", &ZoneSteps::pendingRoute},
        {"an after-save step", &ZoneSteps::savedRoute},
    };
    for (const auto& step : failing) {
        SCOPED_TRACE(step.name);
        const ZoneSteps typed = steps;
        steps.*step.value = kTooLong;

        startNew("N01");
        MasterRecordEditor::Result result = editor.save();
        EXPECT_EQ(result.outcome, MasterRecordEditor::Outcome::Failed);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("ERROR EN LA EJECUCION DEL COMANDO\r"))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("truncated"))) << "the server's own text";
        EXPECT_EQ(stored("N01"), " /  / ");
        EXPECT_TRUE(editor.inserting && editor.editing);
        EXPECT_EQ(editor.currentCode, QStringLiteral("N01"));

        startEditing("Z02");
        result = editor.save();
        EXPECT_EQ(result.outcome, MasterRecordEditor::Outcome::Failed);
        EXPECT_EQ(stored("Z02"), "ZONA 2|C2 /  / ");
        EXPECT_TRUE(editor.editing && !editor.inserting);

        steps.*step.value = typed.*step.value;
    }
}

// The server goes away between the record's row and its after-save steps: the row written before
// is not left behind, and the message says what happened.
TEST_F(MasterRecordEditorTest, ALostConnectionInTheMiddleOfASaveLeavesNothingOfIt)
{
    TRESVIA_SKIP_ON_REAL_SQLSERVER("stops the server");
    startNew("N01");
    steps.beforeAfterSave = [this] { db.stopServer(); };
    const MasterRecordEditor::Result result = editor.save();
    EXPECT_EQ(result.outcome, MasterRecordEditor::Outcome::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("Se perdió la conexión"))) << result.message.toStdString();
    for (const char* table : {"SAZONA", "SAZONA_01", "SAZONA_02"})
        EXPECT_EQ(db.scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE CodZona='N01'"), "0") << table;
    EXPECT_TRUE(editor.inserting && editor.editing);
}

// Another user took the code after it was checked: the save is refused with the code-taken
// message, their record is untouched, and the record on screen stays a new one.
TEST_F(MasterRecordEditorTest, ANewRecordIsOnlyEverInserted)
{
    startNew("N01");
    asOtherUser(QStringLiteral("INSERT INTO SAZONA (CodZona, Descrip, Clase) VALUES ('N01', 'De otro', 'C1')"));
    const MasterRecordEditor::Result result = editor.save();
    EXPECT_EQ(result.outcome, MasterRecordEditor::Outcome::CodeTaken);
    EXPECT_EQ(result.message, QStringLiteral("Este código ya existe.\rNo se puede Incluir."));
    EXPECT_EQ(stored("N01"), "De otro|C1 /  / ");
    EXPECT_EQ(steps.afterSaves, 0);
    EXPECT_TRUE(editor.inserting && editor.editing);
}

// The row is compared with the one the editing began from in the columns the save writes; a
// change elsewhere in the row (Activo, which this file does not write) takes nothing from anyone.
TEST_F(MasterRecordEditorTest, AnUpdateWritesNothingOverAnotherUsersChangeOrDelete)
{
    using Outcome = MasterRecordEditor::Outcome;
    const struct {
        const char* meanwhile;
        Outcome outcome;
        const char* message;
        const char* stored;
    } cases[] = {
        {"UPDATE SAZONA SET Descrip='De otro' WHERE CodZona='Z02'", Outcome::ChangedMeanwhile,
         "El registro fue modificado por otro usuario", "De otro|C2 /  / "},
        {"UPDATE SAZONA SET Clase='C7' WHERE CodZona='Z02'", Outcome::ChangedMeanwhile,
         "El registro fue modificado por otro usuario", "ZONA 2|C7 /  / "},
        {"DELETE FROM SAZONA WHERE CodZona='Z02'", Outcome::DeletedMeanwhile, "El registro fue eliminado por otro usuario",
         " /  / "},
        {"UPDATE SAZONA SET Activo=0 WHERE CodZona='Z02'", Outcome::Done, "", "Zona nueva|C9 / Ana / Al guardar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        db.execute("DELETE FROM SAZONA WHERE CodZona='Z02'\nDELETE FROM SAZONA_01\nDELETE FROM SAZONA_02\n"
                   "INSERT INTO SAZONA (CodZona, Descrip, Clase) VALUES ('Z02', 'ZONA 2', 'C2')");
        steps.afterSaves = 0;
        startEditing("Z02");
        asOtherUser(QString::fromLatin1(c.meanwhile));
        const MasterRecordEditor::Result result = editor.save();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(stored("Z02"), c.stored) << "no after-save step runs for a record that was not written";
        EXPECT_EQ(steps.afterSaves, c.outcome == Outcome::Done ? 1 : 0);
        EXPECT_TRUE(editor.editing) << "the editing goes on until the form ends it";
    }
}

TEST_F(MasterRecordEditorTest, ADeleteTakesTheRecordItsDetailRowsAndRelatedRowsOrNothing)
{
    db.execute("INSERT INTO SAZONA_01 (CodZona, Encargado) VALUES ('Z03', 'Eva')\n"
               "INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES ('Z03', 'Sur')\n"
               "INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES ('Z04', 'Este')");
    editor.currentCode = QStringLiteral("Z03");
    steps.relatedDelete = QStringLiteral("INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES (%1, '") + kTooLong + QStringLiteral("')");
    MasterRecordEditor::Result result = editor.remove();
    EXPECT_EQ(result.outcome, MasterRecordEditor::Outcome::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("truncated")));
    EXPECT_EQ(stored("Z03"), "ZONA 3|C0 / Eva / Sur") << "a failed related delete keeps the record whole";

    steps.relatedDelete = ZoneSteps(editorPointer).relatedDelete;
    result = editor.remove();
    EXPECT_TRUE(result.done()) << result.message.toStdString();
    EXPECT_EQ(stored("Z03"), " /  / ");
    EXPECT_EQ(stored("Z04"), "ZONA 4|C1 /  / Este") << "only the record's own rows";
}

// A new record's detail rows are held, not written: they reach the database with its save, under
// the code it is saved with; abandoning it, or losing its code to another user, writes and deletes
// nothing (rows another user stored under that code stay theirs).
TEST_F(MasterRecordEditorTest, ANewRecordsHeldRowsAreWrittenOnlyWithItsSave)
{
    const auto hold = [&](const char* route) {
        const MasterRecordEditor::Result held = editor.showHeldRows(
            2, [] { return nullptr; },
            [&] {
                ExecuteCommand(QStringLiteral("INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES (%1, '%2')")
                                   .arg(SqlLiteral(TypedValue::text(editor.currentCode)), QString::fromLatin1(route)));
            });
        EXPECT_TRUE(held.done()) << held.message.toStdString();
    };
    steps.savedRoute = QStringLiteral("Al guardar");

    startNew("N01");
    hold("Norte");
    hold("Sur");
    EXPECT_EQ(stored("N01"), " /  / ") << "nothing before the save";
    EXPECT_TRUE(editor.abandon().done());
    EXPECT_TRUE(editor.heldRows.isEmpty());
    EXPECT_EQ(stored("N01"), " /  / ");

    startNew("N02");
    hold("Norte");
    asOtherUser(QStringLiteral("INSERT INTO SAZONA (CodZona, Descrip, Clase) VALUES ('N02', 'De otro', 'C1')\n"
                               "INSERT INTO SAZONA_02 (CodZona, Ruta) VALUES ('N02', 'Suya')"));
    EXPECT_EQ(editor.save().outcome, MasterRecordEditor::Outcome::CodeTaken);
    EXPECT_EQ(stored("N02"), "De otro|C1 /  / Suya") << "nothing of ours in their record";
    EXPECT_EQ(editor.heldRows.rows().size(), 1u) << "kept for another code";
    EXPECT_TRUE(editor.abandon().done());
    EXPECT_EQ(stored("N02"), "De otro|C1 /  / Suya") << "nor is anything of theirs deleted";

    startNew("N03");
    hold("Norte");
    editor.currentCode = QStringLiteral("N04");
    hold("Sur");
    EXPECT_TRUE(editor.save().done());
    EXPECT_EQ(stored("N03"), " /  / ");
    EXPECT_EQ(stored("N04"), "Zona nueva|C9 / Ana / Norte,Sur,Al guardar");
    EXPECT_TRUE(editor.heldRows.isEmpty());
}

}  // namespace
