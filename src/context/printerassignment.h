// Which printer a report option prints on: each option of a menu names a printer slot, each
// slot names a printer, both kept below the defaults registry key.
#pragma once

#include <QString>

namespace tresvia {

// The printer named for the slot ("Impresora " + slot), or empty.
QString ReadPrinterSlotName(int slot);
// The slot assigned to the option ("Op" + option) of menu kind 1 to 5, or 0. Other menu kinds
// have no sub-key and so no assignment.
int ReadOptionPrinterSlot(int menuKind, int option);
// The printer name for the report engine; "Default" when none is assigned.
QString PrinterForOption(int menuKind, int option);

}  // namespace tresvia
