#include "queue/mailheaders.h"

#include "support/qstringprinting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

QDateTime at(int year, int month, int day, int hour, int minute, int offsetSeconds) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, 7, 450), Qt::OffsetFromUTC, offsetSeconds);
}

// The text of encoded words, for checking what a reader gets back.
QString decodedWords(const QString& encoded) {
    QString decoded;
    const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"));
    QByteArray bytes;
    for (const auto& match : word.globalMatch(encoded)) bytes += QByteArray::fromBase64(match.captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

}  // namespace

TEST(MessageDate, AddsFourHoursAndAHalfOnTheClockFaceWithTheOffsetOfComposition) {
    struct Case {
        QDateTime composedAt;
        QString header;
    };
    const Case cases[] = {
        {at(2024, 1, 15, 10, 0, -4 * 3600), "Mon, 15 Jan 2024 14:30:07 -0400"},
        {at(2024, 2, 29, 21, 45, -4 * 3600), "Fri, 1 Mar 2024 02:15:07 -0400"},
        {at(2023, 12, 31, 23, 0, 5 * 3600 + 1800), "Mon, 1 Jan 2024 03:30:07 +0530"},
        {at(2024, 7, 4, 0, 0, -(3 * 3600 + 1800)), "Thu, 4 Jul 2024 04:30:07 -0330"},
        {at(2024, 10, 27, 1, 30, 0), "Sun, 27 Oct 2024 06:00:07 +0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(InternetDate(MessageDate(c.composedAt)), c.header);
}

TEST(MessageDate, KeepsTheMachineOffsetOfLocalTime) {
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime date = MessageDate(now);
    EXPECT_EQ(date.offsetFromUtc(), now.offsetFromUtc());
    EXPECT_EQ(now.msecsTo(date), 16200 * 1000 - now.time().msec());
}

TEST(EncodedHeaderText, LeavesPlainAsciiAndEncodesEverythingElse) {
    EXPECT_EQ(EncodedHeaderText("Pedido Realizado Via App Mobil"), "Pedido Realizado Via App Mobil");
    EXPECT_EQ(EncodedHeaderText(""), "");
    EXPECT_EQ(EncodedHeaderText("Análisis"), "=?UTF-8?B?QW7DoWxpc2lz?=");

    const QString samples[] = {
        "Analisis de Vencimiento Cliente: Ñ01",
        "Cliente: 01\r\nBcc: otro@x.test",    // a line break must not start a header
        "=?UTF-8?B?QQ==?=",                      // plain text that looks encoded
        QString(40, u'ñ') + "€ 😀 " + QString(30, u'a'),
    };
    for (const QString& text : samples) {
        const QString encoded = EncodedHeaderText(text);
        EXPECT_EQ(decodedWords(encoded), text) << encoded.toStdString();
        for (const QString& line : encoded.split(QStringLiteral("\r\n "))) {
            EXPECT_LE(line.size(), 75) << encoded.toStdString();
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << encoded.toStdString();
        }
    }
}

TEST(EncodedAttachmentDisposition, NamesOnlyWhatAPlainParameterCannotCarry) {
    EXPECT_EQ(EncodedAttachmentDisposition("Pedido_00000101.pdf"), "");
    EXPECT_EQ(EncodedAttachmentDisposition("Analisis_De_Vencimiento_Ñ 1.pdf"),
              "Content-Disposition: attachment; filename=\"=?UTF-8?B?QW5hbGlzaXNfRGVfVmVuY2ltaWVudG9fw5EgMS5wZGY=?=\"; "
              "filename*=UTF-8''Analisis_De_Vencimiento_%C3%91%201.pdf");
    EXPECT_TRUE(EncodedAttachmentDisposition("Pedido_\"1\".pdf").endsWith("filename*=UTF-8''Pedido_%221%22.pdf"));
}

// The id names the row for good: the same row gives the same id, and no value of a row can
// break the id's syntax or make two rows' ids meet.
TEST(MessageId, NamesTheRowWithWhatAnIdMayHold) {
    struct Case {
        QueueRowIdentity row;
        QString sender;
        QString expected;
    };
    const Case cases[] = {
        {{"EMPRESA", 42, "E", "00000101"}, "envios@Tresvia.test", "<42.E.00000101.EMPRESA@tresvia.test>"},
        {{"EMPRESA", 7, "LP", "V01_3"}, "envios@tresvia.test", "<7.LP.V01_3.EMPRESA@tresvia.test>"},
        // Dots, blanks, "@" and accents are written out, so no value can pose as another field.
        {{"erp.prod", 8, "AV", "V 01@x"}, "envios@tresvia.test", "<8.AV.V=2001=40x.erp=2Eprod@tresvia.test>"},
        {{"EMPRESA", 9, "", "Ñ"}, "", "<9.=.=C3=91.EMPRESA@tresvia.invalid>"},
        {{"", 10, "XX", "1"}, "no address", "<10.XX.1.=@tresvia.invalid>"},
        {{"EMPRESA", 11, "E", "1"}, "a@bad domain.test", "<11.E.1.EMPRESA@tresvia.invalid>"},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageId(c.row, c.sender), c.expected) << qPrintable(c.expected);
}
