// Checks that an entered date is valid and lies in the company's working month.
#pragma once

#include "data/erpdatetime.h"

namespace tresvia {

// A date edit box as the checks see it; the UI layer adapts its date widget to this.
class DateEntry {
public:
    virtual ~DateEntry() = default;
    virtual ErpDateTime date() const = 0;
    virtual void setDate(ErpDateTime date) = 0;
    // Asks the box to check the date typed in it; false when the box refuses it.
    virtual bool validate() = 0;
};

// True when the date's "yyyymm" is the working month of the company record.
bool InWorkingMonth(ErpDateTime date);
// A date the box refuses is replaced by the working date.
void ValidateDateEdit(DateEntry& box);
// False for a date before 1900 or one the box refuses (reset to the working date). With the
// month check, a date outside the working month is reported, reset and refused; without a
// working month (no company loaded) there is nothing to check against.
bool CheckEntryDate(DateEntry& box, bool checkMonth);

}  // namespace tresvia
