// Widgets need an application object; the tests run it on the offscreen platform with a runtime
// folder of their own, both set before the application exists.
#include "report/headlessapplication.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tresvia::prepareHeadless();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
