// SPDX-License-Identifier: GPL-3.0-or-later
// main() of every test binary: widget tests run offscreen, with the program's
// own application object so that errors escaping a handler reach the error box.
#include "ErrorBox.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const auto home = TestEnvironment::pin();
    // Offscreen whatever the desktop set (QT_QPA_PLATFORM=xcb of a session,
    // and no display to go with it); TARVIK16_TEST_PLATFORM=xcb shows the
    // windows of a test run on the display.
    const QByteArray platform = qgetenv("TARVIK16_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    ::testing::InitGoogleMock(&argc, argv);
    Tarvik16Application app(argc, argv);
    return RUN_ALL_TESTS();
}
