#include "queue/documentfile.h"

#include "platform/error.h"
#include "support/qstringprinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(DocumentFilePath, NamesTheFileInsideThePdfFolder) {
    EXPECT_EQ(DocumentFilePath("/srv/base/PDF", "Pedido_", "00000101"), "/srv/base/PDF/Pedido_00000101.pdf");
    EXPECT_EQ(DocumentFilePath("/srv/base/PDF", "Lista_Precios_", "V01_3 "), "/srv/base/PDF/Lista_Precios_V01_3 .pdf");
    EXPECT_EQ(DocumentFilePath("/srv/base/PDF", "Pedido_", "O'Hara.1"), "/srv/base/PDF/Pedido_O'Hara.1.pdf");
}

TEST(DocumentFilePath, RefusesKeysThatCouldLeaveTheFolder) {
    const QString keys[] = {"../01", "..", "a..b", "01/x", "01\\x", QString("01") + QChar(0) + "x", "01\r\n",
                            "01\tx", QString("01") + QChar(0x7F)};
    for (const QString& key : keys)
        EXPECT_THROW(DocumentFilePath("/srv/base/PDF", "Pedido_", key), Error) << key.toStdString();
}

TEST(RemoveOldDocument, LeavesNoFileBehindOrSaysWhy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString old = folder.filePath("Pedido_1.pdf");
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RemoveOldDocument(old);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_NO_THROW(RemoveOldDocument(old));

    const QString blocked = folder.filePath("Pedido_2.pdf");
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_THROW(RemoveOldDocument(blocked), Error);
}
