/*
 * Tests how InitContextDefaults rebuilds the shared context globals. It covers the folder paths
 * derived from the program folder, the reset of fields set earlier and the large-screen flag
 * worked out from a screen size. Each test sets the program folder with setProgramFolder before
 * initializing. TearDown points the folder back at the system temporary path, so no test inherits
 * a folder from an earlier one. InitUtilityDefaults runs after InitContextDefaults and is what
 * fills the working date.
 */
#include "context/contextglobals.h"

#include "support/qstringprinting.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ContextGlobalsTest : public ::testing::Test {
protected:
    void TearDown() override { setProgramFolder(QDir::tempPath()); }
};

}  // namespace

TEST_F(ContextGlobalsTest, FoldersLieBelowTheProgramFolderAsItIsSpelt) {
    struct Case {
        const char* programFolder;
        const char* systemFolder;
        const char* temporaryFolder;
    };
    // The separator follows the spelling of the program folder. A trailing slash is not doubled,
    // and a backslash path yields subfolders that end in a backslash.
    for (const Case& c : std::vector<Case>{
             {"/srv/Tresvia", "/srv/Tresvia/SISTEMA/", "/srv/Tresvia/TEMPO/"},
             {"/srv/Tresvia/", "/srv/Tresvia/SISTEMA/", "/srv/Tresvia/TEMPO/"},
             {"C:\\Program Files\\App", "C:\\Program Files\\App\\SISTEMA\\", "C:\\Program Files\\App\\TEMPO\\"}}) {
        setProgramFolder(QLatin1String(c.programFolder));
        InitContextDefaults();
        EXPECT_EQ(contextGlobals().systemFolder, QLatin1String(c.systemFolder));
        EXPECT_EQ(contextGlobals().temporaryFolder, QLatin1String(c.temporaryFolder));
    }
    // After the loop the globals still hold the last case, so this reports folder comes from the
    // backslash program folder.
    EXPECT_EQ(contextGlobals().reportsFolder, QStringLiteral("C:\\Program Files\\App\\REPORTES\\"));
}

TEST_F(ContextGlobalsTest, WithoutAProgramFolderTheFoldersAreTheSubFolderNames) {
    setProgramFolder(QString());
    InitContextDefaults();
    // With an empty program folder each folder is the bare subfolder name ended by the platform
    // separator, for example "TEMPO/" where the separator is a slash.
    EXPECT_EQ(contextGlobals().temporaryFolder, QStringLiteral("TEMPO") + QDir::separator());
}

TEST_F(ContextGlobalsTest, DefaultsReplaceWhateverWasSetBefore) {
    contextGlobals().currentUserCode = QStringLiteral("ADMIN");
    contextGlobals().company.workingMonth = QStringLiteral("202401");
    contextGlobals().windowTitle = QStringLiteral("X");
    InitContextDefaults();
    const ContextGlobals& globals = contextGlobals();
    EXPECT_TRUE(globals.currentUserCode.isEmpty());
    EXPECT_TRUE(globals.company.workingMonth.isEmpty());
    EXPECT_TRUE(globals.windowTitle.isEmpty());
    // Each mask length is kept as its own field, and the defaults must keep it equal to its mask's
    // size.
    EXPECT_EQ(globals.amountDisplayMaskLength, globals.amountDisplayMask.size());
    EXPECT_EQ(globals.amountEditMaskLength, globals.amountEditMask.size());
    EXPECT_EQ(globals.taxKindNames[4], QStringLiteral("Exportación"));
    // The working date starts as the zero date; only InitUtilityDefaults sets it.
    EXPECT_TRUE(globals.workingDate.isZero());

    const QDate today = QDate::currentDate();
    InitUtilityDefaults();
    const QDate workingDay = contextGlobals().workingDate.date();
    // Either date read around the call is accepted, so a run that crosses midnight still passes.
    EXPECT_TRUE(workingDay == today || workingDay == QDate::currentDate());
}

TEST_F(ContextGlobalsTest, LargeScreenNeedsMoreThan480000Pixels) {
    struct Case {
        int width;
        int height;
        bool large;
    };
    // 800x600 is exactly 480000 pixels and does not count as large, while 1024x768 is 786432 and
    // does; 0x0 stands for no screen size at all.
    for (const Case& c : std::vector<Case>{{800, 600, false}, {1024, 768, true}, {0, 0, false}}) {
        // The third value, 17, is what ends up in verticalScrollBarWidth.
        InitContextDefaults({c.width, c.height, 17});
        EXPECT_EQ(contextGlobals().largeScreen, c.large) << c.width << "x" << c.height;
        EXPECT_EQ(contextGlobals().verticalScrollBarWidth, 17);
    }
}
