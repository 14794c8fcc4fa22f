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
                    CommandCase{"SlashUninstall", {"/UNINSTALL", "-SILENT", "--base", "/srv/b"}, Action::Uninstall, false, false, true, "/srv/b", ""},
                    CommandCase{"Help", {"--help"}, Action::Help, false, false, false, "", ""},
                    // Asked for beside anything else, even a mistake: the usage is what is wanted.
                    CommandCase{"HelpAfterACommand", {"status", "--from", "x", "-h"}, Action::Help, false, false, false, "", ""},
                    CommandCase{"WindowsHelp", {"/?"}, Action::Help, false, false, false, "", ""},
                    CommandCase{"StoreCredential", {"--store-credential", "CLAVE"}, Action::StoreCredential, false, false, false, "", ""}),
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
                    MistakeCase{"RelativeProgram", {"--install", "--unit-dir", "/tmp/u", "--program", "bin/t"}},
                    // The queue commands: a value that can never be right stops before any statement.
                    MistakeCase{"UnknownStatus", {"list", "--status", "X"}},
                    MistakeCase{"StatusWithoutValue", {"list", "--status"}},
                    MistakeCase{"TypeTooLong", {"list", "--type", "LPX"}},
                    MistakeCase{"TypeWithQuote", {"list", "--type", "E'"}},
                    MistakeCase{"DayOutOfMonth", {"list", "--from", "2026-02-30"}},
                    MistakeCase{"DateDayFirst", {"list", "--to", "13-12-2026"}},
                    MistakeCase{"DateBefore1900", {"list", "--from", "1899-12-30"}},
                    MistakeCase{"PeriodBackwards", {"list", "--from", "2026-12-05", "--to", "2026-12-01"}},
                    MistakeCase{"RowNotANumber", {"requeue", "12", "abc"}},
                    MistakeCase{"RowZero", {"requeue", "0"}},
                    MistakeCase{"RowSigned", {"requeue", "+5"}},
                    MistakeCase{"RowBeyondInt", {"requeue", "2147483648"}},
                    MistakeCase{"RequeueNothing", {"requeue"}},
                    MistakeCase{"FailedWithoutPeriod", {"requeue", "--failed"}},
                    MistakeCase{"FailedAndRows", {"requeue", "7", "--failed", "--from", "2026-12-01"}},
                    MistakeCase{"PeriodWithoutFailed", {"requeue", "7", "--from", "2026-12-01"}},
                    MistakeCase{"StatusOnRequeue", {"requeue", "--failed", "--to", "2026-12-01", "--status", "B"}},
                    MistakeCase{"SentWithPeriod", {"requeue", "--failed", "--to", "2026-12-01", "--include-sent"}},
                    MistakeCase{"FilterOnStatus", {"status", "--type", "E"}},
                    MistakeCase{"SentOnList", {"list", "--include-sent"}},
                    MistakeCase{"UnconfirmedOnList", {"list", "--include-unconfirmed"}},
                    MistakeCase{"UnconfirmedOnStatus", {"status", "--include-unconfirmed"}},
                    MistakeCase{"TwoCommands", {"status", "list"}},
                    MistakeCase{"CommandAndInstall", {"--install", "status"}},
                    MistakeCase{"CommandInConsole", {"status", "--console"}},
                    MistakeCase{"DrainOnRequeue", {"requeue", "3", "--drain"}},
                    MistakeCase{"DryRunForTheService", {"--console", "--dry-run"}},
                    MistakeCase{"RowBeforeCommand", {"12", "requeue"}},
                    MistakeCase{"PurgeWithoutDays", {"purge", "--dry-run"}},
                    MistakeCase{"PurgeUnderAWeek", {"purge", "6"}},
                    MistakeCase{"PurgeNoDays", {"purge", "0"}},
                    MistakeCase{"PurgeNegativeDays", {"purge", "-30"}},
                    MistakeCase{"PurgeDaysNotANumber", {"purge", "30d"}},
                    MistakeCase{"PurgeTwice", {"purge", "30", "40"}},
                    MistakeCase{"PurgeByStatus", {"purge", "30", "--status", "C"}},
                    MistakeCase{"AddIndexVerbose", {"add-index", "--verbose"}},
                    MistakeCase{"AddIndexWithDays", {"add-index", "30"}},
                    // The secrets the service reads, and nothing along: the secret itself comes from the input.
                    MistakeCase{"UnknownCredential", {"--store-credential", "USER"}},
                    MistakeCase{"CredentialWithoutName", {"--store-credential"}},
                    MistakeCase{"CredentialAndInstall", {"--install", "--store-credential", "PASS"}},
                    MistakeCase{"CredentialThenUninstall", {"--store-credential", "PASS", "--uninstall"}},
                    MistakeCase{"CredentialInConsole", {"--store-credential", "PASS", "--console"}},
                    MistakeCase{"CredentialWithBase", {"--store-credential", "PASS", "--base", "/srv/b"}},
                    MistakeCase{"CredentialAndQueue", {"--store-credential", "PASS", "status"}}),
    [](const testing::TestParamInfo<MistakeCase>& info) { return std::string(info.param.name); });

