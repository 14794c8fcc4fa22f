#include "masterfiles/masterrecordeditor.h"

#include "context/executecommand.h"
#include "data/query.h"
#include "data/queryroutines.h"
#include "data/sqlbuilders.h"
#include "data/transaction.h"
#include "masterfiles/additionalfields.h"
#include "platform/error.h"

namespace tresvia {

MasterRecordEditor::MasterRecordEditor(Connection& connection, MasterRecordSteps& steps)
    : connection_(connection), steps_(steps)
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
    return inTransaction([this] {
        if (inserting && codeTaken())
            return Outcome::CodeTaken;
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
        for (const GroupRowValues& group : steps_.groupRows())
            SaveSingleRecordGroup(group.table, keyField, currentCode, group.columns, group.values);
        steps_.afterSave();
        return Outcome::Done;
    });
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
        refusal_ = work();
        return refusal_.isEmpty() ? Outcome::Done : Outcome::Refused;
    });
}

MasterRecordEditor::Result MasterRecordEditor::abandon()
{
    if (!inserting || currentCode.isEmpty())
        return {};
    return inTransaction([this] {
        if (!codeTaken())
            deleteRecordRows();
        return Outcome::Done;
    });
}

}  // namespace tresvia
