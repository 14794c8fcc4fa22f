/*
 * Checks PushEditText: a pick is written into an enabled line edit while focus sits on another
 * control, and a disabled one keeps both its text and its disabled state.
 */
#include "ui/pushedittext.h"

#include "support/qstringprinting.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(PushEditText, APickGoesIntoAnEnabledBoxAndNeverEnablesADisabledOne)
{
    const struct {
        bool enabled;
        const char* pick;
        const char* text;  // in the box afterwards; it starts as "Z01"
    } cases[] = {
        {true, "Z02", "Z02"},
        {true, "", "Z01"},  // no pick: nothing changes
        {false, "Z02", "Z01"},
    };
    // A fresh window per case, so focus and enabled state cannot carry over from the case before.
    for (const auto& c : cases) {
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* code = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        layout->addWidget(code);
        code->setText(QStringLiteral("Z01"));
        code->setEnabled(c.enabled);
        window.show();
        // Focus starts elsewhere, so the check also covers that PushEditText leaves the other
        // control enabled.
        other->setFocus();
        PushEditText(code, QString::fromLatin1(c.pick));
        EXPECT_EQ(code->text(), QString::fromLatin1(c.text)) << c.enabled << " " << c.pick;
        EXPECT_EQ(code->isEnabled(), c.enabled) << c.enabled << " " << c.pick;
        EXPECT_TRUE(other->isEnabled());
    }
}

}  // namespace
