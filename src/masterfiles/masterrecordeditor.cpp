#include "masterfiles/masterrecordeditor.h"

#include "context/executecommand.h"
#include "data/query.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "data/transaction.h"
#include "masterfiles/additionalfields.h"
#include "platform/error.h"

namespace tresvia {

MasterRecordEditor::MasterRecordEditor(Connection& connection, MasterRecordSteps& steps)
    : sideTables(connection), connection_(connection), steps_(steps)
{
}

QString MasterRecordEditor::codeTakenMessage()
{
    return QStringLiteral("Este código ya existe.\rNo se puede Incluir.");
}

QString MasterRecordEditor::changedMeanwhileMessage()
{
    return QStringLiteral("El registro fue modificado por otro usuario");
}

QString MasterRecordEditor::deletedMeanwhileMessage()
{
    return QStringLiteral("El registro fue eliminado por otro usuario");
}

void MasterRecordEditor::startNew()
{
    inserting = true;
    editing = true;
    currentCode.clear();
    loadedRow_.clear();
    heldRows.clear();
    sideTables.forget();
}

QString MasterRecordEditor::writtenText(const GroupRowValues& group)
{
    QStringList literals;
    for (const TypedValue& value : group.values)
        literals << SqlLiteral(value);
    return literals.join(QChar(0x1f));
}

void MasterRecordEditor::rememberGroupRows()
{
    sideTables.forget();
    if (currentCode.isEmpty())
        return;
    for (const GroupRowValues& group : steps_.groupRows()) {
        QStringList columns;
        for (const QString& column : group.columns)
            columns << u'[' + column + u']';
        if (!columns.isEmpty())
            sideTables.remember(group.table, columns.join(QStringLiteral(", ")), keyCondition(), writtenText(group));
    }
}

void MasterRecordEditor::startEditing(const Query& row)
{
    inserting = false;
    editing = true;
    loadedRow_.clear();
    if (!row.isOpen() || row.eof())
        return;
    for (int i = 0; i < row.fieldCount(); ++i)
        loadedRow_.insert(row.fieldName(i).toUpper(), row.field(i).value());
}

void MasterRecordEditor::stopEditing()
{
    inserting = false;
    editing = false;
    loadedRow_.clear();
    heldRows.clear();
}

QString MasterRecordEditor::keyCondition() const
{
    return masterKeyCondition(keyField, currentCode);
}

MasterRecordEditor::CodeCheck MasterRecordEditor::checkCode(const QString& code, const QString& codeBefore)
{
    if (code == codeBefore || code.isEmpty()) {
        currentCode = code;
        return CodeCheck::Unchanged;
    }
    if (RecordExists(tableName, {keyField}, {TypedValue::text(code)})) {
        // The record on screen stays what it was: only its code is refused.
        currentCode = codeBefore;
        return CodeCheck::Taken;
    }
    inserting = true;
    if (steps_.rejectNewCode(code)) {
        currentCode = codeBefore;
        return CodeCheck::Rejected;
    }
    currentCode = code;
    return CodeCheck::Accepted;
}

template <typename Work>
MasterRecordEditor::Result MasterRecordEditor::inTransaction(Work&& work)
{
    try {
        Transaction transaction(connection_);
        const Outcome outcome = work();
        switch (outcome) {
        case Outcome::Done: transaction.commit(); return {};
        case Outcome::CodeTaken: return {outcome, codeTakenMessage()};
        case Outcome::ChangedMeanwhile: return {outcome, changedMeanwhileMessage()};
        case Outcome::DeletedMeanwhile: return {outcome, deletedMeanwhileMessage()};
        case Outcome::Refused: return {outcome, refusal_};
        case Outcome::Failed: break;
        }
        return {Outcome::Failed, QString()};
    } catch (const ChangedByAnotherUser& error) {
        return {Outcome::ChangedMeanwhile, error.message()};
    } catch (const Error& error) {
        return {Outcome::Failed, error.message()};
    }
}

// Inside a transaction: the lock on the key keeps anybody from inserting the code until it ends.
bool MasterRecordEditor::codeTaken()
{
    Query query(connection_);
    query.setSql(QStringLiteral("SELECT TOP 1 ") + keyField + QStringLiteral(" FROM ") + tableName
                 + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) WHERE ") + keyCondition());
    query.open();
    return !query.isEmpty();
}

bool MasterRecordEditor::recordStillThere()
{
    Query query(connection_);
    query.setSql(QStringLiteral("SELECT TOP 1 ") + keyField + QStringLiteral(" FROM ") + tableName
                 + QStringLiteral(" WITH (UPDLOCK, ROWLOCK) WHERE ") + keyCondition());
    query.open();
    return !query.isEmpty();
}

QString MasterRecordEditor::currentRowStatement(const QStringList& columns) const
{
    QStringList selected{u'[' + keyField + u']'};
    for (const QString& column : columns)
        selected << u'[' + column + u']';
    return QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tableName
           + QStringLiteral(" WITH (UPDLOCK, ROWLOCK) WHERE ") + keyCondition();
}

MasterRecordEditor::Outcome MasterRecordEditor::compareWithLoadedRow(const QStringList& columns)
{
    QStringList loaded;
    for (const QString& column : columns)
        if (loadedRow_.contains(column.toUpper()) && !loaded.contains(column, Qt::CaseInsensitive))
            loaded << column;
    Query current(connection_);
    current.setSql(currentRowStatement(loaded));
    current.open();
    if (current.isEmpty())
        return Outcome::DeletedMeanwhile;
    for (const QString& column : loaded)
        if (current.field(column).value() != loadedRow_.value(column.toUpper()))
            return Outcome::ChangedMeanwhile;
    return Outcome::Done;
}

MasterRecordEditor::Result MasterRecordEditor::save()
{
    const Result result = inTransaction([this] {
        if (inserting && codeTaken())
            return Outcome::CodeTaken;
        writeHeldRows();
        // The row still being edited first: what it brings to the record (an import costing's
        // cost, a composite's new part) belongs in the record's own statement.
        steps_.savePendingDetailRow();
        steps_.buildRecordStatement(inserting ? QString() : keyCondition());
        const QString statement = EndStatement();
        if (!inserting) {
            if (const Outcome changed = compareWithLoadedRow(StatementColumns()); changed != Outcome::Done)
                return changed;
        }
        ExecuteCommand(statement);
        // A group this user did not change is not written: another user's change to it stays.
        for (const GroupRowValues& group : steps_.groupRows())
            if (inserting || sideTables.mustWrite(group.table, writtenText(group)))
                SaveSingleRecordGroup(group.table, keyField, currentCode, group.columns, group.values);
        steps_.afterSave();
        return Outcome::Done;
    });
    // Written: the rows are the stored record's now.
    if (result.done())
        heldRows.clear();
    return result;
}

void MasterRecordEditor::writeHeldRows()
{
    for (const HeldDetailRows::Row& row : heldRows.rows())
        for (const QString& statement : HeldDetailRows::statementsFor(row, currentCode))
            ExecuteCommand(statement);
}

void MasterRecordEditor::deleteRecordRows()
{
    for (const QString& table : steps_.detailTables())
        ExecuteCommand(SqlDelete(table, keyCondition()));
    steps_.deleteRelated();
}

MasterRecordEditor::Result MasterRecordEditor::remove()
{
    return inTransaction([this] {
        refusal_ = steps_.deleteRefusal();
        if (!refusal_.isEmpty())
            return Outcome::Refused;
        ExecuteCommand(SqlDelete(tableName, keyCondition()));
        deleteRecordRows();
        return Outcome::Done;
    });
}

MasterRecordEditor::Result MasterRecordEditor::changeDetailRows(const std::function<QString()>& work)
{
    return inTransaction([&] {
        // Rows of a record somebody deleted meanwhile would belong to nothing.
        if (!inserting && !recordStillThere())
            return Outcome::DeletedMeanwhile;
        refusal_ = work();
        return refusal_.isEmpty() ? Outcome::Done : Outcome::Refused;
    });
}

MasterRecordEditor::Result MasterRecordEditor::abandon()
{
    heldRows.clear();
    return {};
}

QStringList MasterRecordEditor::pageRows(const QString& statement)
{
    QStringList rows;
    if (statement.isEmpty())
        return rows;
    Query query(connection_);
    query.setSql(statement);
    query.open();
    for (query.first(); !query.eof(); query.next())
        rows << HeldDetailRows::shownText(query);
    return rows;
}

MasterRecordEditor::Result MasterRecordEditor::showHeldRows(int page, const std::function<const Query*()>& show,
                                                            const std::function<void()>& write, int replacing)
{
    std::vector<HeldDetailRows::Row> rows = heldRows.rows();
    try {
        if (write) {
            // The row as the page's boxes hold it, written after the held rows before it: showing
            // the page reads the boxes again.
            HeldDetailRows::Row written{page, currentCode, {}, {}};
            const bool inPlace = replacing >= 0 && replacing < static_cast<int>(rows.size());
            const int at = inPlace ? replacing : static_cast<int>(rows.size());
            const Transaction transaction(connection_);
            for (int i = 0; i < at; ++i)
                for (const QString& text : HeldDetailRows::statementsFor(rows[i], currentCode))
                    ExecuteCommand(text);
            const CommandRecording recording;
            write();
            written.statements = recording.statements();
            if (inPlace)
                rows[at] = written;
            else
                rows.push_back(written);
        }
        const Transaction transaction(connection_);
        // The page as stored, then row by row what each held row adds to it.
        const Query* shown = show();
        const QString statement = shown != nullptr && shown->isOpen() ? shown->sql() : QString();
        QStringList before = pageRows(statement);
        for (HeldDetailRows::Row& row : rows) {
            for (const QString& text : HeldDetailRows::statementsFor(row, currentCode))
                ExecuteCommand(text);
            if (row.page != page)
                continue;
            const QStringList after = pageRows(statement);
            row.shownAs = HeldDetailRows::added(before, after);
            before = after;
        }
        show();
        // Never committed: the rows are written with the record.
    } catch (const Error& error) {
        return {Outcome::Failed, error.message()};
    }
    heldRows.replaceAll(std::move(rows));
    return {};
}

}  // namespace tresvia
