// SPDX-License-Identifier: GPL-3.0-or-later
// The demo's title: what to do first while monitoring is off, and no longer
// "choose Monitor" once the node is being monitored.
#include "DemoTitle.h"
#include "MainWindowFixture.h"
#include "Pty.h"

#include <QtTest/QTest>

namespace {

const QString askTitle = QStringLiteral("Tarvik 16 - demo: choose Monitor to start");
const QString runningTitle = QStringLiteral("Tarvik 16 - demo");

class DemoTitleTest : public MainWindowTest
{
};

TEST_F(DemoTitleTest, followsMonitorOnAndOff)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
    TTarvik16main& w = start();
    FollowDemoTitle(w);
    EXPECT_EQ(w.windowTitle(), askTitle);

    w.Monitor1->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(w.StatusLabel->text(), QStringLiteral("Monitoring ON"), 10000);
    EXPECT_EQ(w.windowTitle(), runningTitle);

    w.Monitor1->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(w.StatusLabel->text(), QStringLiteral("Monitoring OFF"), 10000);
    EXPECT_EQ(w.windowTitle(), askTitle);
}

// A port that does not open leaves monitoring off: the title still says
// what to do.
TEST_F(DemoTitleTest, staysOnWhatToDoWhenThePortDoesNotOpen)
{
    writeSettings("[Ports]\nCOM1=" + configDir.filePath(QStringLiteral("no-such-tty")).toLocal8Bit() +
                  "\n");
    TTarvik16main& w = start();
    FollowDemoTitle(w);
    w.Monitor1->trigger();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(w.StatusLabel->text(), QStringLiteral("Monitoring OFF"));
    EXPECT_EQ(w.windowTitle(), askTitle);
}

} // namespace
