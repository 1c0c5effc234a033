// SPDX-License-Identifier: GPL-3.0-or-later
// Every test file gets TryMacros.h first (the test support's compile
// options): a wait that never comes true fails the test, and one that comes
// true while events are handled passes it.
#include <QTimer>
#include <gtest/gtest-spi.h>

namespace {

bool flag = false;

void waitForAFlagNobodySets()
{
    QTRY_VERIFY_WITH_TIMEOUT(flag, 50);
}

void waitForACountThatStaysOne()
{
    const int count = 1;
    QTRY_COMPARE_WITH_TIMEOUT(count, 2, 50);
}

} // namespace

TEST(QtTryWait, aWaitThatRunsOutFailsTheTest)
{
    EXPECT_FATAL_FAILURE(waitForAFlagNobodySets(), "flag");
    EXPECT_FATAL_FAILURE(waitForACountThatStaysOne(), "count");
}

TEST(QtTryWait, aWaitEndsWhenAnEventMakesItTrue)
{
    bool set = false;
    QTimer::singleShot(10, [&set] { set = true; });
    QTRY_VERIFY(set);
    EXPECT_TRUE(set);
}
