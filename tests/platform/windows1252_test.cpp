#include "platform/windows1252.h"

#include <gtest/gtest.h>

using namespace tresvia;

TEST(Windows1252, RoundTripsTheCharactersTheLogUses) {
    const QString text = QStringLiteral("Configuración € año “ok” Ñ");
    const QByteArray bytes = toWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("Configuraci\xF3n \x80 a\xF1o \x93ok\x94 \xD1"));
    EXPECT_EQ(fromWindows1252(bytes), text);
}

TEST(Windows1252, UnmappableCharactersBecomeOneQuestionMark) {
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

TEST(Windows1252, LinesEndWithCrLf) {
    EXPECT_EQ(toAnsiLines({QStringLiteral("Empezo"), QString()}), QByteArray("Empezo\r\n\r\n"));
}
