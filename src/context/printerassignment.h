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

// Nothing in this program selects a menu or a report option, so reports print on the printer
// assigned to option 0 of menu 0, or the default printer.
inline constexpr int kCurrentMenuKind = 0;
inline constexpr int kCurrentOption = 0;
inline QString PrinterForCurrentOption() { return PrinterForOption(kCurrentMenuKind, kCurrentOption); }

}  // namespace tresvia
