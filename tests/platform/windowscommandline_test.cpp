#include "platform/windowscommandline.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// What the service control manager keeps must come back as the same arguments: the program's
// path under Program Files has blanks, a base folder may end in a backslash.
TEST(WindowsCommandLine, QuotesWhatCommandLineToArgvWWouldSplitOrEat) {
    struct Case {
        QStringList arguments;
        QString line;
    };
    const Case cases[] = {
        {{"C:\\Tresvia\\tresvia-service.exe"}, "C:\\Tresvia\\tresvia-service.exe"},
        {{"C:\\Program Files\\Tresvia\\tresvia-service.exe", "--base", "D:\\Datos ERP"},
         "\"C:\\Program Files\\Tresvia\\tresvia-service.exe\" --base \"D:\\Datos ERP\""},
        // A backslash before the closing quote would escape it: it is doubled.
        {{"x.exe", "--base", "D:\\Datos ERP\\"}, "x.exe --base \"D:\\Datos ERP\\\\\""},
        {{"x.exe", "a\"b"}, "x.exe \"a\\\"b\""},
        {{"x.exe", "a\\\"b"}, "x.exe \"a\\\\\\\"b\""},
        {{"x.exe", ""}, "x.exe \"\""},
        {{"x.exe", "tab\there"}, "x.exe \"tab\there\""},
        {{"x.exe", "D:\\sin\\blancos\\"}, "x.exe D:\\sin\\blancos\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u'|').toStdString());
        EXPECT_EQ(windowsCommandLine(c.arguments), c.line);
    }
}

}  // namespace
