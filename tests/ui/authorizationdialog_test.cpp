#include "ui/authorizationdialog.h"

#include "context/contextglobals.h"
#include "context/userprofile.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace tresvia;

namespace {

class AuthorizationDialogTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        test::ConnectedDatabaseTest::SetUp();
        userProfile() = UserProfile();
        contextGlobals().currentUserCode = QStringLiteral("VEND01");
        previous_ = setAuthorizationAsker(asker_);
    }
    void TearDown() override
    {
        setAuthorizationAsker(previous_);
        test::ConnectedDatabaseTest::TearDown();
    }
    AuthorizationDialog& dialog() { return asker_->dialog(); }

    // Runs the steps, one after the other, once the dialog is on screen.
    void whenShown(std::vector<std::function<void(AuthorizationDialog&)>> steps)
    {
        QTimer::singleShot(0, [this, steps] {
            for (const auto& step : steps) {
                ASSERT_TRUE(dialog().isVisible());
                step(dialog());
            }
        });
    }
    static void type(AuthorizationDialog& d, const char* code, const char* password)
    {
        QTest::keyClicks(d.userCodeEdit(), QString::fromLatin1(code));
        QTest::keyClicks(d.passwordEdit(), QString::fromLatin1(password));
    }

    test::ScopedRecordingPresenter messages;
    QString authorizer;
    QStringList logged;

private:
    std::shared_ptr<DialogAuthorizationAsker> asker_ =
        std::make_shared<DialogAuthorizationAsker>([this](const QString& line) { logged << line; });
    std::shared_ptr<AuthorizationAsker> previous_;
};

}  // namespace

TEST_F(AuthorizationDialogTest, ASupervisorIdentifiesWithCodeAndPassword)
{
    QString prompt;
    whenShown({[&](AuthorizationDialog& d) {
        prompt = d.promptLabel()->text();
        type(d, "admin", "admin1");
        QTest::keyClick(d.passwordEdit(), Qt::Key_Return);
    }});
    EXPECT_TRUE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("ADMIN"));
    EXPECT_EQ(prompt, QStringLiteral("Código del Supervisor:"));
    EXPECT_TRUE(dialog().passwordEdit()->text().isEmpty());
}

TEST_F(AuthorizationDialogTest, AWrongPasswordKeepsTheDialogOpenUntilCancelled)
{
    QString notice;
    whenShown({[&](AuthorizationDialog& d) {
                   type(d, "CAJERO", "NOESESA");
                   QTest::mouseClick(d.acceptButton(), Qt::LeftButton);
                   notice = d.noticeLabel()->text();
               },
               [](AuthorizationDialog& d) {
                   EXPECT_TRUE(d.passwordEdit()->text().isEmpty());
                   EXPECT_EQ(d.userCodeEdit()->text(), QStringLiteral("CAJERO"));
                   QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
               }});
    EXPECT_FALSE(Authorize(AuthorizationModule::Salesperson, 0, authorizer));
    EXPECT_EQ(notice, QStringLiteral("Código o clave de acceso incorrectos."));
    EXPECT_TRUE(authorizer.isEmpty());
}

TEST_F(AuthorizationDialogTest, AGrantedLevelAuthorizesAndTheNextQuestionStartsClean)
{
    contextGlobals().currentUserCode = QStringLiteral("ADMIN");  // 901/24 is guarded for level 1
    whenShown({[](AuthorizationDialog& d) {
        EXPECT_EQ(d.promptLabel()->text(), QStringLiteral("Código del usuario:"));
        type(d, "CAJERO", "CAJA3");
        QTest::mouseClick(d.acceptButton(), Qt::LeftButton);
    }});
    EXPECT_TRUE(Authorize(901, 24, authorizer));
    EXPECT_EQ(authorizer, QStringLiteral("CAJERO"));

    whenShown({[](AuthorizationDialog& d) {
        EXPECT_TRUE(d.userCodeEdit()->text().isEmpty());
        EXPECT_TRUE(d.noticeLabel()->text().isEmpty());
        type(d, "VEND02", "VENTA2");  // level 4 has no grant
        QTest::mouseClick(d.closeButton(), Qt::LeftButton);
    }});
    EXPECT_FALSE(Authorize(901, 24, authorizer));
}

