// SPDX-License-Identifier: GPL-3.0-or-later
// main() of the test binaries of the models: no display and no widgets, a
// QCoreApplication for the event loop.
#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const auto home = TestEnvironment::pin();
    ::testing::InitGoogleMock(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
