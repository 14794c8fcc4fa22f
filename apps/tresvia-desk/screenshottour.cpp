/*
 * Draws each desk form into a PNG file. takeScreenshots shows the sign-in dialog and then the main
 * window, and after that opens every entry of the window in turn. Tour holds the target folder and
 * the names written so far. Its save grabs a widget. Its saveModal polls for the modal dialog that
 * an entry opens, grabs it and rejects it, so that the call that opened it returns. settle runs
 * the event loop briefly before every grab.
 */
#include "screenshottour.h"

#include "aging/ui/sqRptAnaVenCli.h"
#include "context/contextglobals.h"
#include "deskwindow.h"
#include "mailqueuewindow.h"
#include "platform/error.h"
#include "signindialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace tresvia {

namespace {

constexpr int kSettleMilliseconds = 300;
// If no modal dialog is visible after this long, saveModal stops polling and returns false.
constexpr int kModalWaitMilliseconds = 10000;

// Lets the window lay itself out and paint before it is drawn into the picture.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    // processEvents is capped at 20 ms per call and repeated until 300 ms have passed, so that
    // timers and deferred layouts also get their turn.
    while (timer.elapsed() < kSettleMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Tour {
public:
    explicit Tour(const QString& folder) : folder_(folder)
    {
        // mkpath(".") also creates missing parent folders, and it succeeds when the folder already
        // exists.
        if (!folder_.mkpath(QStringLiteral(".")))
            throw Error(QStringLiteral("No se puede crear la carpeta ") + folder);
    }

    void save(QWidget* widget, const QString& name)
    {
        // For example, the name "principal" gives desk-principal.png. Only this bare file name
        // goes into written_.
        const QString file = QStringLiteral("desk-%1.png").arg(name);
        if (!widget->grab().save(folder_.filePath(file)))
            throw Error(QStringLiteral("No se puede escribir ") + folder_.filePath(file));
        written_.append(file);
    }

    // Runs `open`, which shows a modal window and waits for it; the window is drawn into the
    // picture (after `prepare`, when given) and rejected as soon as it shows. Returns whether
    // one showed.
    bool saveModal(const QString& name, const std::function<void()>& open,
                   const std::function<void(QDialog&)>& prepare = {})
    {
        bool shown = false;
        QString failure;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        // open() blocks in the dialog's own event loop, and this timer keeps firing inside that
        // nested loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // While no dialog is visible, keep polling. Once the wait runs out, give up quietly
            // and leave shown false.
            if (dialog == nullptr || !dialog->isVisible()) {
                if (waited.elapsed() > kModalWaitMilliseconds)
                    poll.stop();
                return;
            }
            // Stop first, because settle() below processes events and could otherwise run this
            // handler again for the same dialog.
            poll.stop();
            shown = true;
            if (prepare)
                prepare(*dialog);
            settle();
            // An exception must not escape a timer slot into the event loop. The message is kept
            // here and thrown again after open() returns.
            try {
                save(dialog, name);
            } catch (const Error& error) {
                failure = error.message();
            }
            // Rejecting ends the dialog's event loop, which lets open() return.
            dialog->reject();
        });
        poll.start(50);
        open();
        // This covers the case where no dialog ever showed.
        poll.stop();
        if (!failure.isEmpty())
            throw Error(failure);
        return shown;
    }

    const QStringList& written() const { return written_; }

private:
    QDir folder_;
    QStringList written_;
};

// Finds the aging form, which opens without being modal: the first visible top-level one, or null.
TfmRptAnaVenClie* openAgingForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TfmRptAnaVenClie*>(widget); form && form->isVisible())
            return form;
    return nullptr;
}

// The mail window on the newest order, whose subject, recipients and PDF say the most.
void chooseAnOrder(QDialog& dialog)
{
    auto* window = dynamic_cast<MailQueueWindow*>(&dialog);
    if (!window)
        return;
    const QList<QueueRow> rows = window->pageRows();
    // Selects the first row of type "E" in page order. With no such row, the current row stays as
    // it was.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].type == u"E") {
            window->grid->setCurrentIndex(window->grid->model()->index(int(i), 0));
            return;
        }
}

}  // namespace

QStringList takeScreenshots(DeskWindow& window, const QString& folder)
{
    Tour tour(folder);
    {
        // The dialog is only drawn, never submitted. It is destroyed at the end of this block,
        // before the main window shows.
        SignInAttempts noAttempts({});  // the picture signs nobody in
        SignInDialog signIn(noAttempts, contextGlobals().currentUserCode);
        signIn.show();
        settle();
        tour.save(&signIn, QStringLiteral("inicio-sesion"));
    }
    window.show();
    settle();
    tour.save(&window, QStringLiteral("principal"));

    for (const DeskEntry& entry : window.entries()) {
        if (entry.id == u"analisis-vencimientos") {
            window.openEntry(entry);
            settle();
            // The QPointer becomes null if the form is deleted meanwhile, so the close below is
            // skipped.
            QPointer<TfmRptAnaVenClie> form = openAgingForm();
            if (!form)
                continue;
            tour.save(form, entry.id);
            // The preview of what the form proposes, with salesperson 01's clients.
            form->edVendedor->setText(QStringLiteral("01"));
            tour.saveModal(entry.id + QStringLiteral("-preliminar"), [&] { form->BtnPreview->click(); });
            if (form)
                form->close();
            continue;
        }
        if (entry.id == u"correos") {
            // chooseAnOrder selects a row before the mail window is grabbed.
            tour.saveModal(entry.id, [&] { window.openEntry(entry); }, chooseAnOrder);
            continue;
        }
        // An entry that shows no modal dialog within the wait produces no file.
        tour.saveModal(entry.id, [&] { window.openEntry(entry); });
    }
    return tour.written();
}

}  // namespace tresvia
