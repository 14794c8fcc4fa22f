#include "ui/desktoppresenters.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "report/screendevice.h"
#include "support/qstringprinting.h"
#include "ui/authorizationdialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tresvia;

TEST(DesktopPresenters, LibraryMessagesBecomeModalBoxesWithTheLibrarysCaption)
{
    installDesktopPresenters();
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        seen = {box->windowTitle(), box->text(), box->icon()};
        box->button(QMessageBox::No)->click();
    });
    const int pressed = ShowLibraryMessage(QStringLiteral("¿Borrar el registro?\rNo se puede deshacer."),
                                           MessageBoxFlags::IconError | MessageBoxFlags::YesNo);
    EXPECT_EQ(pressed, MessageBoxResult::No);
    EXPECT_EQ(seen.title, QStringLiteral("ORVAN Versión 8.8.3.4. ATENCION"));
    EXPECT_EQ(seen.text, QStringLiteral("¿Borrar el registro?\nNo se puede deshacer."));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_NE(screenPresenter(), nullptr);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<AuthorizationDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->reject();
    });
    EXPECT_EQ(AskAuthorization(AuthorizationModule::Supervisor).level, 0);

    removeDesktopPresenters();
    EXPECT_EQ(screenPresenter(), nullptr);
    EXPECT_EQ(AskAuthorization(AuthorizationModule::Supervisor).level, 0);  // nobody asked, nothing waits
}
