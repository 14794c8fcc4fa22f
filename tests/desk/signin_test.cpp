#include "signin.h"

#include "context/contextglobals.h"
#include "context/parametermemory.h"
#include "context/userprofile.h"
#include "signindialog.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace tresvia;
using std::chrono::milliseconds;

namespace {

// The attempts' waits are recorded, never waited for; their log lines are kept.
class SignInTest : public test::ConnectedDatabaseTest {
protected:
    void TearDown() override
    {
        contextGlobals().currentUserCode.clear();
        setDefaultUserCode({});
        setParameterMemory(std::nullopt);
        test::ConnectedDatabaseTest::TearDown();
    }

    QStringList logged;
    std::vector<milliseconds> waits;
    SignInAttempts attempts{[this](const QString& line) { logged.append(line); },
                            [this](milliseconds wait) { waits.push_back(wait); }};
};

}  // namespace

// One answer whatever was wrong, so that the answer tells nobody which codes exist; a refused
// hash is named for the administrator only.
TEST_F(SignInTest, EveryWrongCodeOrPasswordGetsTheSameAnswer)
{
    db.execute("UPDATE SSUSRS SET ClaveHash = 'pbkdf2-sha256$2000000000$xnQhBr0Zd1FEQQakPfGrEA==$"
               "8sjbzjafERkgeB+6zWoBAN/fmvrZKA6Jm9qvGxVtyI8=' WHERE CodUsua = 'VEND02'");
    struct Case {
        const char* name;
        const char* code;
        const char* password;
        const char* logged;  // the start of the line for the administrator, if any
    };
    const Case cases[] = {
        {"wrong password", "ADMIN", "CAJA3", nullptr},
        {"unknown code", "NADIE", "ADMIN1", nullptr},
        {"no password stored", "VEND03", "VENTA3", nullptr},
        {"tampered hash", "vend02", "VENTA2",
         "SSUSRS.ClaveHash del usuario VEND02 no sirve (su número de iteraciones (2000000000) no está entre 10000 y "
         "10000000): cuenta como un usuario sin clave; tresvia-desk --set-password VEND02 le da una nueva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        EXPECT_EQ(SignIn(QString::fromLatin1(c.code), QString::fromLatin1(c.password), attempts),
                  std::optional<QString>(QStringLiteral("Usuario o clave incorrectos")));
        EXPECT_TRUE(contextGlobals().currentUserCode.isEmpty());
        EXPECT_EQ(logged, c.logged ? QStringList{QString::fromUtf8(c.logged)} : QStringList());
    }
    EXPECT_EQ(SignIn(QStringLiteral("vend01"), QStringLiteral("venta1"), attempts), std::nullopt);
    EXPECT_EQ(contextGlobals().currentUserCode, QStringLiteral("VEND01"));
}

// Five mistakes answer at once. From then on each failure earns a wait, which the dialog counts
// down: the boxes keep what is typed meanwhile, Enter is remembered, and the right password signs
// in the moment the wait is over. The log says so without a password in it.
TEST_F(SignInTest, TheDialogCountsTheWaitDownAndSignsInWhenItEnds)
{
    SignInDialog dialog(attempts, QStringLiteral("CAJERO"));
    dialog.show();
    QStringList typed;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        typed << QStringLiteral("MAL%1").arg(attempt);
        QTest::keyClicks(dialog.passwordEdit(), typed.last());
        QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.noticeLabel()->text().startsWith(QStringLiteral("Usuario o clave incorrectos"))) << attempt;
    }
    EXPECT_EQ(dialog.noticeLabel()->text(), QStringLiteral("Usuario o clave incorrectos\nDemasiados intentos fallidos: "
                                                           "espere 1 s para intentarlo de nuevo"));
    EXPECT_TRUE(dialog.isEnabled());

    // Typed during the wait: kept, and Enter waits for its end.
    QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("caja3"));
    QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("CAJA3"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.noticeLabel()->text(), QStringLiteral("Usuario o clave incorrectos\nDemasiados intentos fallidos: "
                                                           "se comprueba en 1 s"));
    EXPECT_TRUE(contextGlobals().currentUserCode.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 3000));
    EXPECT_EQ(contextGlobals().currentUserCode, QStringLiteral("CAJERO"));
    EXPECT_TRUE(waits.empty()) << "the dialog never blocks";

    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.first(),
              QStringLiteral("Inicio de sesión: 5 intentos fallidos seguidos con el usuario CAJERO; el siguiente espera 1 s"));
    for (const QString& line : logged)
        for (const QString& password : typed + QStringList{QStringLiteral("CAJA3")})
            EXPECT_FALSE(line.contains(password, Qt::CaseInsensitive)) << line.toStdString();
}

// The wait holds no one in the dialog: Cancel and the window's close button end it at once.
TEST_F(SignInTest, CancelAndCloseWorkDuringTheWait)
{
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "Cancel");
        SignInDialog dialog(attempts, QStringLiteral("VEND01"));
        dialog.show();
        for (int attempt = 1; attempt <= 6; ++attempt) {
            QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("MAL"));
            QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return);
        }
        ASSERT_TRUE(dialog.noticeLabel()->text().contains(QStringLiteral("se comprueba en"))) << dialog.noticeLabel()->text().toStdString();
        if (byCloseButton)
            dialog.close();
        else
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}
