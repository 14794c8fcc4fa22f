// tresvia-desk: the library's forms for office use (the aging analysis, the lookups, the master
// files), on the ERP database the service uses.
#include "context/librarymessage.h"
#include "deskprogram.h"
#include "platform/error.h"
#include "platform/secretprompt.h"
#include "ui/desktoppresenters.h"

#include <QApplication>
#include <cstdio>

using namespace tresvia;

namespace {

void printError(const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
}

}  // namespace

int main(int argc, char* argv[])
{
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
    if (start.commandLine.help) {
        std::fputs(deskUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    start.askSecret = readSecret;
    start.warn = printError;
    start.inform = [](const QString& line) { std::fputs((line + u'\n').toLocal8Bit().constData(), stdout); };

    installDesktopPresenters();
    // On the offscreen platform (scripts, the screenshot tour) nobody sees a window to press its
    // button: the library's messages go to standard error instead of waiting in a box.
    if (QGuiApplication::platformName() == u"offscreen")
        setMessagePresenter(std::make_shared<LogMessagePresenter>(printError));
    const int status = runDesk(start);
    removeDesktopPresenters();
    return status;
}
