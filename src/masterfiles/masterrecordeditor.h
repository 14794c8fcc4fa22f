// The editing of one record of a master table, apart from the window that shows it: whether the
// record on screen is browsed, edited or new, the check of a new code, and the statements of a
// save, a delete and an abandoned new record, in their order and each in one transaction. What
// depends on the table (its columns, its checks, what other tables hold for a record) comes
// from the file through MasterRecordSteps; the form shows what the editor reports.
//
// Several people edit the same tables. A new record is only ever inserted: a code somebody took
// since it was checked is refused, never turned into an update of their record. An update first
// reads the record again, under an update lock, and compares the columns it is about to write
// with the values they had when the editing began: the ERP's tables carry no row version, and
// the columns the form writes are exactly those whose change by somebody else this save would
// undo (a balance the invoicing moved meanwhile is not written, so it does not stop the save).
#pragma once

#include "masterfiles/additionalfields.h"
#include "masterfiles/detailrowcycle.h"
#include "masterfiles/helddetailrows.h"
#include "masterfiles/sidetablecheck.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace tresvia {

class Connection;
class Query;

// What a master file contributes to the editing of its records. The editor calls these inside
// its transactions: every statement they run is undone with the rest when one fails.
class MasterRecordSteps {
public:
    virtual ~MasterRecordSteps() = default;
    // Whether a code that nobody holds may still not be used (a product code that is already a
    // service's or a bar code).
    virtual bool rejectNewCode(const QString& code) = 0;
    // Starts the record's INSERT or UPDATE in the statement accumulator with that WHERE clause
    // (empty: an INSERT) and adds the file's columns. Runs nothing.
    virtual void buildRecordStatement(const QString& whereClause) = 0;
    // Writes a detail row that is still being edited when the record is saved, before the
    // record's statement is built, and brings to the record on screen what the row changes in it.
    virtual void savePendingDetailRow() = 0;
    // The single-record groups of additional fields, as they are to be written.
    virtual std::vector<GroupRowValues> groupRows() = 0;
    // The tables of the transactional groups, whose rows go with the record.
    virtual QStringList detailTables() = 0;
    // The file's steps after its record was written (the fiscal register, the picture...).
    virtual void afterSave() = 0;
    // Deletes what other tables hold for the record.
    virtual void deleteRelated() = 0;
    // Why the record may not be deleted as it stands now (a balance, stock), read inside the
    // delete's transaction under an update lock; empty when it may.
    virtual QString deleteRefusal() { return {}; }
};

class MasterRecordEditor {
public:
    MasterRecordEditor(Connection& connection, MasterRecordSteps& steps);

    // The master table and its key column.
    QString tableName;
    QString keyField;

    // The record on screen. The form knows these by the ERP's names (CurrentCode, Inserting,
    // Editing) and may set them as those forms always did.
    QString currentCode;
    bool inserting = false;
    bool editing = false;
    // The editing of the record's detail rows.
    DetailRowCycle detailRows;
    // A new record's detail rows, written only with the record.
    HeldDetailRows heldRows;
    // The rows beside the record as shown, which a save writes only when changed.
    SideTableCheck sideTables;

    // A new record with no code yet.
    void startNew();
    // The record on screen was shown: its single-record groups as stored now are what a save
    // compares them with.
    void rememberGroupRows();
    // Editing the row the form shows: its values are the ones a save compares with.
    void startEditing(const Query& row);
    // Back to browsing, after a save, a delete or an abandon.
    void stopEditing();

    enum class CodeCheck {
        Unchanged,  // the code is the one entered with, or empty
        Accepted,   // a new code: the record becomes a new one
        Taken,      // somebody's record has it
        Rejected,   // the file refuses it
    };
    // Checks the code typed for the record; on Accepted it becomes the current code.
    CodeCheck checkCode(const QString& code, const QString& codeBefore);

    enum class Outcome {
        Done,
        CodeTaken,          // a new record's code was taken by somebody meanwhile
        ChangedMeanwhile,   // somebody changed the record since the editing began
        DeletedMeanwhile,   // somebody deleted the record since the editing began
        Refused,            // what the record holds now forbids the change; message says why
        Failed,             // a statement failed; message holds the server's text
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString message;  // what to show the user; empty for Done
        bool done() const { return outcome == Outcome::Done; }
    };

    // Writes the record: the detail row still being edited, then the record's row (inserted when new,
    // else updated after the check above), the single-record groups and the file's after-save
    // steps, in one transaction. Anything but Done leaves the database as it was and the state
    // as it is (the form keeps what the user typed).
    Result save();
    // Deletes the record, the rows of its transactional groups and what the file relates to it,
    // in one transaction; the record stays on screen when it fails.
    Result remove();
    // Leaves a new record: its held detail rows go with it; nothing of it was written.
    Result abandon();
    // One change of a stored record's detail rows (writing or deleting a row), whole or not at
    // all: the work runs in a transaction, once the record is found still there and locked, and
    // returns why it may not be done, which undoes it, or nothing.
    Result changeDetailRows(const std::function<QString()>& work);

    // A new record's detail rows on the page tagged `page`: in a transaction that is rolled back,
    // the held rows are written under the current code and `show` reads the page's rows (it
    // returns them, or null for a page without rows of its own). With `write`, the statements it
    // runs become a held row: a new one, or the one at `replacing`, whose place it takes. A
    // statement that fails leaves the held rows as they were.
    Result showHeldRows(int page, const std::function<const Query*()>& show, const std::function<void()>& write = {},
                        int replacing = -1);

    // The messages of the outcomes.
    static QString codeTakenMessage();
    static QString changedMeanwhileMessage();
    static QString deletedMeanwhileMessage();

    // The statement that reads the record again before an update, locking it until the end of
    // the transaction.
    QString currentRowStatement(const QStringList& columns) const;

private:
    template <typename Work>
    Result inTransaction(Work&& work);
    bool codeTaken();
    bool recordStillThere();
    static QString writtenText(const GroupRowValues& group);
    void writeHeldRows();
    QStringList pageRows(const QString& statement);
    Outcome compareWithLoadedRow(const QStringList& columns);
    void deleteRecordRows();
    QString keyCondition() const;

    Connection& connection_;
    MasterRecordSteps& steps_;
    QString refusal_;  // why the change in progress was refused
    // The row as the editing began, by upper-cased column name.
    QMap<QString, QVariant> loadedRow_;
};

}  // namespace tresvia
