#include "platform/systemdunit.h"
#include "platform/error.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

SystemdUnit unitFor(QStringList command, QStringList writableFolders = {"/srv/erp"}) {
    return {QStringLiteral("ServiceTresvia"), QStringLiteral("Service Tresvia"), std::move(command),
            QStringLiteral("tresvia"), std::move(writableFolders)};
}

QStringList directives(const QString& text) {
    QStringList lines = text.split(u'\n');
    lines.removeIf([](const QString& line) { return line.isEmpty() || line.startsWith(u'#'); });
    return lines;
}

TEST(SystemdUnit, RunsAsItsOwnAccountStartsAtBootAndGivesUpAfterThreeFailedStarts) {
    const QStringList lines = directives(unitFileText(unitFor({"/usr/bin/tresvia-service", "--base", "/srv/erp"})));
    for (const char* line :
         {"[Unit]", "Description=Service Tresvia", "After=network-online.target", "StartLimitIntervalSec=10min",
          "StartLimitBurst=3", "[Service]", "Type=notify",
          "ExecStart=\"/usr/bin/tresvia-service\" \"--base\" \"/srv/erp\"", "User=tresvia", "Group=tresvia",
          "Restart=on-failure", "RestartSec=1min", "TimeoutStopSec=2h", "ReadWritePaths=\"/srv/erp\"",
          "ProtectSystem=strict", "UMask=0077", "[Install]", "WantedBy=multi-user.target"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // The sections in their order, each directive once.
    EXPECT_LT(lines.indexOf("[Unit]"), lines.indexOf("StartLimitBurst=3"));
    EXPECT_LT(lines.indexOf("StartLimitBurst=3"), lines.indexOf("[Service]"));
    EXPECT_LT(lines.indexOf("UMask=0077"), lines.indexOf("[Install]"));
    EXPECT_EQ(lines.filter(QRegularExpression("^TimeoutStopSec=")).size(), 1);
}

TEST(SystemdUnit, ArgumentsAndFoldersReachSystemdUnchanged) {
    // Blanks, quotes, backslashes, specifiers and variables would otherwise split or expand.
    const QString text =
        unitFileText(unitFor({"/opt/a b/svc", "--base", "/srv/x\"y\\z %h $HOME"}, {"/srv/a b/100%", "/srv/c"}));
    EXPECT_TRUE(text.contains("ExecStart=\"/opt/a b/svc\" \"--base\" \"/srv/x\\\"y\\\\z %%h $$HOME\"\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("ReadWritePaths=\"/srv/a b/100%%\" \"/srv/c\"\n")) << qPrintable(text);
}

struct RefusedCase {
    const char* name;
    QStringList command;
    QStringList writableFolders;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedUnits : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUnits, AreNotWritten) {
    EXPECT_THROW(unitFileText(unitFor(GetParam().command, GetParam().writableFolders)), Error);
}

INSTANTIATE_TEST_SUITE_P(
    Units, RefusedUnits,
    testing::Values(RefusedCase{"LineBreakInAnArgument", {"/opt/svc", "--base", "/srv\nExecStartPre=/bin/evil"}, {"/srv"}},
                    RefusedCase{"LineBreakInAFolder", {"/opt/svc"}, {"/srv\nExecStartPre=/bin/evil"}},
                    RefusedCase{"RelativeFolder", {"/opt/svc"}, {"srv/erp"}},
                    RefusedCase{"QuoteInAFolder", {"/opt/svc"}, {"/srv/a\"b"}},
                    RefusedCase{"BackslashInAFolder", {"/opt/svc"}, {"/srv/a\\b"}},
                    // The sandbox hides these trees, so the service could not write there.
                    RefusedCase{"FolderInHome", {"/opt/svc"}, {"/home/ana/erp"}},
                    RefusedCase{"HomeItself", {"/opt/svc"}, {"/home"}},
                    RefusedCase{"FolderInRootsHome", {"/opt/svc"}, {"/root/erp"}},
                    RefusedCase{"FolderInRunUser", {"/opt/svc"}, {"/run/user/1000/erp"}}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(SystemdUnit, FoldersBesideTheHiddenTreesAreAccepted) {
    EXPECT_NO_THROW(unitFileText(unitFor({"/opt/svc"}, {"/homeerp", "/srv/home", "/run/userdata"})));
}

}  // namespace
