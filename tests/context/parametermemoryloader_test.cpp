/*
 * Compares what RecallParameter answers after PrepareParameterMemory with what LoadParameter reads
 * for the same user, using rows placed in SSPARM (switches) and SSPARD (values). The fixture
 * starts each test with an empty UserProfile and records shown messages. It clears the memory
 * before the database teardown. expectSameParameter demands equality field by field, so any
 * difference in resolving owners, gaps, kinds or decimals between the two paths shows up.
 */
#include "context/parametermemoryloader.h"

#include "context/parametermemory.h"
#include "context/parameterstore.h"
#include "context/userprofile.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ParameterMemoryLoaderTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override {
        test::ConnectedDatabaseTest::SetUp();
        // The profile is shared, so resetting it keeps one test's user from changing which rows
        // another test resolves.
        userProfile() = UserProfile();
    }
    void TearDown() override {
        // The memory is cleared so the next test starts unprepared.
        setParameterMemory(std::nullopt);
        test::ConnectedDatabaseTest::TearDown();
    }
    test::ScopedRecordingPresenter messages;
};

// Every field of each entry is compared, not only the one the kind selects, and decimals are
// compared exactly rather than within a tolerance.
void expectSameParameter(const Parameter& recalled, const Parameter& loaded) {
    EXPECT_EQ(recalled.switches.active, loaded.switches.active);
    EXPECT_EQ(recalled.switches.enabled, loaded.switches.enabled);
    EXPECT_EQ(recalled.switches.requiresKey, loaded.switches.requiresKey);
    for (int entry = 1; entry <= ParameterValues::kEntries; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(recalled.values[entry].kind, loaded.values[entry].kind);
        EXPECT_EQ(recalled.values[entry].integerValue, loaded.values[entry].integerValue);
        EXPECT_EQ(recalled.values[entry].textValue, loaded.values[entry].textValue);
        EXPECT_EQ(recalled.values[entry].decimalValue, loaded.values[entry].decimalValue);
    }
}

}  // namespace

// The memory must answer whatever the store answers for the same user: the user's own row, the
// workstation's and the company's in their modules only, the level's as a fall-back with its
// values, entries left out between stored ones, and the defaults of parameters nobody stored.
TEST_F(ParameterMemoryLoaderTest, RecallsWhatTheStoreLoadsForTheSameUser) {
    // Switch rows for several owner codes, with the same pair (130/7) stored by two of them. Each
    // user in the loop then resolves a different mix of owners.
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES "
               "('_N_04', 130, 7, 0, 1, 1), ('_N_04', 130, 81, 1, 0, 0), ('_ESTACION', 130, 7, 1, 1, 0), "
               "('_GENERAL', 901, 20, 0, 1, 0), ('_U_VEND02', 901, 20, 1, 1, 0)");
    // 130/7 gets entries 1 and 4 only, leaving 2 and 3 as a gap. Its entry 1 is a decimal (kind
    // 3), so both gaps and decimals pass through both paths.
    db.execute("INSERT INTO SSPARD (CodParm, Modulo, Parametro, NoData, TipoData, IData, SData, FData) VALUES "
               "('_N_04', 130, 7, 1, 3, 0, '', 1234.5), ('_N_04', 130, 7, 4, 2, 0, 'Cuarta', 0), "
               "('_N_04', 130, 81, 1, 1, 99, '', 0), ('_ESTACION', 130, 7, 1, 1, 7, '', 0)");

    // The pairs mix ones with stored rows and ones nobody stored, such as 5001/3 and 301/59, which
    // must come from defaults on both sides.
    const std::vector<std::pair<int, int>> parameters{
        {130, 81}, {130, 7}, {130, 8}, {901, 20}, {901, 15}, {901, 24}, {901, 1}, {1050, 3}, {1050, 4},
        {5001, 2}, {5001, 3}, {101, 72}, {301, 59}};
    // The memory is prepared again for each user, so the recalls check that one user's memory does
    // not answer for another.
    for (const char* user : {"VEND01", "VEND02", "ADMIN"}) {
        SCOPED_TRACE(user);
        PrepareParameterMemory(QString::fromLatin1(user));
        for (const auto& [module, parameter] : parameters) {
            SCOPED_TRACE(testing::Message() << module << "/" << parameter);
            expectSameParameter(RecallParameter(module, parameter), LoadParameter(QString::fromLatin1(user), module, parameter));
        }
    }
    EXPECT_TRUE(messages.shown().empty());
}

// A shop's FData may keep more decimals than four: the memory gives back every one of them.
TEST_F(ParameterMemoryLoaderTest, DecimalsComeBackExactlyWhateverTheColumnsScale) {
    // FData is recreated as DECIMAL(28,8), so values with eight decimals and up to twenty integer
    // digits can be stored.
    db.execute("DROP TABLE SSPARD");
    db.execute("CREATE TABLE SSPARD (CodParm VARCHAR(20) NOT NULL, Modulo INT NOT NULL, Parametro INT NOT NULL, "
               "NoData INT NOT NULL, TipoData SMALLINT NULL, IData INT NULL, SData VARCHAR(255) NULL, "
               "FData DECIMAL(28,8) NULL, CONSTRAINT PK_SSPARD PRIMARY KEY CLUSTERED (CodParm, Modulo, Parametro, NoData))");
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) VALUES "
               "('_U_VEND01', 130, 27, 1, 1, 0)");
    const char* decimals[] = {"0.00000001", "1234.56789012", "-0.12345678", "1234567890123456.12345678",
                              "-98765432109876543.21", "0.10000000", "1.00000005", "0"};
    // Builds one multi-row VALUES list. The comma is left out before the first row, and entries
    // are numbered from 1 in array order, so "1234.56789012" is entry 2.
    QString rows;
    int entry = 0;
    for (const char* value : decimals)
        rows += QStringLiteral("%1('_U_VEND01', 130, 27, %2, 3, 0, '', %3)")
                    .arg(rows.isEmpty() ? QString() : QStringLiteral(", "))
                    .arg(++entry)
                    .arg(QLatin1String(value));
    db.execute(("INSERT INTO SSPARD (CodParm, Modulo, Parametro, NoData, TipoData, IData, SData, FData) VALUES " + rows)
                   .toStdString());

    PrepareParameterMemory(QStringLiteral("VEND01"));
    const Parameter loaded = LoadParameter(QStringLiteral("VEND01"), 130, 27);
    // The store must give entry 2 back exactly. The memory must then give the same doubles as the
    // store for all eight entries, the largest ones included.
    EXPECT_EQ(loaded.values[2].decimalValue, 1234.56789012);
    expectSameParameter(RecallParameter(130, 27), loaded);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(ParameterMemoryLoaderTest, AnUnknownUserLeavesTheMemoryUnprepared) {
    // The memory is filled by hand first, so the failed preparation must discard it rather than
    // leave the old lines answering.
    setParameterMemory(QStringList{QStringLiteral("M\xFE" "901"), QStringLiteral("P\xFE" "20\xFE" "1\xFE" "0\xFE" "1")});
    PrepareParameterMemory(QStringLiteral("NADIE"));
    EXPECT_FALSE(IsParameterActive(901, 20));
    // There is one message in all, the not-prepared one, raised when 901/20 is asked for.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().back().text, QStringLiteral("Error en Unit UPrmMmry.\rNo han sido pre-cargados los parámetros"));
}
