// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginWatcher.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Feeds a watcher pieces of node output with made-up times and compares the bytes it returns with
// the whole expected log-in. The tests pass the time in, so no real clock or socket is needed. The
// callsign and each command must come back in order, each ended by CR LF.
const NodeLogin login{"Q1OPR", {"set/page 0", "sh/dx 5"}};
const QByteArray answer = "Q1OPR\r\nset/page 0\r\nsh/dx 5\r\n";

TEST(LoginWatcher, answersAPromptAtTheEndOfWhatTheNodeSent)
{
    struct Case
    {
        std::vector<QByteArray> pieces;
        bool answers;
    } cases[] = {
        {{"Welcome\r\nlogin: "}, true},
        {{"Welcome\r\nLOGIN:"}, true},
        {{"Please enter your call:  \t"}, true},
        {{"Please enter your callsign: "}, true},
        {{"Your call: "}, true},
        {{"Please enter your call"}, true},
        {{"Welcome\r\nlog", "in", ": "}, true},
        {{"Log in with your call: then press enter\r\n"}, false},
        {{"login: is not needed here\r\n"}, false},
        {{"Enter your name: "}, false},
        {{"\r\n"}, false},
    };
    for (const Case& c : cases) {
        LoginWatcher watcher(login);
        watcher.connected(1000);
        QByteArray sent;
        // Replies are added up over the pieces, so "log", "in", ": " must give one answer in
        // total, whichever piece sets it off.
        for (const QByteArray& piece : c.pieces)
            sent += watcher.received(piece, 2000);
        EXPECT_EQ(sent, c.answers ? answer : QByteArray()) << c.pieces.front().constData();
    }
}

TEST(LoginWatcher, answersOncePerConnectionAndOnlyWithinThirtySeconds)
{
    LoginWatcher watcher(login);
    watcher.connected(0);
    EXPECT_EQ(watcher.received("login: ", 100), answer);
    EXPECT_EQ(watcher.received("\r\nlogin: ", 200), QByteArray());
    // A new connection logs in again.
    watcher.connected(50000);
    // The limit counts from the latest connected() call: 29999 ms after 50000 is still in time.
    EXPECT_EQ(watcher.received("login: ", 50000 + 29999), answer);
    // Too late after connecting.
    watcher.connected(100000);
    EXPECT_EQ(watcher.received("login: ", 100000 + 30001), QByteArray());
}

TEST(LoginWatcher, withoutCallsignSendsNothing)
{
    // The start-up command is withheld too when there is no callsign.
    LoginWatcher watcher(NodeLogin{{}, {"sh/dx"}});
    watcher.connected(0);
    EXPECT_EQ(watcher.received("login: ", 10), QByteArray());
}

} // namespace
