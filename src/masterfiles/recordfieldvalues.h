// The values of a record's input controls as a person sees them, taken and given back whole: a
// text box's text, a list's chosen item, a tick. A save refused because of another user's change
// compares them and gives the merged ones back to the form.
#pragma once

#include "masterfiles/recordconflict.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace tresvia {

FieldValue ValueOfField(const QWidget* control);
// Puts the value back in the control, as typing or picking it would, so that the form's rules
// (a tick that opens boxes, a list that fills another) follow.
void SetValueOfField(QWidget* control, const FieldValue& value);
// Whether the widget is a field a person fills in (not a label, grid or button).
bool IsInputField(const QWidget* widget);

// The values of some controls at one moment, kept by control: a control built again since (the
// pages of another instance) is not taken for the one that was.
class FieldSnapshot {
public:
    FieldSnapshot() = default;
    // Each control's value as `read` gives it.
    FieldSnapshot(const std::vector<QWidget*>& controls, const std::function<FieldValue(const QWidget*)>& read);
    // The control's value in the snapshot; `otherwise` when it was not in it.
    FieldValue valueOf(const QWidget* control, const FieldValue& otherwise) const;

private:
    std::vector<std::pair<QPointer<QWidget>, FieldValue>> values_;
};

// Ticks and lists first, then texts: a tick that clears its boxes does so before they take
// their values.
void SetValuesOfFields(const std::vector<QWidget*>& controls, const std::vector<FieldValue>& values);

}  // namespace tresvia
