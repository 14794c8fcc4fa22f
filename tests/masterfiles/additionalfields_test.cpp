#include "masterfiles/additionalfields.h"

#include "data/sqlliterals.h"
#include "masterfiles/picturefield.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"
#include "support/scopedlocale.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

TEST(AdditionalFieldStatements, ReadTheGroupsFieldsAndRowsOfATable)
{
    const AdditionalFieldGroup group{QStringLiteral("SACLIE"), 2, QStringLiteral("Visitas"), true};
    EXPECT_EQ(group.tableName(), QStringLiteral("SACLIE_02"));
    EXPECT_EQ(GroupTableName(QStringLiteral("SAPROD"), 12), QStringLiteral("SAPROD_12"));
    EXPECT_EQ(groupsStatement(QStringLiteral("SACLIE")),
              QStringLiteral("SELECT * FROM SAAGRUPOS WITH (NOLOCK) WHERE  CODTBL='SACLIE' ORDER  BY NUMGRP"));
    EXPECT_EQ(fieldsStatement(group),
              QStringLiteral("SELECT A.Name As TblName, B.Name As FldName,        C.CodTbl, C.TipoCpo, C.NumGrp, C.NOMBCPO, "
                             "C.AliasCPO, C.Longitud, C.Requerido FROM SysObjects A, SysColumns B, SAACAMPOS C WHERE "
                             "A.Id=B.Id And       C.NombCpo=B.Name AND       A.Name= 'SACLIE_02' And       "
                             "C.CodTbl='SACLIE' And       C.NumGrp=2 ORDER BY B.ColOrder"));
    EXPECT_EQ(singleRecordGroupsStatement(QStringLiteral("SASERV"), QString()),
              QStringLiteral("SELECT * FROM SAAGRUPOS WHERE ((CODTBL='SASERV')) AND ESTRANS=0 ORDER BY NUMGRP"));
    EXPECT_EQ(singleRecordGroupsStatement(QStringLiteral("SASERV"), QStringLiteral("SAPROD")),
              QStringLiteral("SELECT * FROM SAAGRUPOS WHERE ((CODTBL='SASERV') OR (CODTBL='SAPROD')) AND ESTRANS=0 ORDER BY NUMGRP"));
    EXPECT_EQ(groupRowsStatement(QStringLiteral("SACLIE_02"), QStringLiteral("CodClie"), QStringLiteral("O'H")),
              QStringLiteral("SELECT * FROM SACLIE_02 WHERE CodClie='O''H'"));
    EXPECT_EQ(detailRowsStatement(QStringLiteral("SACLIE_02"), QStringLiteral("CodClie"), QStringLiteral("C001")),
              QStringLiteral("SELECT * FROM SACLIE_02 WHERE CodClie='C001' ORDER BY NroUnico"));
    EXPECT_EQ(detailRowCondition(QStringLiteral("CodClie"), QStringLiteral("C001"), 7),
              QStringLiteral("(CodClie='C001') And (NroUnico=7)"));
}

TEST(AdditionalFieldValues, BecomeTypedValuesAndCountAsFilledByType)
{
    const test::ScopedLocale spanish(QLocale(QLocale::Spanish, QLocale::Venezuela));
    using namespace AdditionalFieldType;
    struct Case {
        int type;
        const char* text;
        bool checked;
        const char* literal;
        bool filledWhenRequired;
    };
    const Case cases[] = {
        {Text, "Ana", false, "'Ana'", true},
        {Text, "", false, "''", false},
        {LongText, "", false, "''", false},
        {Integer, "12", false, "12", true},
        {Integer, "0", false, "0", false},
        {Integer, "abc", false, "0", false},
        {Decimal, "1.234,50", false, "1234.5", true},
        {Decimal, "0,00", false, "0", false},
        {YesNo, "", true, "1", true},
        {YesNo, "", false, "0", true},
        {DateTime, "", false, "NULL", true},
    };
    for (const Case& c : cases) {
        const AdditionalFieldValue value{QString::fromUtf8(c.text), c.checked};
        EXPECT_EQ(SqlLiteral(AdditionalFieldSqlValue(c.type, value)), QString::fromUtf8(c.literal)) << c.type << " " << c.text;
        const AdditionalFieldDefinition required{QStringLiteral("SACLIE"), 1, QStringLiteral("X"), QStringLiteral("X"), c.type, 10, true};
        EXPECT_EQ(IsAdditionalFieldFilled(required, value), c.filledWhenRequired) << c.type << " " << c.text;
        AdditionalFieldDefinition optional = required;
        optional.required = false;
        EXPECT_TRUE(IsAdditionalFieldFilled(optional, value));
    }
    EXPECT_EQ(AdditionalFieldSqlValue(DateTime, {QStringLiteral("15/05/2024"), false}).dateTimeValue().date(), QDate(2024, 5, 15));
}

TEST(PictureField, LoadsPicturesAsPlainBitmapsAndRefusesOtherFiles)
{
    test::ScopedRecordingPresenter messages;
    QTemporaryDir folder;
    const QString jpeg = folder.filePath(QStringLiteral("foto.jpg"));
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(jpeg, "JPG"));
    const QString notAPicture = folder.filePath(QStringLiteral("nota.jpg"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no es una imagen");
    text.close();

    PictureField field;
    EXPECT_TRUE(LoadPictureFile(&field, jpeg));
    EXPECT_EQ(field.picture().size(), QSize(40, 30));
    EXPECT_TRUE(field.bitmapBytes().startsWith("BM"));
    EXPECT_TRUE(messages.shown().empty());

    EXPECT_FALSE(LoadPictureFile(&field, notAPicture));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Ocurrió un error al tratar de CARGAR archivo"));
    EXPECT_EQ(field.picture().size(), QSize(40, 30)) << "a failed load keeps the picture shown";
}

}  // namespace
