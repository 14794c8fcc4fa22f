/*
 * Checks the mapping from a flags word to a message box layout, and from a pressed standard button
 * back to a result code. Each row is run through messageBoxLayout or messageBoxResult, and on
 * failure the flags are printed in hex so the failing row can be found.
 */
#include "ui/messageboxpresenter.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

TEST(MessageBoxPresenter, FlagsChooseIconButtonsAndDefault)
{
    // One expected layout per flags value. The table shows the low digit picking the buttons and
    // the next digit the icon: 0x12 gives Critical with Abort, Retry and Ignore.
    struct Case {
        int flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    using B = QMessageBox;
    const Case cases[] = {
        {0x00, B::NoIcon, B::Ok, B::Ok},
        {0x10, B::Critical, B::Ok, B::Ok},
        {0x30, B::Warning, B::Ok, B::Ok},
        {0x40, B::Information, B::Ok, B::Ok},
        {0x21, B::Question, B::Ok | B::Cancel, B::Ok},
        {0x12, B::Critical, B::Abort | B::Retry | B::Ignore, B::Abort},
        {0x23, B::Question, B::Yes | B::No | B::Cancel, B::Yes},
        {0x24, B::Question, B::Yes | B::No, B::Yes},
        {0x35, B::Warning, B::Retry | B::Cancel, B::Retry},
        // The default button by position: second, third, and a position the choice lacks.
        {0x124, B::Question, B::Yes | B::No, B::No},
        {0x203, B::NoIcon, B::Yes | B::No | B::Cancel, B::Cancel},
        {0x200, B::NoIcon, B::Ok, B::Ok},
    };
    for (const Case& c : cases) {
        // The text plays no part in icon, buttons or default; it only has to be non-empty.
        const MessageBoxLayout layout = messageBoxLayout(QStringLiteral("texto"), c.flags);
        EXPECT_EQ(layout.icon, c.icon) << std::hex << c.flags;
        EXPECT_EQ(layout.buttons, c.buttons) << std::hex << c.flags;
        EXPECT_EQ(layout.defaultButton, c.defaultButton) << std::hex << c.flags;
    }
}

TEST(MessageBoxPresenter, CarriageReturnsBreakLines)
{
    // A lone CR and a CR LF pair each become one LF, so "\r\r" yields an empty line between the
    // two sentences.
    EXPECT_EQ(messageBoxLayout(QStringLiteral("Error en módulo de usuarios.\r\rCódigo.\r\nFin"), 0x30).text,
              QStringLiteral("Error en módulo de usuarios.\n\nCódigo.\nFin"));
}

TEST(MessageBoxPresenter, PressedButtonsGiveTheClassicResults)
{
    struct Case {
        QMessageBox::StandardButton button;
        int result;
    };
    // Each button that the layout table above can produce appears here once.
    const Case cases[] = {
        {QMessageBox::Ok, MessageBoxResult::Ok},         {QMessageBox::Cancel, MessageBoxResult::Cancel},
        {QMessageBox::Abort, MessageBoxResult::Abort},   {QMessageBox::Retry, MessageBoxResult::Retry},
        {QMessageBox::Ignore, MessageBoxResult::Ignore}, {QMessageBox::Yes, MessageBoxResult::Yes},
        {QMessageBox::No, MessageBoxResult::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageBoxResult(c.button), c.result) << c.button;
}
