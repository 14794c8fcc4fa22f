// The "Printer" device reaches the system's printers only where the desktop installed them.
#include "ui/systemprinters.h"

#include "platform/error.h"
#include "report/memorytable.h"
#include "report/report.h"
#include "support/qstringprinting.h"
#include "ui/desktoppresenters.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// Prints a one-field, one-row report on the "Printer" device to the named printer and returns the
// message of the Error that print throws, or an empty string if it prints.
QString printingError(const QString& printerName)
{
    ReportDefinition definition;
    definition.name = QStringLiteral("Lista");
    definition.detail.height = 6.0;
    definition.detail.add(Item::dataField(QStringLiteral("Text"), 0, 0, 60, 6));
    MemoryTable rows({QStringLiteral("Text")});
    rows.appendRow({QStringLiteral("uno")});
    Report report(definition);
    report.setDataSource(&rows);
    report.setDeviceType(QStringLiteral("Printer"));
    report.setPrinterName(printerName);
    try {
        report.print();
    } catch (const Error& error) {
        return error.message();
    }
    return {};
}

TEST(SystemPrinters, TheDesktopsPrintersRefuseAPrinterThatDoesNotExist)
{
    // The same unknown printer is refused in two ways: with the desktop presenters installed it is
    // looked up by name, and once they are removed the device turns down printing altogether.
    installDesktopPresenters();
    EXPECT_EQ(printingError(QStringLiteral("Impresora-que-no-existe")),
              QStringLiteral("La impresora Impresora-que-no-existe no existe"));
    removeDesktopPresenters();
    EXPECT_EQ(printingError(QStringLiteral("Impresora-que-no-existe")),
              QStringLiteral("Este programa no imprime en impresoras"));
}

}  // namespace
