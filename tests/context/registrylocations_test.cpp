/*
 * Checks how the program folder becomes an installation key and the registry key tree built on it,
 * and how a printer is chosen for a menu option from that tree. installationNumber is a checksum
 * of the folder text, and InstallationKey normalises the folder before using it.
 * PrinterAssignmentTest points the settings at a temporary INI file. It writes values there with
 * QSettings under the Defaults branch, where PrinterForOption and the slot readers look.
 */
#include "context/contextglobals.h"
#include "context/printerassignment.h"
#include "context/registrylocations.h"

#include "support/qstringprinting.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(InstallationKey, ChecksumHasNoInversions) {
    // Fixed expected checksums pin the function down; an empty folder gives 0.
    EXPECT_EQ(installationNumber(QStringLiteral("C:\\APP\\")), 3130210438u);
    EXPECT_EQ(installationNumber(QStringLiteral("abc")), 3395655888u);
    EXPECT_EQ(installationNumber(QString()), 0u);
}

TEST(InstallationKey, FolderIsUpperCasedAndEndsInItsSeparator) {
    struct Case {
        const char* folder;
        const char* key;
    };
    // Case and a missing trailing backslash make no difference, so the key does not depend on how
    // the folder was typed.
    for (const Case& c : std::vector<Case>{{"C:\\APP\\", "CIA-1164756858"},
                                           {"C:\\APP", "CIA-1164756858"},
                                           {"c:\\app\\", "CIA-1164756858"}})
        EXPECT_EQ(InstallationKey(QLatin1String(c.folder)), QLatin1String(c.key)) << c.folder;
    // Forward-slash paths normalise the same way: case and the trailing "/" do not change the key.
    EXPECT_EQ(InstallationKey(QStringLiteral("/srv/tresvia")), InstallationKey(QStringLiteral("/SRV/Tresvia/")));
}

TEST(InstallationKey, LocationsFormTheKeyTreeOfTheProgramFolder) {
    // InitRegistryLocations builds from the program folder, so the folder must be set first.
    setProgramFolder(QStringLiteral("C:\\APP\\"));
    InitRegistryLocations();
    const RegistryLocations& keys = registryLocations();
    // Each location is a path below root, written with backslashes and without a trailing
    // separator; only root ends in one.
    const QString root = QStringLiteral("\\Software\\Orvan\\CIA-1164756858\\");
    EXPECT_EQ(keys.root, root);
    EXPECT_EQ(keys.administrative, root + QStringLiteral("Administrativo"));
    EXPECT_EQ(keys.defaults, root + QStringLiteral("Administrativo\\Defaults"));
    EXPECT_EQ(keys.formats, root + QStringLiteral("Administrativo\\Formats"));
    EXPECT_EQ(keys.data, root + QStringLiteral("Administrativo\\Data"));
    EXPECT_EQ(keys.ca, root + QStringLiteral("Administrativo\\Defaults\\CA"));
    EXPECT_EQ(keys.configuration, root + QStringLiteral("Config"));
    EXPECT_EQ(keys.windowPositions, root + QStringLiteral("Config\\WinPos"));
}

namespace {

// A fresh per-user store with the installation C:\APP\.
class PrinterAssignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setup fails before anything is redirected when the temporary directory could not be
        // made.
        ASSERT_TRUE(dir_.isValid());
        // The registry file and folder are set before InitRegistryLocations, which the printer
        // lookups depend on.
        setRegistryFile(dir_.filePath(QStringLiteral("registry.ini")));
        setProgramFolder(QStringLiteral("C:\\APP\\"));
        InitRegistryLocations();
    }

    void store(const QString& group, const QString& name, const QVariant& value) {
        // Writes through its own QSettings on the same INI file. In INI form the key uses forward
        // slashes with no leading one, and an empty group writes straight into Defaults.
        QSettings settings(dir_.filePath(QStringLiteral("registry.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Software/Orvan/CIA-1164756858/Administrativo/Defaults") + group +
                              QLatin1Char('/') + name,
                          value);
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PrinterAssignmentTest, WithoutValuesEveryOptionPrintsOnDefault) {
    // With nothing stored, every menu kind and option, 0/0 included, gives the printer name
    // "Default".
    for (const auto& [menuKind, option] : std::vector<std::pair<int, int>>{{0, 0}, {1, 12}, {5, 1}, {9, 3}})
        EXPECT_EQ(PrinterForOption(menuKind, option), QStringLiteral("Default"));
}

TEST_F(PrinterAssignmentTest, OptionNamesASlotAndTheSlotNamesThePrinter) {
    // Option 12 of MnuVPtr names slot 3, slots 3 and 0 get printer names, and option 1 of MnuOPtr
    // holds text that is not a number.
    store(QStringLiteral("/MnuVPtr"), QStringLiteral("Op12"), 3);
    store(QString(), QStringLiteral("Impresora 3"), QStringLiteral("Laser Ventas"));
    store(QString(), QStringLiteral("Impresora 0"), QStringLiteral("Matriz"));
    store(QStringLiteral("/MnuOPtr"), QStringLiteral("Op1"), QStringLiteral("tres"));
    struct Case {
        int menuKind;
        int option;
        int slot;
        const char* printer;
    };
    // Unassigned options and a non-numeric slot fall to slot 0, so once slot 0 has a name it is
    // used instead of "Default".
    for (const Case& c : std::vector<Case>{{2, 12, 3, "Laser Ventas"},  // menu kind 2 is MnuVPtr
                                           {1, 12, 0, "Matriz"},
                                           {2, 11, 0, "Matriz"},
                                           {0, 0, 0, "Matriz"},
                                           {5, 1, 0, "Matriz"}}) {  // not a number
        EXPECT_EQ(ReadOptionPrinterSlot(c.menuKind, c.option), c.slot) << c.menuKind << "/" << c.option;
        EXPECT_EQ(PrinterForOption(c.menuKind, c.option), QLatin1String(c.printer));
    }
    // A slot with no stored name reads as an empty string.
    EXPECT_EQ(ReadPrinterSlotName(7), QString());
}
