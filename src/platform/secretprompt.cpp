#include "platform/secretprompt.h"

#include "platform/inputline.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tresvia {

namespace {

// Turns the terminal's echo off for its lifetime, and back on whatever happens.
class EchoOff {
public:
    EchoOff()
    {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

std::optional<QString> readSecret(const QString& prompt)
{
    std::optional<std::string> line;
    if (isatty(STDIN_FILENO)) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        {
            EchoOff echoOff;
            line = readInputLine();
        }
        std::fputc('\n', stderr);  // the Enter that the terminal did not echo
    } else {
        line = readInputLine();
    }
    if (!line)
        return std::nullopt;
    return QString::fromLocal8Bit(line->data(), static_cast<qsizetype>(line->size()));
}

}  // namespace tresvia
