/*
 * Resolves a report's printer from the settings store in two steps: first option to slot under a
 * menu's sub-key, then slot to printer name under the defaults key.
 */
#include "context/printerassignment.h"

#include "context/registrylocations.h"

#include <array>

namespace tresvia {
namespace {

QString menuSubKey(int menuKind) {
    static const std::array<QString, 5> subKeys = {
        QStringLiteral("\\MnuAPrt"), QStringLiteral("\\MnuVPtr"), QStringLiteral("\\MnuCPtr"),
        QStringLiteral("\\MnuBPtr"), QStringLiteral("\\MnuOPtr")};
    // Menu kinds 1 to 5 map in order to the five sub-keys, and any other kind gets an empty
    // sub-key.
    if (menuKind < 1 || menuKind > 5) return {};
    return subKeys[menuKind - 1];
}

}  // namespace

QString ReadPrinterSlotName(int slot) {
    return readRegistryValue(registryLocations().defaults,
                             QStringLiteral("Impresora ") + QString::number(slot))
        .toString();
}

int ReadOptionPrinterSlot(int menuKind, int option) {
    const QString subKey = menuSubKey(menuKind);
    if (subKey.isEmpty()) return 0;
    // A value that is not a number reads as no assignment rather than stopping the print.
    return readRegistryValue(registryLocations().defaults + subKey,
                             QStringLiteral("Op") + QString::number(option))
        .toInt();
}

QString PrinterForOption(int menuKind, int option) {
    // For example, menu 2 with option 7 reads Op7 under Defaults\MnuVPtr, and a value of 3 there
    // leads to Impresora 3. With no assignment the slot is 0, and Impresora 0 is read like any
    // other slot.
    const QString name = ReadPrinterSlotName(ReadOptionPrinterSlot(menuKind, option));
    return name.isEmpty() ? QStringLiteral("Default") : name;
}

}  // namespace tresvia
