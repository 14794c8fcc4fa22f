#include "platform/systemdunit.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

SystemdUnit unitFor(QStringList command) {
    return {QStringLiteral("ServiceTresvia"), QStringLiteral("Service Tresvia"), std::move(command),
            QStringLiteral("tresvia")};
}

TEST(SystemdUnit, RunsAsItsOwnAccountStartsAtBootAndRestartsOnFailure) {
    const QString text = unitFileText(unitFor({"/opt/tresvia/bin/tresvia-service", "--base", "/srv/erp"}));
    EXPECT_EQ(text,
              "[Unit]\n"
              "Description=Service Tresvia\n"
              "Wants=network-online.target\n"
              "After=network-online.target\n"
              "\n"
              "[Service]\n"
              "Type=notify\n"
              "ExecStart=\"/opt/tresvia/bin/tresvia-service\" \"--base\" \"/srv/erp\"\n"
              "User=tresvia\n"
              "Group=tresvia\n"
              "Restart=on-failure\n"
              "RestartSec=10\n"
              "# The passwords can come from systemd credentials named PASS and CLAVE instead of\n"
              "# CONTROL.INI, e.g. in a drop-in: LoadCredential=PASS:/etc/credstore/tresvia-pass\n"
              "\n"
              "[Install]\n"
              "WantedBy=multi-user.target\n");
}

TEST(SystemdUnit, ArgumentsReachTheProgramUnchanged) {
    // Blanks, quotes, backslashes, specifiers and variables would otherwise split or expand.
    const QString text = unitFileText(unitFor({"/opt/a b/svc", "--base", "/srv/x\"y\\z %h $HOME"}));
    EXPECT_TRUE(text.contains("ExecStart=\"/opt/a b/svc\" \"--base\" \"/srv/x\\\"y\\\\z %%h $$HOME\"\n")) << qPrintable(text);
}

TEST(SystemdUnit, ALineBreakInAnArgumentIsRefused) {
    EXPECT_THROW(unitFileText(unitFor({"/opt/svc", "--base", "/srv\nExecStartPre=/bin/evil"})), Error);
}

}  // namespace
