// The forms' date field: typed as dd/mm/yyyy with a calendar button beside it. Unlike a spin
// box it lets a person leave a half-typed date behind, which the form's exit check then
// replaces (ValidateDateEdit).
#pragma once

#include "context/workingmonth.h"

#include <QLineEdit>

namespace tresvia {

class DateEdit : public QLineEdit, public DateEntry {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The typed date; 0 when the text is no date.
    ErpDateTime date() const override;
    // The date part; 0 empties the field.
    void setDate(ErpDateTime date) override;
    // True when the text is a date.
    bool validate() override;

    void showCalendar();
};

}  // namespace tresvia
