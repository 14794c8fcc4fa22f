#include "service/metricsfile.h"

#include "platform/error.h"
#include "support/qstringprinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tresvia;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Under the service's umask, so that the test sees what node_exporter's account would see.
class MetricsFileTest : public testing::Test {
protected:
    void SetUp() override { previousMask_ = ::umask(077); }
    void TearDown() override { ::umask(previousMask_); }

    QTemporaryDir folder;
    QString path = folder.filePath("tresvia.prom");

private:
    mode_t previousMask_ = 0;
};

TEST_F(MetricsFileTest, ReplacesTheFileWholeAndLeavesItReadableByAll) {
    writeMetricsFile(path, "a 1\n");
    writeMetricsFile(path, "a 2\n");
    EXPECT_EQ(contents(path), "a 2\n");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    // Nothing of the writing is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tresvia.prom"});
}

TEST_F(MetricsFileTest, APathItCannotWriteIsNamedWithTheReason) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("carpeta"));
    for (const QString& target : {folder.filePath("no-existe/tresvia.prom"), folder.filePath("carpeta")}) {
        SCOPED_TRACE(target.toStdString());
        try {
            writeMetricsFile(target, "a 1\n");
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            const QString start = "No se pudo escribir el archivo de métricas " + target + ": ";
            EXPECT_TRUE(error.message().startsWith(start)) << qPrintable(error.message());
            EXPECT_GT(error.message().size(), start.size());
        }
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("carpeta")).isDir());
}

}  // namespace
