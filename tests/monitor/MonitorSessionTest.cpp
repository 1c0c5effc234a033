// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor session on its own: a fake device under its port, no window,
// a QCoreApplication only.
#include "ComPort.h"
#include "FakeDevice.h"
#include "MonitorSession.h"
#include "TryMacros.h"

#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using State = MonitorSession::State;
using Status = MonitorSession::Status;

// Puts text and link reports into a fake device and checks what the session makes of them. The
// text goes through the port into the session's line buffer, is routed there, and comes out as a
// dxLine or announcement signal, which the fixture stores in vectors along with state changes and
// losses. The session owns the device, and the fixture keeps a bare pointer to steer it. Most
// tests start the session first, since the device's text and reports count only while the port is
// open.
class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
    {
        auto owned = std::make_unique<FakeDevice>();
        // Taken before the move, which leaves owned empty. The pointer is good for as long as the
        // session lives.
        device = owned.get();
        session = std::make_unique<MonitorSession>(std::move(owned));
        session->port().SetComNumber(1);
        QObject::connect(session.get(), &MonitorSession::dxLine, &watch,
                         [this](const MonitorSession::DXLine& line) { dx.push_back(line); });
        // Both vectors grow together, so byTrigger[i] belongs to announcements[i].
        QObject::connect(session.get(), &MonitorSession::announcement, &watch,
                         [this](const QByteArray& line, bool byUserTrigger) {
                             announcements.push_back(line);
                             byTrigger.push_back(byUserTrigger);
                         });
        QObject::connect(session.get(), &MonitorSession::stateChanged, &watch,
                         [this](const Status& status) { states.push_back(status); });
        QObject::connect(session.get(), &MonitorSession::deviceLost, &watch,
                         [this](const QString& reason) { losses.push_back(reason); });
    }

    // The device receives text; the port takes it once its gathering ends.
    void receive(const QByteArray& text)
    {
        // Waits until the device has handed over everything and at least one more line has come
        // out. It therefore suits only text that ends as a DX line or an announcement; for a
        // dropped line the wait would run out and fail.
        const std::size_t before = dx.size() + announcements.size();
        device->receive(text);
        QTRY_VERIFY(device->incoming.isEmpty() && device->withSystem.isEmpty() &&
                    dx.size() + announcements.size() > before);
    }

    FakeDevice* device = nullptr;
    std::unique_ptr<MonitorSession> session;
    // The context of the fixture's connections. It is declared after the session and so destroyed
    // before it, which cuts the connections: nothing the session emits while it is being destroyed
    // can reach vectors that are already gone.
    QObject watch;
    std::vector<MonitorSession::DXLine> dx;
    std::vector<QByteArray> announcements;
    std::vector<bool> byTrigger;
    std::vector<Status> states;
    std::vector<QString> losses;
};

TEST_F(SessionTest, routesEachLineAndReadsADXLineOnceIntoItsSpot)
{
    session->UserTriggerString = "Q9XQZ de";
    session->start();
    ASSERT_TRUE(session->running());
    // The second case is a DX line by its marker but holds no readable spot: it is still handed
    // on, with an empty spot. In the last case the cut begins at the trigger, so "note " is
    // dropped.
    const struct
    {
        const char* received;
        const char* dx;           // the DX line handed on, or null
        const char* call;         // its spot's call, or null: no spot
        const char* announcement; // the announcement handed on, or null
        bool byTrigger = false;   // found by the user trigger
    } cases[] = {
        {"DX de Q1ABC:     14025.0  Q2XYZ        CQ contest      1234Z\r\n",
         "DX de Q1ABC:     14025.0  Q2XYZ        CQ contest      1234Z", "Q2XYZ", nullptr},
        {"  DX de nobody at all  \r\n", "DX de nobody at all", nullptr, nullptr},
        {"To ALL de Q3DEF: contest this weekend\r\n", nullptr, nullptr,
         "ALL de Q3DEF: contest this weekend"},
        {"Q4GHI says: hello there\r\n", nullptr, nullptr, "Q4GHI says: hello there"},
        {"note Q9XQZ de Q5JKL: for you\r\n", nullptr, nullptr, "Q9XQZ de Q5JKL: for you", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        dx.clear();
        announcements.clear();
        byTrigger.clear();
        receive(c.received);
        if (c.dx) {
            ASSERT_EQ(dx.size(), 1u);
            EXPECT_EQ(dx[0].text.bytes(), QByteArray(c.dx));
            EXPECT_EQ(dx[0].spot.has_value(), c.call != nullptr);
            if (c.call && dx[0].spot) {
                EXPECT_EQ(dx[0].spot->call, QByteArray(c.call));
                // Comparing doubles exactly is fine here, as 14025 has an exact binary form. The
                // figure is fixed because only the first case expects a spot.
                EXPECT_EQ(dx[0].spot->kHz, 14025.0);
            }
        } else {
            EXPECT_TRUE(dx.empty());
        }
        if (c.announcement) {
            ASSERT_EQ(announcements.size(), 1u);
            EXPECT_EQ(announcements[0], QByteArray(c.announcement));
            EXPECT_EQ(byTrigger[0], c.byTrigger);
        } else {
            EXPECT_TRUE(announcements.empty());
        }
    }
    // A line that goes nowhere is gathered and dropped all the same; the
    // next one starts with the carriage return that ended it.
    dx.clear();
    announcements.clear();
    // Sent to the device directly, because receive() would wait for an output line that never
    // comes.
    device->receive("sh/dx\r\n");
    QTRY_COMPARE(session->LineBuffer.bytes(), QByteArray("\r\n"));
    EXPECT_TRUE(dx.empty() && announcements.empty());
}

TEST_F(SessionTest, aLineWhoseReceiverFailsStaysGatheredForTheNextLineEvent)
{
    QObject failing;
    // A direct connection runs inside the emit, so the exception passes up through the signal to
    // whoever called routeLine.
    QObject::connect(session.get(), &MonitorSession::dxLine, &failing,
                     [](const MonitorSession::DXLine&) {
                         throw std::runtime_error("Unable to insert a line");
                     });
    // The buffer is filled by hand and routeLine called directly, with no port open, so the
    // exception reaches EXPECT_THROW without crossing the event loop.
    session->LineBuffer = QByteArray("DX de Q1ABC: 14025.0 Q2XYZ");
    EXPECT_THROW(session->routeLine(), std::runtime_error);
    // The line is still there in full: the buffer may be emptied only after the receivers have
    // returned, or a failing window would lose the line.
    EXPECT_EQ(session->LineBuffer.bytes(), "DX de Q1ABC: 14025.0 Q2XYZ");
}

TEST_F(SessionTest, startAndStopSetTheStateAndStartArmsOneLineTrigger)
{
    EXPECT_EQ(session->status().state, State::Off);
    for (int i = 0; i < 3; ++i) {
        session->start();
        session->start(); // open already: nothing changes
        session->stop();
    }
    // Three rounds of start and stop leave a single trigger. One more per start would have each
    // line event handled several times over.
    EXPECT_EQ(session->port().TriggerCount(), 1);
    // Six changes in all, On and Off three times. A default Status is the Off state, and the
    // second start of each round adds no entry.
    std::vector<Status> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {Status{State::On, 0, {}}, Status{}});
    EXPECT_EQ(states, expected);
    EXPECT_FALSE(session->running());
}

