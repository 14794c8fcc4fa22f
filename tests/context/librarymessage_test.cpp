/*
 * Tests ShowLibraryMessage, which shows a text through the current message presenter and returns
 * the presenter's answer. The caption is a fixed product prefix followed by ATENCION or ERROR.
 * setMessagePresenter swaps the presenter and returns the previous one. ScopedRecordingPresenter
 * keeps each shown message, LogMessagePresenter writes one line to a callback, and with no
 * presenter the line goes to standard error.
 */
#include "context/librarymessage.h"

#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(LibraryMessage, CaptionSaysErrorOnlyForTheBareErrorIcon) {
    struct Case {
        int flags;
        int shownFlags;
        const char* caption;
    };
    const test::ScopedRecordingPresenter messages;
    // Flags 0 are shown as 48, and every other value passes unchanged. Only 16 on its own gives
    // ERROR; 16 + 4 falls back to ATENCION.
    const std::vector<Case> cases = {{0, 48, "ORVAN Versión 8.8.3.4. ATENCION"},
                                     {16, 16, "ORVAN Versión 8.8.3.4. ERROR"},
                                     {16 + 4, 20, "ORVAN Versión 8.8.3.4. ATENCION"},
                                     {64, 64, "ORVAN Versión 8.8.3.4. ATENCION"},
                                     {32 + 4, 36, "ORVAN Versión 8.8.3.4. ATENCION"}};
    for (const Case& c : cases) ShowLibraryMessage(QStringLiteral("texto"), c.flags);
    ASSERT_EQ(messages.shown().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(messages.shown()[i].caption, QString::fromUtf8(cases[i].caption)) << cases[i].flags;
        EXPECT_EQ(messages.shown()[i].flags, cases[i].shownFlags);
        EXPECT_EQ(messages.shown()[i].text, QStringLiteral("texto"));
    }
}

TEST(LibraryMessage, UnattendedPresenterLogsOneLineAndNeverConfirms) {
    struct Case {
        int flags;
        int answer;
    };
    QStringList lines;
    const auto previous = setMessagePresenter(
        std::make_shared<LogMessagePresenter>([&lines](const QString& line) { lines.append(line); }));
    // With no one to answer, each flag value gets the answer that does not go ahead: Ok, No,
    // Cancel or Abort.
    for (const Case& c : std::vector<Case>{{0, MessageBoxResult::Ok},
                                           {16, MessageBoxResult::Ok},
                                           {32 + 4, MessageBoxResult::No},
                                           {32 + 3, MessageBoxResult::Cancel},
                                           {1, MessageBoxResult::Cancel},
                                           {2, MessageBoxResult::Abort},
                                           {5, MessageBoxResult::Cancel}})
        EXPECT_EQ(ShowLibraryMessage(QStringLiteral("Línea 1\r\rLínea 2\r\n"), c.flags), c.answer) << c.flags;
    // Puts the previous presenter back so that later tests are not logged through this callback.
    setMessagePresenter(previous);
    ASSERT_EQ(lines.size(), 7);
    // Each line is the caption, a colon and the text, with the line breaks collapsed: "Línea
    // 1\r\rLínea 2\r\n" becomes "Línea 1 Línea 2".
    EXPECT_EQ(lines[0], QStringLiteral("ORVAN Versión 8.8.3.4. ATENCION: Línea 1 Línea 2"));
    EXPECT_EQ(lines[1], QStringLiteral("ORVAN Versión 8.8.3.4. ERROR: Línea 1 Línea 2"));
}

TEST(LibraryMessage, WithoutAPresenterMessagesGoToStandardError) {
    // The presenter is left null after this test.
    setMessagePresenter(nullptr);
    testing::internal::CaptureStderr();
    const int answer = ShowLibraryMessage(QStringLiteral("ERROR EN LA EJECUCION DEL COMANDO"));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MessageBoxResult::Ok);
    // The default flags give the ATENCION caption and an Ok answer, and the line ends with a
    // newline.
    EXPECT_EQ(written, "ORVAN Versión 8.8.3.4. ATENCION: ERROR EN LA EJECUCION DEL COMANDO\n");
}
