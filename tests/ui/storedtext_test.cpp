/*
 * Checks that ShowStoredText puts a stored value into a line edit whole, even past the box's
 * typing limit, brings the limit back for shorter or empty values, and leaves an input mask alone.
 */
#include "ui/storedtext.h"

#include "support/qstringprinting.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(StoredText, AStoredTextIsShownWholeAndTheTypingLimitComesBackWhenCleared)
{
    const QString longAddress = QStringLiteral("facturacion.y.cobranzas@distribuidora-del-centro.com.ve");  // 55
    const struct {
        QString stored;
        int shownLimit;
    } cases[] = {
        {longAddress, 55},
        {QStringLiteral("ventas@d.test"), 40},
        {QString(), 40},
    };
    QLineEdit email;
    email.setMaxLength(40);
    // The cases run in order on one box, so the second case proves the limit falls back from 55 to
    // 40, not merely that it starts at 40.
    for (const auto& c : cases) {
        ShowStoredText(&email, c.stored);
        EXPECT_EQ(email.text(), c.stored);
        EXPECT_EQ(email.maxLength(), c.shownLimit) << c.stored.toStdString();
    }
    // What a person types into an empty box keeps to the typing limit.
    email.show();
    email.setFocus();
    QTest::keyClicks(&email, longAddress);
    EXPECT_EQ(email.text(), longAddress.left(40));
}

TEST(StoredText, AMaskedBoxKeepsItsMask)
{
    QLineEdit date;
    date.setInputMask(QStringLiteral("99/99/9999;_"));
    ShowStoredText(&date, QStringLiteral("15/05/2024"));
    EXPECT_EQ(date.text(), QStringLiteral("15/05/2024"));
    EXPECT_EQ(date.inputMask(), QStringLiteral("99/99/9999;_"));
}

}  // namespace
