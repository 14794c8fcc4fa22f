#include "platform/secretprompt.h"

#include "platform/inputline.h"

#include <cstdio>
#include <string>

#include <windows.h>

namespace tresvia {
namespace {

// Turns the console's echo off for its lifetime, and back on whatever happens.
class EchoOff {
public:
    EchoOff() : input_(GetStdHandle(STD_INPUT_HANDLE)) {
        if (!GetConsoleMode(input_, &saved_)) return;
        active_ = SetConsoleMode(input_, saved_ & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
    }
    ~EchoOff() {
        if (active_) SetConsoleMode(input_, saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    HANDLE input_;
    DWORD saved_ = 0;
    bool active_ = false;
};

bool onConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// A console hands over UTF-16; a pipe hands over the bytes a script wrote, in the ANSI page.
std::optional<QString> readConsoleLine() {
    std::wstring line;
    wchar_t c = 0;
    DWORD read = 0;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    bool any = false;
    while (ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
        any = true;
        if (c == L'\n') break;
        if (c != L'\r') line.push_back(c);
    }
    if (!any) return std::nullopt;
    return QString::fromStdWString(line);
}

std::optional<QString> readPipedLine() {
    const std::optional<std::string> line = readInputLine();
    if (!line) return std::nullopt;
    return QString::fromLocal8Bit(line->data(), static_cast<qsizetype>(line->size()));
}

}  // namespace

std::optional<QString> readSecret(const QString& prompt) {
    if (!onConsole()) return readPipedLine();
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::optional<QString> line;
    {
        EchoOff echoOff;
        line = readConsoleLine();
    }
    std::fputc('\n', stderr);  // the Enter that the console did not echo
    return line;
}

}  // namespace tresvia
