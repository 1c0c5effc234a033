// main() of every test binary: widget tests run offscreen, with the program's
// own application object so that errors escaping a handler reach the error box.
#include "ErrorBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    Tarvik16Application app(argc, argv);
    return RUN_ALL_TESTS();
}
