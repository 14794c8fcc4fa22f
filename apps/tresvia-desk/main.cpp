// tresvia-desk: the library's forms for office use (the aging analysis, the lookups, the master
// files), on the ERP database the service uses.
#include "context/librarymessage.h"
#include "deskprogram.h"
#include "passwordcommand.h"
#include "platform/error.h"
#include "platform/secretprompt.h"
#include "ui/desktoppresenters.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

using namespace tresvia;

namespace {

void printError(const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
}

// --set-password on a server without a display: no application object, as the service's queue
// commands run.
int setPassword(const QStringList& arguments)
{
    DeskCommandLine commandLine;
    try {
        commandLine = parseDeskCommandLine(arguments);
    } catch (const Error& error) {
        printError(error.message() + u'\n' + deskUsage());
        return 2;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runPasswordCommand(commandLine, readSecret, out, err);
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    // Neither needs a display, and the application object would end the program without one.
    if (asksForHelp(rawArguments)) {
        std::fputs(deskUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (asksToSetPassword(rawArguments))
        return setPassword(rawArguments);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tresvia"));
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    DeskStart start;
    try {
        start.commandLine = parseDeskCommandLine(arguments);
    } catch (const Error& error) {
        printError(error.message() + u'\n' + deskUsage());
        return 2;
    }
    start.askSecret = readSecret;
    start.warn = printError;
    start.inform = [](const QString& line) { std::fputs((line + u'\n').toLocal8Bit().constData(), stdout); };

    installDesktopPresenters(printError);
    // On the offscreen platform (scripts, the screenshot tour) nobody sees a window to press its
    // button: the library's messages go to standard error instead of waiting in a box.
    if (QGuiApplication::platformName() == u"offscreen")
        setMessagePresenter(std::make_shared<LogMessagePresenter>(printError));
    const int status = runDesk(start);
    removeDesktopPresenters();
    return status;
}
