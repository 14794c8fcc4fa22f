#include "masterfiles/recordfieldvalues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tresvia {

bool IsInputField(const QWidget* widget)
{
    // A list's own text box is part of the list.
    if (qobject_cast<const QLineEdit*>(widget) != nullptr)
        return qobject_cast<const QComboBox*>(widget->parentWidget()) == nullptr;
    return qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QPlainTextEdit*>(widget) != nullptr
           || (qobject_cast<const QAbstractButton*>(widget) != nullptr && static_cast<const QAbstractButton*>(widget)->isCheckable());
}

FieldValue ValueOfField(const QWidget* control)
{
    const auto same = [](const QString& text) { return FieldValue{text, text, text}; };
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return same(edit->text());
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return same(list->currentText());
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return same(memo->toPlainText());
    if (const auto* tick = qobject_cast<const QAbstractButton*>(control))
        return tick->isChecked() ? FieldValue{QStringLiteral("1"), QStringLiteral("Sí"), QStringLiteral("1")}
                                 : FieldValue{QStringLiteral("0"), QStringLiteral("No"), QStringLiteral("0")};
    return {};
}

void SetValueOfField(QWidget* control, const FieldValue& value)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text() != value.value)
            edit->setText(value.value);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        if (const int index = list->findText(value.value, Qt::MatchExactly); index >= 0)
            list->setCurrentIndex(index);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        if (memo->toPlainText() != value.value)
            memo->setPlainText(value.value);
    } else if (auto* tick = qobject_cast<QAbstractButton*>(control)) {
        tick->setChecked(value.value == QLatin1String("1"));
    }
}

FieldSnapshot::FieldSnapshot(const std::vector<QWidget*>& controls, const std::function<FieldValue(const QWidget*)>& read)
{
    values_.reserve(controls.size());
    for (QWidget* control : controls)
        values_.emplace_back(control, read(control));
}

FieldValue FieldSnapshot::valueOf(const QWidget* control, const FieldValue& otherwise) const
{
    for (const auto& [kept, value] : values_)
        if (!kept.isNull() && kept.data() == control)
            return value;
    return otherwise;
}

void SetValuesOfFields(const std::vector<QWidget*>& controls, const std::vector<FieldValue>& values)
{
    for (const bool texts : {false, true})
        for (std::size_t k = 0; k < controls.size() && k < values.size(); ++k) {
            const bool isText = qobject_cast<QLineEdit*>(controls[k]) != nullptr || qobject_cast<QPlainTextEdit*>(controls[k]) != nullptr;
            if (isText == texts)
                SetValueOfField(controls[k], values[k]);
        }
}

}  // namespace tresvia
