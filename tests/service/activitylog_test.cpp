#include "service/activitylog.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ActivityLog, ANewRunReplacesTheOldFileWithAnsiLinesEndedByCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("HISTORIAL.TXT");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("lines of an earlier run that were longer than this one\r\n");
    old.close();

    ActivityLog log;
    log.start(path);
    for (const char* line : {"Empezo", "NumeroD: Configuración-ñ€", "dos\r\nlíneas", ""})
        log.write(QString::fromUtf8(line));
    EXPECT_EQ(contents(path), QByteArray("Empezo\r\nNumeroD: Configuraci\xF3n-\xF1\x80\r\ndos\r\nl\xEDneas\r\n\r\n"));
}

TEST(ActivityLog, AFailedWriteReachesTheCallerAndTheFileCatchesUpLater) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("base");
    const QString path = QDir(folder).filePath("HISTORIAL.TXT");
    ActivityLog log;
    log.start(path);
    QString message;
    try {
        log.write("Empezo");
    } catch (const Error& error) {
        message = error.message();
    }
    EXPECT_TRUE(message.contains(path)) << qPrintable(message);
    ASSERT_TRUE(QDir().mkdir(folder));
    log.write("Finalizo");
    // The same bytes as if every line had been rewritten each time.
    EXPECT_EQ(contents(path), QByteArray("Empezo\r\nFinalizo\r\n"));
}

// What an operator does to a log that grows for months: empty it in place, or move it away
// (logrotate's default) and let the service start a new one at the same path.
TEST(ActivityLog, ATruncatedOrRotatedFileGetsTheNextLineAtItsStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("HISTORIAL.TXT");
    ActivityLog log;
    log.start(path);
    log.write("Empezo");
    log.write("NumeroD: 1");

    ASSERT_TRUE(QFile::rename(path, dir.filePath("HISTORIAL.TXT.1")));
    log.write("NumeroD: 2");
    EXPECT_EQ(contents(dir.filePath("HISTORIAL.TXT.1")), QByteArray("Empezo\r\nNumeroD: 1\r\n"));
    EXPECT_EQ(contents(path), QByteArray("NumeroD: 2\r\n"));

    ASSERT_TRUE(QFile::resize(path, 0));
    log.write("Finalizo");
    // No gap of zeros where the old lines were.
    EXPECT_EQ(contents(path), QByteArray("Finalizo\r\n"));
}

}  // namespace
