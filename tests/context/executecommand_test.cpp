/*
 * Tests ExecuteCommand, which runs an SQL statement through the data module's CmdSrv command. When
 * the server rejects the statement, it writes the statement to a capture file in the temporary
 * folder and throws CommandFailed for the caller to show. The fixture connects to a test database
 * and records message boxes through a scoped presenter, so a test can check that the executor
 * itself shows nothing. capturedFiles and captured read the temporary folder back. captureFileName
 * names the file from the month, day, hour and minute, so failures within one minute share a file.
 */
#include "context/contextglobals.h"
#include "context/executecommand.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include "data/fmdatam.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

class ExecuteCommandTest : public test::ConnectedDatabaseTest {
protected:
    // Lists only plain files directly in the temporary folder; the list is empty when the folder
    // does not exist.
    QStringList capturedFiles() const {
        return QDir(contextGlobals().temporaryFolder).entryList(QDir::Files);
    }
    QByteArray captured(const QString& name) const {
        QFile file(contextGlobals().temporaryFolder + name);
        // Gives empty bytes when the file cannot be opened, so a missing capture compares as no
        // content instead of failing here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    test::ScopedRecordingPresenter messages;
};

// Runs once; a second run violates the table's primary key.
const QString kNewTax = QStringLiteral("INSERT INTO SATAXES (CodTaxs, Descrip)\nVALUES ('NUEVO', 'Año')\n");

}  // namespace

TEST(CaptureFileName, IsStampedWithMonthDayHourAndMinute) {
    // Seconds and year are dropped: 31 January at 14:05:59 gives 0131_14_05.
    EXPECT_EQ(captureFileName(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 59))), QStringLiteral("ERRORQRY0131_14_05.SQL"));
    EXPECT_EQ(captureFileName(QDateTime(QDate(2024, 12, 1), QTime(0, 0))), QStringLiteral("ERRORQRY1201_00_00.SQL"));
}

// The caller learns of the failure, with the server's text after the executor's own line, and
// shows it itself: the executor shows nothing, so the user sees one box, not two.
TEST_F(ExecuteCommandTest, AFailedStatementReachesTheCallerAndIsCapturedAsAnsiLines) {
    // The first insert succeeds and is what makes the second one collide on the key.
    ExecuteCommand(kNewTax);
    try {
        ExecuteCommand(kNewTax);
        FAIL() << "a second insert of the same key cannot succeed";
    } catch (const CommandFailed& error) {
        // The message holds two parts joined by a carriage return: the executor's fixed line, then
        // the server's text.
        const QStringList lines = error.message().split(QLatin1Char('\r'));
        ASSERT_EQ(lines.size(), 2) << error.message().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("ERROR EN LA EJECUCION DEL COMANDO"));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("PRIMARY KEY"))) << "the server's own text";
        // The server's native error number is carried on the exception beside the text.
        EXPECT_EQ(error.nativeError(), 2627);
    }
    EXPECT_TRUE(messages.shown().empty());
    const QStringList files = capturedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("ERRORQRY")));
    // The capture turns each "\n" into "\r\n" and writes "ñ" as the single byte 0xF1 instead of
    // UTF-8.
    EXPECT_EQ(captured(files[0]), QByteArray("INSERT INTO SATAXES (CodTaxs, Descrip)\r\nVALUES ('NUEVO', 'A\xF1o')\r\n"));
    // CmdSrv's SQL is cleared even after a failure, so the failed statement does not stay on the
    // shared command.
    EXPECT_TRUE(fmDataM().CmdSrv.sql().isEmpty());
}

TEST_F(ExecuteCommandTest, SucceedingAndEmptyStatementsLeaveNoTrace) {
    ExecuteCommand(kNewTax);
    // An empty statement is accepted without an error or a capture.
    ExecuteCommand(QString());
    EXPECT_EQ(db.scalar("SELECT Descrip FROM SATAXES WHERE CodTaxs = 'NUEVO'"), "Año");
    EXPECT_TRUE(messages.shown().empty());
    // The temporary folder is not even created when nothing fails.
    EXPECT_FALSE(QDir(contextGlobals().temporaryFolder).exists());
    EXPECT_TRUE(fmDataM().CmdSrv.sql().isEmpty());
}

TEST_F(ExecuteCommandTest, TwoFailuresInTheSameMinuteLeaveOnlyTheSecond) {
    const QString first = QStringLiteral("INSERT INTO SATAXES (CodTaxs) VALUES ('IVA')");
    const QString second = QStringLiteral("INSERT INTO SATAXES (CodTaxs) VALUES ('ILA')");
    // Both failures must fall in one minute; should the clock pass a minute boundary
    // between them, the pair is simply run again.
    std::size_t runs = 0;
    // At most three attempts; runs counts them, so a clock that keeps crossing minutes still ends
    // the loop.
    for (bool sameMinute = false; !sameMinute && runs < 3; ++runs) {
        // Clears the captures of the previous attempt, so only this pair's files are counted.
        QDir(contextGlobals().temporaryFolder).removeRecursively();
        const QString before = captureFileName(QDateTime::currentDateTime());
        EXPECT_THROW(ExecuteCommand(first), CommandFailed);
        EXPECT_THROW(ExecuteCommand(second), CommandFailed);
        sameMinute = captureFileName(QDateTime::currentDateTime()) == before;
    }
    const QStringList files = capturedFiles();
    ASSERT_EQ(files.size(), 1);
    // Both failures map to the same file name, so the second capture replaces the first.
    EXPECT_EQ(captured(files[0]), QByteArray("INSERT INTO SATAXES (CodTaxs) VALUES ('ILA')\r\n"));
}

TEST_F(ExecuteCommandTest, ACaptureFileThatCannotBeWrittenReachesTheCaller) {
    // A plain file named TEMPO sits where the temporary folder would go, so the capture file
    // cannot be written.
    QFile blocker(QDir(programFolder()).filePath(QStringLiteral("TEMPO")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The write failure reaches the caller as an Error, and CmdSrv's SQL is still cleared.
    EXPECT_THROW(ExecuteCommand(QStringLiteral("INSERT INTO SATAXES (CodTaxs) VALUES ('IVA')")), Error);
    EXPECT_TRUE(fmDataM().CmdSrv.sql().isEmpty());
}
