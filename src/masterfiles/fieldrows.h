// Builds the rows of a master-file page: a caption at the left and its field beside it, each
// field tagged with its number in the permission profile and routed through the form's enter,
// exit and key handling. The rows are stacked later, by the form's layout, so that fields the
// user may not see leave no gap.
#pragma once

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tresvia {

class DateEdit;
class TfmArchiv;

// The digits a person types into a number box of FieldRows (its maximum length otherwise).
int TypedLength(const QLineEdit* edit);
// The digits of a count box of FieldRows; 0 for any other box.
int IntegerDigits(const QLineEdit* edit);

class FieldRows {
public:
    static constexpr int CaptionLeft = 6;
    static constexpr int FieldLeft = 110;

    FieldRows(TfmArchiv* form, QWidget* page);

    QLabel* label(const QString& caption);
    QLineEdit* edit(int tag, int maxLength, int width, bool upperCase = false);
    // Digits, signs and either decimal mark only, right-aligned; typedLength digits is what a
    // person types (see WithImpliedDecimals), the box holds the amount formatted as well.
    QLineEdit* numberEdit(int tag, int typedLength, int width);
    // A count of at most `digits` digits, right-aligned; leaving it with anything but a whole
    // number brings back what it held (the form's exit rules).
    QLineEdit* integerEdit(int tag, int digits, int width);
    QCheckBox* check(int tag, const QString& caption);
    QComboBox* list(int tag, const QStringList& items);
    DateEdit* date(int tag);
    // A framed label that shows a value (a balance, a code's description).
    QLabel* valueLabel(int tag, int width);
    QToolButton* lookupButton(int tag);

private:
    template <typename Control>
    Control* field(Control* control, int tag, int width);
    QLineEdit* limitedEdit(int tag, int width, int digits, bool wholeNumbers);
    TfmArchiv* form_;
    QWidget* page_;
};

}  // namespace tresvia
