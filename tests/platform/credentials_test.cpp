#include "platform/credentials.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

struct CredentialCase {
    const char* name;
    QByteArray fileContents;
    QByteArray expected;
};

void PrintTo(const CredentialCase& c, std::ostream* os) { *os << c.name; }

class Credentials : public testing::TestWithParam<CredentialCase> {};

TEST_P(Credentials, DropOnlyTheTrailingLineEnd) {
    QTemporaryDir dir;
    QFile file(dir.filePath("PASS"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().fileContents);
    file.close();
    qputenv("CREDENTIALS_DIRECTORY", QFile::encodeName(dir.path()));
    EXPECT_EQ(systemdCredential("PASS"), GetParam().expected);
    EXPECT_EQ(systemdCredential("CLAVE"), std::nullopt);
    qunsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_EQ(systemdCredential("PASS"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Files, Credentials,
                         testing::Values(CredentialCase{"Bare", " s3;cr\"t ", " s3;cr\"t "},
                                         CredentialCase{"EchoLineEnd", "s3cret\n", "s3cret"},
                                         CredentialCase{"WindowsLineEnd", "s3cret\r\n", "s3cret"},
                                         CredentialCase{"OnlyOneLineEnd", "s3cret\n\n", "s3cret\n"},
                                         CredentialCase{"Empty", "", ""}),
                         [](const testing::TestParamInfo<CredentialCase>& info) { return std::string(info.param.name); });

}  // namespace
