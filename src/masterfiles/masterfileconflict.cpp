// The record side of the master-file form base when a save meets another user's change: the
// person sees which fields the other user changed, with their new values, and chooses what the
// record on screen becomes. Whatever the choice, the next "Actualizar" is compared with the record
// as the other user left it: it saves, or it reports a change made since.
#include "masterfiles/masterfileform.h"

#include "context/librarymessage.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "masterfiles/fieldcaption.h"
#include "masterfiles/recordconflict.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace tresvia {

std::vector<QWidget*> TfmArchiv::recordFields() const
{
    std::vector<QWidget*> fields;
    for (QWidget* control : pnData->findChildren<QWidget*>()) {
        const int tag = tagOf(control);
        if (tag == 0 || tag == ArchivTag::Search || !IsInputField(control) || control->isHidden())
            continue;
        if (tag <= RegFieldDta::kFieldSlots && FieldPermissions.visible[tag] <= 0 && tag > ArchivTag::Description)
            continue;
        // The boxes of a page of rows show one row, not the record.
        bool onRowPage = false;
        for (const QWidget* widget = control; widget != nullptr && !onRowPage; widget = widget->parentWidget())
            if (qobject_cast<const QStackedWidget*>(widget->parentWidget()) != nullptr && widget->parentWidget()->parentWidget() == PageD)
                onRowPage = GridPages.contains(tagOf(widget)) || DetailPages.contains(tagOf(widget));
        if (!onRowPage)
            fields.push_back(control);
    }
    return fields;
}

FieldSnapshot TfmArchiv::fieldValues(const std::vector<QWidget*>& fields) const
{
    return FieldSnapshot(fields, [this](const QWidget* control) {
        FieldValue value = ValueOfField(control);
        // An additional count or amount stands for what it saves: an empty one is the 0 a save
        // writes. A date's text is what it saves already.
        if (dynamic_cast<const DateEdit*>(control) != nullptr)
            return value;
        for (const AdditionalFieldPages::Entry& entry : extraFields_->entries())
            if (entry.control == control)
                value.saved = SqlLiteral(AdditionalFieldSqlValue(entry.field.typeCode, extraFields_->value(entry)));
        return value;
    });
}

void TfmArchiv::rememberEditingBegan()
{
    editingBegan_ = fieldValues(recordFields());
}

void TfmArchiv::resolveConflict()
{
    const FieldSnapshot typed = fieldValues(recordFields());
    Query stored(fmDataM().SrvConnection);
    if (!OpenQuery(stored, QStringLiteral("SELECT * FROM ") + TableName + QStringLiteral(" WHERE ")
                               + masterKeyCondition(KeyField, CurrentCode))) {
        ShowLibraryMessage(MasterRecordEditor::deletedMeanwhileMessage());
        return;
    }
    detached([&] { ShowRecord(stored, false); });
    const std::vector<QWidget*> fields = recordFields();
    const FieldSnapshot theirs = fieldValues(fields);
    std::vector<ConflictField> compared;
    for (QWidget* control : fields) {
        const FieldValue now = theirs.valueOf(control, {});
        compared.push_back({FieldCaptionOnPage(control, PageD), editingBegan_.valueOf(control, now), typed.valueOf(control, now), now});
    }
    const RecordConflict conflict(std::move(compared));
    const auto choice = static_cast<RecordConflict::Choice>(
        ShowLibraryChoice(conflict.message(), RecordConflict::choices(), static_cast<int>(RecordConflict::Choice::KeepMine)));
    if (choice == RecordConflict::Choice::DiscardMine) {
        const QString key = pager_.currentKey();
        record_.stopEditing();
        backToBrowsing(key);
        return;
    }
    if (choice == RecordConflict::Choice::TakeTheirs) {
        SetValuesOfFields(fields, conflict.merged());
        RecordValuesMerged();
    } else {
        std::vector<FieldValue> mine;
        for (QWidget* control : fields)
            mine.push_back(typed.valueOf(control, theirs.valueOf(control, {})));
        SetValuesOfFields(fields, mine);
    }
    // From now on the other user's record is the one this editing started from.
    record_.startEditing(stored);
    editingBegan_ = theirs;
    ShowRequiredMarks(true);
    UpdateOkButton();
}

}  // namespace tresvia