TEST_F(SessionTest, theLinkOfADeviceThatReconnectsMovesTheStateAndLinesFlowWhenItIsBack)
{
    // Changed after the session was built, and yet seen below: capabilities() reflects what the
    // device says now, not what it said at construction.
    device->can.reconnects = true;
    device->can.holdsFarEnd = false;
    device->can.lineSettings = false;
    EXPECT_TRUE(session->capabilities().reconnects);
    EXPECT_FALSE(session->capabilities().holdsFarEnd);
    EXPECT_FALSE(session->capabilities().lineSettings);

    // Reports of a device whose port is closed are nobody's business.
    device->reportLink({LinkReport::Kind::Lost, 2, {}});
    EXPECT_TRUE(states.empty());

    session->start();
    device->reportLink({LinkReport::Kind::Connecting, 0, "dxc.example.net:7300"});
    device->reportLink({LinkReport::Kind::Connected, 0, "dxc.example.net:7300"});
    receive("DX de Q1ABC: 14025.0 Q2XYZ CQ 1234Z\r\n");
    device->reportLink({LinkReport::Kind::Lost, 2, "dxc.example.net:7300"});
    device->reportLink({LinkReport::Kind::Lost, 4, "dxc.example.net:7300"});
    device->reportLink({LinkReport::Kind::Back, 0, "dxc.example.net:7300"});
    // For a device that reconnects, a lost link is only a state: the session goes on running and
    // needs no new start before the next line.
    EXPECT_TRUE(session->running());
    receive("DX de Q1ABC: 7025.0 Q3XYZ CQ 1235Z\r\n");
    ASSERT_EQ(dx.size(), 2u);
    EXPECT_EQ(dx[1].spot->call, "Q3XYZ");
    // Start gives the first On, and each report after it gives one entry; received lines add none.
    // The address is kept only while connecting, and the number of a Lost report is passed on, so
    // two reports with different numbers are two changes.
    EXPECT_EQ(states, (std::vector<Status>{{State::On, 0, {}},
                                           {State::Connecting, 0, "dxc.example.net:7300"},
                                           {State::On, 0, {}},
                                           {State::Lost, 2, {}},
                                           {State::Lost, 4, {}},
                                           {State::Back, 0, {}}}));
    EXPECT_TRUE(losses.empty());
}

TEST_F(SessionTest, aLostDeviceTurnsTheStateOffAndIsReportedOnceWithItsReason)
{
    session->start();
    receive("DX de Q1ABC: 14025.0 Q2XYZ CQ 1234Z\r\n");
    device->goAway("the adapter was pulled");
    EXPECT_FALSE(session->running());
    EXPECT_EQ(session->status().state, State::Off);
    EXPECT_EQ(losses, std::vector<QString>{"the adapter was pulled"});
    // One On and one Off, the empty braces being the default Status. Losing the device gives a
    // single state change, with the reason going out separately through deviceLost.
    EXPECT_EQ(states, (std::vector<Status>{{State::On, 0, {}}, {}}));
    // Lets the event loop run on, so that a second report still queued would arrive and be
    // counted.
    QTest::qWait(100);
    EXPECT_EQ(losses.size(), 1u);
    // It is started again as after any stop.
    session->start();
    EXPECT_TRUE(session->running());
    EXPECT_EQ(session->status().state, State::On);
}

} // namespace
