#include "platform/profilereader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// "Configuración" as the one-byte ANSI text a Windows editor saves.
const QByteArray kSection = "[Configuraci\xF3n]\r\n";
const QString kSectionName = QStringLiteral("Configuración");

struct ReadCase {
    const char* name;
    QByteArray contents;
    QString key;
    QString expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileReaderCases : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReaderCases, ReadsLikeTheWindowsProfileFunctions) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(ProfileReader(c.contents).value(kSectionName, c.key, QStringLiteral("<default>")), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReaderCases,
    testing::Values(
        ReadCase{"Plain", kSection + "SERVER=db1\r\n", "SERVER", "db1"},
        ReadCase{"NamesIgnoreCase", "[CONFIGURACI\xD3N]\r\nServer=db1\r\n", "SERVER", "db1"},
        ReadCase{"BlanksAroundKeyAndValueDropped", kSection + "  USER \t=  \t sa admin \t \r\n", "USER", "sa admin"},
        ReadCase{"EnclosingQuotesDropped", kSection + "PASS=\"a;b \"\r\n", "PASS", "a;b "},
        ReadCase{"UnmatchedQuotesKept", kSection + "PASS=\"ab'\r\n", "PASS", "\"ab'"},
        ReadCase{"OnlyFirstEqualsSplits", kSection + "PASS=a=b\r\n", "PASS", "a=b"},
        ReadCase{"ValueIsAnsiText", kSection + "EMAIL=pe\xF1" "a@x.com\r\n", "EMAIL", "peña@x.com"},
        ReadCase{"LongValueCut", kSection + "DB=" + QByteArray(3000, 'x') + "\r\n", "DB", QString(2047, u'x')},
        ReadCase{"PresentButEmptyIsNotTheDefault", kSection + "ENVIAR_CLIENTES=\r\n", "ENVIAR_CLIENTES", ""},
        ReadCase{"FirstOfTwoKeysWins", kSection + "DB=one\r\nDB=two\r\n", "DB", "one"},
        ReadCase{"UnixLineEnds", "[Configuraci\xF3n]\nDB=erp\n", "DB", "erp"},
        ReadCase{"MissingKey", kSection + "SERVER=db1\r\n", "DB", "<default>"},
        ReadCase{"KeyOfAnotherSection", kSection + "[Otra]\r\nDB=erp\r\n", "DB", "<default>"},
        ReadCase{"KeyBeforeAnySection", "DB=erp\r\n" + kSection, "DB", "<default>"},
        ReadCase{"Utf8SectionNameMisses", "[Configuraci\xC3\xB3n]\r\nDB=erp\r\n", "DB", "<default>"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ProfileReader, MissingFileGivesTheDefault) {
    QTemporaryDir dir;
    EXPECT_EQ(ProfileReader::fromFile(dir.filePath("CONTROL.INI")).value(kSectionName, "DB", "none"), "none");
}

}  // namespace
