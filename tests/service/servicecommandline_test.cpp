#include "service/servicecommandline.h"

#include "platform/error.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

using Action = ServiceCommandLine::Action;

struct CommandCase {
    const char* name;
    QStringList arguments;
    Action action;
    bool console;
    bool drain;
    bool silent;
    QString baseFolder;
    QString unitDirectory;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLines : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLines, AreUnderstood) {
    const CommandCase& c = GetParam();
    const ServiceCommandLine commandLine = parseServiceCommandLine(c.arguments);
    EXPECT_EQ(commandLine.action, c.action);
    EXPECT_EQ(commandLine.console, c.console);
    EXPECT_EQ(commandLine.drain, c.drain);
    EXPECT_EQ(commandLine.silent, c.silent);
    EXPECT_EQ(commandLine.baseFolder, c.baseFolder);
    EXPECT_EQ(commandLine.unitDirectory, c.unitDirectory);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, CommandLines,
    testing::Values(CommandCase{"Nothing", {}, Action::Run, false, false, false, "", ""},
                    CommandCase{"Console", {"--console", "--base", "/srv/b"}, Action::Run, true, false, false, "/srv/b", ""},
                    CommandCase{"ConsoleDrain", {"--drain", "--console", "--base", "/srv/b"}, Action::Run, true, true, false, "/srv/b", ""},
                    CommandCase{"DrainUnderSystemd", {"--drain"}, Action::Run, false, true, false, "", ""},
                    CommandCase{"Install", {"--install", "--unit-dir", "/tmp/u"}, Action::Install, false, false, false, "", "/tmp/u"},
                    CommandCase{"SlashInstallSilent", {"/INSTALL", "/SILENT"}, Action::Install, false, false, true, "", ""},
                    CommandCase{"DashInstall", {"-install"}, Action::Install, false, false, false, "", ""},
                    CommandCase{"BareInstall", {"Install", "silent"}, Action::Install, false, false, true, "", ""},
                    CommandCase{"Uninstall", {"--uninstall"}, Action::Uninstall, false, false, false, "", ""},
                    CommandCase{"SlashUninstall", {"/UNINSTALL", "-SILENT", "--base", "/srv/b"}, Action::Uninstall, false, false, true, "/srv/b", ""}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

struct MistakeCase {
    const char* name;
    QStringList arguments;
};

void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }

class Mistakes : public testing::TestWithParam<MistakeCase> {};

TEST_P(Mistakes, AreRefused) { EXPECT_THROW(parseServiceCommandLine(GetParam().arguments), Error); }

INSTANTIATE_TEST_SUITE_P(
    Arguments, Mistakes,
    testing::Values(MistakeCase{"Unknown", {"--bogus"}}, MistakeCase{"BaseWithoutFolder", {"--base"}},
                    MistakeCase{"EmptyBase", {"--base", ""}}, MistakeCase{"BothWays", {"--install", "--uninstall"}},
                    MistakeCase{"InstallInConsole", {"--install", "--console"}},
                    MistakeCase{"DrainOnUninstall", {"--uninstall", "--drain"}},
                    MistakeCase{"UnitDirWithoutInstall", {"--unit-dir", "/tmp/u"}},
                    MistakeCase{"SilentAlone", {"SILENT"}}, MistakeCase{"DoubleSlash", {"//install"}},
                    // Only a unit written for a package may start another program than this one.
                    MistakeCase{"ProgramOnThisMachine", {"--install", "--program", "/usr/bin/tresvia-service"}},
                    MistakeCase{"ProgramForUninstall", {"--uninstall", "--unit-dir", "/tmp/u", "--program", "/usr/bin/t"}},
                    MistakeCase{"RelativeProgram", {"--install", "--unit-dir", "/tmp/u", "--program", "bin/t"}}),
    [](const testing::TestParamInfo<MistakeCase>& info) { return std::string(info.param.name); });

}  // namespace
