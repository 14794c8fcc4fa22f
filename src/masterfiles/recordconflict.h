// What to make of a save refused because another user changed the record meanwhile: which of
// the form's fields they changed, what the message tells the person, and the record that takes
// their values while keeping what this person typed elsewhere. Fields are compared as the form
// shows them, three times over: as the editing began, as typed, and as stored now.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tresvia {

// One value of a field: what the control holds (a text, a list's item, a tick), how it reads, and
// what it stands for when saved (an empty count is a 0); values are compared by the last.
struct FieldValue {
    QString value;
    QString shown;
    QString saved;
    bool operator==(const FieldValue& other) const { return saved == other.saved; }
};

struct ConflictField {
    QString caption;     // as on the form, with its page when it has one
    FieldValue loaded;   // when the editing began
    FieldValue typed;    // on screen
    FieldValue stored;   // as the other user left it
};

class RecordConflict {
public:
    // The answers, in the order the question offers them.
    enum class Choice { TakeTheirs = 0, KeepMine = 1, DiscardMine = 2 };

    explicit RecordConflict(std::vector<ConflictField> fields);

    const std::vector<ConflictField>& fields() const { return fields_; }
    // The fields the other user changed, in the form's order.
    std::vector<std::size_t> changedByOthers() const;
    // The question: the stored message, the fields the other user changed with their new
    // values (and what this person typed there, when they changed it too), and the choices.
    QString message() const;
    static QStringList choices();
    // Every field's value after taking the other user's changes: theirs where they changed it,
    // what was typed everywhere else.
    std::vector<FieldValue> merged() const;

private:
    std::vector<ConflictField> fields_;
};

}  // namespace tresvia
