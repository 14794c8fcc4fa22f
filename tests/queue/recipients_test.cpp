/*
 * Tests for the recipient helpers. SplitNext cuts pieces off a delimited string.
 * HasOnlyAddressChars and IsValidAddress check addresses. AddRecipients appends the valid pieces
 * of a semicolon list to an existing list.
 */
#include "queue/recipients.h"

#include "support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace tresvia;

// The consume flag decides what happens to the text. With consume, SplitNext removes the returned
// piece and its delimiter: "a;b;c" with count 2 returns b and leaves c. Without consume, the text
// stays whole, and count 2 on "a;b;c" still returns a. An empty delimiter returns the whole text.
TEST(SplitNext, CutsPiecesAndConsumesThem) {
    struct Case {
        QString text;
        QString delimiter;
        bool consume;
        int count;
        QString piece;
        QString rest;
    };
    const Case cases[] = {
        {"a@x.test;b@x.test", ";", true, 1, "a@x.test", "b@x.test"},
        {"a@x.test;b@x.test", ";", false, 1, "a@x.test", "a@x.test;b@x.test"},
        {"a@x.test", ";", true, 1, "a@x.test", ""},
        {";b", ";", true, 1, "", "b"},
        {"a;b;c", ";", true, 2, "b", "c"},
        {"a;b;c", ";", false, 2, "a", "a;b;c"},
        {"a<>b<>c", "<>", true, 1, "a", "b<>c"},
        {"a;b", "", true, 1, "a;b", ""},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        EXPECT_EQ(SplitNext(text, c.delimiter, c.consume, c.count), c.piece) << c.text.toStdString();
        EXPECT_EQ(text, c.rest) << c.text.toStdString();
    }
}

// The empty string passes. Space, plus, @, non-ASCII letters, semicolon, quote and tab each fail.
TEST(HasOnlyAddressChars, AcceptsLettersDigitsDashDotAndUnderscoreOnly) {
    for (const QString part : {"", "abc-XYZ_09.test"}) EXPECT_TRUE(HasOnlyAddressChars(part)) << part.toStdString();
    for (const QString part : {"a b", "a+b", "a@b", "año", "a;b", "a'b", "a\tb"})
        EXPECT_FALSE(HasOnlyAddressChars(part)) << part.toStdString();
}

// The address is split at its first "@". The domain must have at least four characters and a dot
// that is neither first nor last, and its top level needs at least two characters. ".." is
// rejected on either side. Surrounding spaces are not trimmed, so padded values fail.
TEST(IsValidAddress, AppliesEachRuleInTurn) {
    struct Case {
        QString address;
        bool valid;
    };
    const Case cases[] = {
        {"ventas@distmanana.test", true},
        {"first.last_1-x@sub.domain.ve", true},
        {"@distmanana.test", true},       // an empty local part passes the character test
        {"ab@c.de", true},                // four characters, two-letter top level
        {"ventas.distmanana.test", false},  // no "@"
        {"ventas@dist..test", false},
        {"ven..tas@dist.test", false},
        {"a@b.c", false},                 // domain of three characters
        {"a@bbb.c", false},               // one-letter top level
        {"a@bbbb", false},                // no dot
        {"a@.bbbb", false},
        {"a@bbbb.", false},
        {"a@b@cc.test", false},           // the second "@" stays in the domain
        {"compras@panaderianunez.test  ", false},  // padded by the database
        {" ventas@distmanana.test", false},
        {"josé@correo.test", false},
        {"a+b@correo.test", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidAddress(c.address), c.valid) << c.address.toStdString();
}

// Pieces are taken without trimming, so " pagos@..." is dropped for its leading space. Empty and
// invalid pieces vanish, and duplicates are kept in order.
TEST(AddRecipients, KeepsValidPiecesInOrderWithDuplicates) {
    struct Case {
        QString list;
        QStringList added;
    };
    const Case cases[] = {
        {"ventas@distmanana.test;pagos@distmanana.test", {"ventas@distmanana.test", "pagos@distmanana.test"}},
        {"ventas@distmanana.test; pagos@distmanana.test", {"ventas@distmanana.test"}},
        {"ventas@distmanana.test;", {"ventas@distmanana.test"}},
        {"a@x.test;;malo;a@x.test", {"a@x.test", "a@x.test"}},
        {"", {}},
        {";", {}},
    };
    for (const Case& c : cases) {
        // The list starts non-empty to show that new addresses are appended after what is already
        // there.
        QStringList recipients{"primero@x.test"};
        AddRecipients(recipients, c.list);
        EXPECT_EQ(recipients, QStringList{"primero@x.test"} + c.added) << c.list.toStdString();
    }
}
