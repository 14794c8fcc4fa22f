// What the dialog tests share: a fresh database with the shared connection, the library's
// messages recorded, and helpers that drive a modal lookup the way a person would.
#pragma once

#include "context/fieldreads.h"
#include "lookups/sqInfMul.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tresvia::test {

class LookupTest : public ConnectedDatabaseTest {
protected:
    using ConnectedDatabaseTest::ConnectedDatabaseTest;

    // Runs an open procedure while `drive` acts on the modal window of type Window it shows
    // (once it is active), then closes the window if it is still there; tells whether one was
    // shown at all.
    template <typename Window>
    static bool whileShownAs(const std::function<void()>& open, const std::function<void(Window&)>& drive)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
            if (window == nullptr)
                return;
            shown = true;
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            drive(*window);
            if (window->isVisible())
                window->reject();
        });
        open();
        // A window that never showed leaves the timer pending: let it find nothing now.
        QCoreApplication::processEvents();
        return shown;
    }
    static bool whileShown(const std::function<void()>& open, const std::function<void(TfmMasterInfo&)>& drive)
    {
        return whileShownAs<TfmMasterInfo>(open, drive);
    }

    // The keys of the rows on the page shown, in order.
    static QStringList keysShown(TfmMasterInfo& dialog)
    {
        QStringList keys;
        Query& rows = dialog.InfQry();
        const int current = rows.recordNumber();
        for (rows.first(); !rows.eof(); rows.next())
            keys << FieldText(rows, dialog.KeyField);
        rows.moveTo(current);
        return keys;
    }

    // The statement of the page shown, without the date-format prefix.
    static QString statementShown(TfmMasterInfo& dialog)
    {
        return dialog.InfQry().sql().section(QLatin1Char('\r'), 1);
    }

    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Shows a dialog made outside an open procedure, as its open procedure would.
    static void showCreated(TfmMasterInfo& dialog)
    {
        dialog.FormCreate();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    ScopedRecordingPresenter messages;
};

}  // namespace tresvia::test
