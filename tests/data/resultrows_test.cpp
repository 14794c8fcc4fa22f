#include "data/resultrows.h"

#include "data/erpdatetime.h"
#include "support/qstringprinting.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

using Kind = ResultRows::Kind;

void appendText(ResultRows& rows, const QString& text) {
    rows.appendText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// Texts repeat down a column (a client's name on each document) and are kept once; every
// row must still read back exactly what was appended, NULLs and empty texts apart.
TEST(ResultRows, ReadsBackEveryValueAsAppended) {
    ResultRows rows({{"Cliente", Kind::Text}, {"Dias", Kind::Integer}, {"Saldo", Kind::Number},
                     {"FechaV", Kind::DateTime}, {"Foto", Kind::Bytes}, {"Numero", Kind::BigInteger}});
    const QList<QVariant> texts = {QStringLiteral("Peña"), QStringLiteral("Peña"), QVariant(), QStringLiteral("Peña"),
                                   QString(""), QString(""), QStringLiteral("Peñas"), QStringLiteral("Peña")};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].isNull())
            rows.appendNull();
        else
            appendText(rows, texts[i].toString());
        rows.appendInteger(static_cast<int>(i) - 3);
        i % 3 == 0 ? rows.appendNull() : rows.appendNumber(i + 0.25);
        rows.appendDateTime(45351.5 + static_cast<double>(i));
        const QByteArray bytes = QByteArray("\x00\xff", 2).repeated(i % 2 + static_cast<int>(i));
        rows.appendBytes(bytes.constData(), bytes.size());
        rows.appendInteger(Q_INT64_C(1) << 40);
    }
    ASSERT_EQ(rows.rowCount(), static_cast<std::size_t>(texts.size()));
    EXPECT_EQ(rows.columnIndex(QStringLiteral("saldo")), 2);
    EXPECT_EQ(rows.columnIndex(QStringLiteral("Otro")), -1);
    for (std::size_t i = 0; i < rows.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(i, 0), texts[static_cast<qsizetype>(i)]);
        EXPECT_EQ(rows.value(i, 0).isNull(), texts[static_cast<qsizetype>(i)].isNull());
        EXPECT_EQ(rows.value(i, 1), QVariant(static_cast<int>(i) - 3));
        EXPECT_EQ(rows.value(i, 2), i % 3 == 0 ? QVariant() : QVariant(i + 0.25));
        EXPECT_EQ(rows.value(i, 3).value<ErpDateTime>().days(), 45351.5 + static_cast<double>(i));
        EXPECT_EQ(rows.value(i, 4), QVariant(QByteArray("\x00\xff", 2).repeated(static_cast<int>(i % 2 + i))));
        EXPECT_EQ(rows.value(i, 5), QVariant(Q_INT64_C(1) << 40));
    }
}

// A column that starts with empty texts has no text storage yet when the second one is compared
// with the first (memcmp was given a null pointer: undefined, reported under the sanitizer).
TEST(ResultRows, EmptyTextsBeforeAnyOtherText) {
    ResultRows rows({{"Descrip", Kind::Text}});
    const QStringList texts = {QString(""), QString(""), QStringLiteral("A"), QString("")};
    for (const QString& text : texts)
        appendText(rows, text);
    for (std::size_t i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(rows.value(i, 0), QVariant(texts[static_cast<qsizetype>(i)])) << i;
        EXPECT_FALSE(rows.value(i, 0).isNull()) << i;
    }
}

}  // namespace
}  // namespace tresvia