using Kind = QueueCommand::Kind;

struct QueueCommandCase {
    const char* name;
    QStringList arguments;
    Kind kind;
    QueueFilter filter;  // list's filter, or requeue's period
    QList<int> rows;
    bool includeSent;
    bool dryRun;
    bool verbose;
    int purgeDays = 0;
    bool includeUnconfirmed = false;
};

void PrintTo(const QueueCommandCase& c, std::ostream* os) { *os << c.name; }

class QueueCommandLines : public testing::TestWithParam<QueueCommandCase> {};

TEST_P(QueueCommandLines, AreUnderstood) {
    const QueueCommandCase& c = GetParam();
    const ServiceCommandLine commandLine = parseServiceCommandLine(c.arguments);
    EXPECT_EQ(commandLine.action, Action::Queue);
    const QueueCommand& queue = commandLine.queue;
    EXPECT_EQ(queue.kind, c.kind);
    const QueueFilter& filter = c.kind == Kind::Requeue ? queue.requeue.period : queue.filter;
    EXPECT_EQ(filter.status, c.filter.status);
    EXPECT_EQ(filter.type, c.filter.type);
    EXPECT_EQ(filter.from, c.filter.from);
    EXPECT_EQ(filter.to, c.filter.to);
    EXPECT_EQ(queue.requeue.identifiers, c.rows);
    EXPECT_EQ(queue.requeue.includeSent, c.includeSent);
    EXPECT_EQ(queue.requeue.includeUnconfirmed, c.includeUnconfirmed);
    EXPECT_EQ(queue.dryRun, c.dryRun);
    EXPECT_EQ(queue.verbose, c.verbose);
    EXPECT_EQ(commandLine.baseFolder, c.arguments.contains("--base") ? "/srv/b" : "");
    EXPECT_EQ(queue.purgeDays, c.purgeDays);
}

const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

INSTANTIATE_TEST_SUITE_P(
    Commands, QueueCommandLines,
    testing::Values(
        QueueCommandCase{"Status", {"status"}, Kind::Status, {}, {}, false, false, false},
        QueueCommandCase{"StatusVerboseElsewhere", {"--base", "/srv/b", "status", "--verbose"}, Kind::Status, {}, {}, false, false, true},
        QueueCommandCase{"ListEverything", {"list", "--dry-run"}, Kind::List, {}, {}, false, true, false},
        // Options may come before the command; a status is read in either case.
        QueueCommandCase{"ListFiltered", {"--status", "c", "list", "--type", "LP", "--from", "2026-12-01", "--to", "2026-12-31"},
                         Kind::List, {"C", "LP", kFirst, kLast}, {}, false, false, false},
        QueueCommandCase{"ListOneDay", {"list", "--from", "2026-12-01", "--to", "2026-12-01"}, Kind::List, {"", "", kFirst, kFirst}, {}, false, false, false},
        QueueCommandCase{"RequeueRows", {"requeue", "12", "7", "12", "--base", "/srv/b"}, Kind::Requeue, {}, {12, 7}, false, false, false},
        QueueCommandCase{"RequeueSentRows", {"requeue", "--include-sent", "2147483647", "--dry-run"}, Kind::Requeue, {}, {2147483647}, true, true, false},
        QueueCommandCase{"RequeueFailedSince", {"requeue", "--failed", "--from", "2026-12-01"}, Kind::Requeue, {"", "", kFirst, {}}, {}, false, false, false},
        QueueCommandCase{"RequeueUnconfirmedRows", {"requeue", "5", "--include-unconfirmed"}, Kind::Requeue, {}, {5}, false, false, false, 0, true},
        QueueCommandCase{"RequeueUnconfirmedFailed", {"requeue", "--include-unconfirmed", "--failed", "--to", "2026-12-31"},
                         Kind::Requeue, {"", "", {}, kLast}, {}, false, false, false, 0, true},
        QueueCommandCase{"RequeueFailedOrdersUntil", {"requeue", "--failed", "--type", "E", "--to", "2026-12-31", "--dry-run"},
                         Kind::Requeue, {"", "E", {}, kLast}, {}, false, true, false},
        QueueCommandCase{"AddIndex", {"add-index", "--base", "/srv/b"}, Kind::AddIndex, {}, {}, false, false, false},
        QueueCommandCase{"AddIndexDryRun", {"add-index", "--dry-run"}, Kind::AddIndex, {}, {}, false, true, false},
        QueueCommandCase{"PurgeAWeek", {"purge", "7"}, Kind::Purge, {}, {}, false, false, false, 7},
        QueueCommandCase{"PurgeDryRun", {"--dry-run", "purge", "365", "--base", "/srv/b"}, Kind::Purge, {}, {}, false, true, false, 365}),
    [](const testing::TestParamInfo<QueueCommandCase>& info) { return std::string(info.param.name); });

}  // namespace