// Guessing a supervisor's password costs what it costs at the sign-in: from the fifth failure on
// each attempt waits, counted down in the dialog, and the administrator's log hears of it. The
// right password, typed during the wait, authorizes when it ends.
TEST_F(AuthorizationDialogTest, WrongPasswordsEarnTheSignInsWaitAndLogLine)
{
    QStringList notices;
    bool waitedForTheEnd = false;
    whenShown({[&](AuthorizationDialog& d) {
        QTest::keyClicks(d.userCodeEdit(), QStringLiteral("admin"));
        for (int attempt = 1; attempt <= 5; ++attempt) {
            QTest::keyClicks(d.passwordEdit(), QStringLiteral("NOESESA"));
            QTest::keyClick(d.passwordEdit(), Qt::Key_Return);
            notices << d.noticeLabel()->text();
        }
        QTest::keyClicks(d.passwordEdit(), QStringLiteral("admin1"));
        QTest::mouseClick(d.acceptButton(), Qt::LeftButton);
        notices << d.noticeLabel()->text();
        waitedForTheEnd = d.isVisible();
    }});
    EXPECT_TRUE(Authorize(AuthorizationModule::Supervisor, 0, authorizer));
    EXPECT_TRUE(waitedForTheEnd);
    EXPECT_EQ(authorizer, QStringLiteral("ADMIN"));
    ASSERT_EQ(notices.size(), 6);
    EXPECT_EQ(notices[3], QStringLiteral("Código o clave de acceso incorrectos."));
    EXPECT_EQ(notices[4], QStringLiteral("Código o clave de acceso incorrectos.\nDemasiados intentos fallidos: espere 1 s "
                                         "para intentarlo de nuevo"));
    EXPECT_EQ(notices[5], QStringLiteral("Código o clave de acceso incorrectos.\nDemasiados intentos fallidos: se comprueba "
                                         "en 1 s"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("Autorización: 5 intentos fallidos seguidos con el usuario ADMIN; el "
                                                 "siguiente espera 1 s")});
}

TEST_F(AuthorizationDialogTest, EmptyFieldsAreNotSentAndTheBoxesTakeUpperCaseUpToFifteen)
{
    AuthorizationDialog& d = dialog();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("EncAUsr"));
    EXPECT_EQ(d.size(), QSize(284, 241));
    EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.passwordEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.passwordEdit()),
              '*');
    EXPECT_EQ(d.closeButton()->toolTip(), QStringLiteral("Cerrar"));
    int marks = 0;
    for (const QLabel* label : d.findChildren<QLabel*>())
        marks += label->toolTip() == QStringLiteral("Campo obligatorio");
    EXPECT_EQ(marks, 2);

    whenShown({[](AuthorizationDialog& d) {
                   QTest::keyClicks(d.passwordEdit(), QStringLiteral("clave muy larga de veinte"));
                   EXPECT_EQ(d.passwordEdit()->text(), QStringLiteral("CLAVE MUY LARGA"));
                   QTest::mouseClick(d.acceptButton(), Qt::LeftButton);  // no code: stays
                   QTest::keyClicks(d.userCodeEdit(), QStringLiteral("admin"));
                   d.passwordEdit()->clear();
                   QTest::mouseClick(d.acceptButton(), Qt::LeftButton);  // no password: stays
                   EXPECT_TRUE(d.noticeLabel()->text().isEmpty());
               },
               [](AuthorizationDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }});
    const AuthorizationAnswer answer = d.ask(901);
    EXPECT_EQ(answer.level, 0);
    EXPECT_EQ(answer.userCode, QStringLiteral("ADMIN"));
}

TEST(ScanAssembler, CutsCodesAtTheEndCharacter)
{
    ScanAssembler assembler;
    EXPECT_EQ(assembler.feed("ADM"), QStringList());
    EXPECT_TRUE(assembler.hasPartial());
    EXPECT_EQ(assembler.feed("IN\r\r VEND01 \rCAJ"), (QStringList{QStringLiteral("ADMIN"), QStringLiteral("VEND01")}));
    assembler.dropPartial();
    EXPECT_EQ(assembler.feed("ERO\r"), QStringList{QStringLiteral("ERO")});
    EXPECT_FALSE(assembler.hasPartial());
}

// A pseudo-terminal stands in for the scanner's serial line.
TEST(BarcodeScanner, StaysClosedUntilActivatedAndFillsTheCodeBoxFromThePort)
{
    QProcess line;
    line.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import os, pty, sys, time\n"
                               "master, slave = pty.openpty()\n"
                               "print(os.ttyname(slave), flush=True)\n"
                               "sys.stdin.readline()\n"
                               "os.write(master, b'VEND\\x30')\n"
                               "time.sleep(0.01)\n"
                               "os.write(master, b'1\\r')\n"
                               "time.sleep(5)\n")});
    ASSERT_TRUE(line.waitForReadyRead(5000));
    const QString device = QString::fromLocal8Bit(line.readLine()).trimmed();

    AuthorizationDialog dialog;
    EXPECT_FALSE(dialog.scanner().isActive());
    dialog.scanner().setPortName(device);
    ASSERT_TRUE(dialog.scanner().setActive(true)) << dialog.scanner().errorString().toStdString();
    QSignalSpy scanned(&dialog.scanner(), &BarcodeScanner::scanned);
    line.write("go\n");
    ASSERT_TRUE(scanned.wait(5000));
    EXPECT_EQ(dialog.userCodeEdit()->text(), QStringLiteral("VEND01"));
    dialog.scanner().setActive(false);
    EXPECT_FALSE(dialog.scanner().isActive());
    line.kill();
    line.waitForFinished();
}
