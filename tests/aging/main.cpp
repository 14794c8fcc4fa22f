// Painting needs an application object; the tests run it headless, as the service does.
#include "report/headlessapplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    tresvia::HeadlessApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
