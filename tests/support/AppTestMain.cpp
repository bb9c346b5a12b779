// The main of the test programs that run the program's own window wiring (WindowRun): that needs
// the application object itself, App, which counts the program's windows and ends the run with
// the last of them. On the offscreen platform, as every test program.
#include "App.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
