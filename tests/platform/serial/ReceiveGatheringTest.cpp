// SPDX-License-Identifier: GPL-3.0-or-later
// When the port takes what its device received: a quiet line is gathered
// with the device held, a stream keeps gathering, a flood is taken as it
// comes. Driven with a fake device whose hold and waiting bytes the test
// sees; the gathering's time is ended by the test, not waited for.
#include "FakeDevice.h"
#include "ReceiveGathering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using namespace std::chrono_literals;

class Gathering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.open({}, {});
        gathering.setDevice(&device);
    }

    FakeDevice device;
    std::vector<QByteArray> taken; // what each take brought
    bool open = true;
    ReceiveGathering gathering{[this] {
                                   const QByteArray bytes = device.readAll();
                                   taken.push_back(bytes);
                                   return bytes.size();
                               },
                               [this] { return open; }};
};

TEST_F(Gathering, aPieceOnAQuietLineIsGatheredWithTheDeviceHeld)
{
    device.receive("DX de");
    EXPECT_TRUE(taken.empty());
    EXPECT_TRUE(gathering.isGathering());
    EXPECT_EQ(gathering.interval(), ReceiveGathering::GatherTime);
    EXPECT_TRUE(device.held);
    // The rest of the line waits with the system, unannounced.
    const QByteArray rest = " Q1ABC:     14025.0  Q2XYZ        up 2\r\n";
    device.receive(rest);
    EXPECT_EQ(device.bytesWaiting(), rest.size());

    gathering.timeUp();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], "DX de" + rest);
    // A line's worth came: the next gathering follows, longer, still held.
    EXPECT_TRUE(gathering.isGathering());
    EXPECT_EQ(gathering.interval(), ReceiveGathering::StreamGatherTime);
    EXPECT_TRUE(device.held);

    // A gathering that brings nothing ends the hold.
    gathering.timeUp();
    EXPECT_FALSE(gathering.isGathering());
    EXPECT_FALSE(device.held);
    EXPECT_EQ(device.holds, (std::vector<bool>{true, false}));
}

TEST_F(Gathering, echoedTypingKeepsTheShortGathering)
{
    device.receive("s");
    device.receive("h");
    gathering.timeUp();
    EXPECT_EQ(taken.back(), QByteArray("sh"));
    EXPECT_EQ(gathering.interval(), ReceiveGathering::GatherTime);
    EXPECT_TRUE(gathering.isGathering());
}

TEST_F(Gathering, aFloodIsTakenAsItComesWithoutAHold)
{
    device.receive(QByteArray(ReceiveGathering::GatherBytes, 'x'));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].size(), ReceiveGathering::GatherBytes);
    EXPECT_TRUE(gathering.isBusy());
    EXPECT_FALSE(device.held);
    // On a busy line a small piece starts a gathering but no hold.
    device.receive("more");
    EXPECT_TRUE(gathering.isGathering());
    EXPECT_FALSE(device.held);
    EXPECT_TRUE(device.holds.empty() || !device.holds.back());
    // A gathering that brings less than a flood makes the line quiet again.
    gathering.timeUp();
    EXPECT_FALSE(gathering.isBusy());
    EXPECT_EQ(taken.back(), QByteArray("more"));
}

TEST_F(Gathering, bytesAlreadyWaitingWithTheSystemAreNotHeldBack)
{
    device.withSystem = "waiting";
    device.receive("DX");
    EXPECT_TRUE(gathering.isGathering());
    EXPECT_FALSE(device.held);
    gathering.timeUp();
    EXPECT_EQ(taken.back(), QByteArray("DXwaiting"));
}

TEST_F(Gathering, morePilingUpWithTheSystemEndsTheGatheringAndTakesIt)
{
    device.receive("DX de");
    device.receive(" Q1ABC");
    // Bytes keep arriving during the take: the next turn is not a gathering.
    ReceiveGathering late{[this] {
                              const QByteArray bytes = device.readAll();
                              taken.push_back(bytes);
                              device.withSystem = "late";
                              return bytes.size();
                          },
                          [this] { return open; }};
    gathering.setDevice(nullptr);
    late.setDevice(&device);
    device.held = true;
    late.timeUp();
    EXPECT_FALSE(late.isGathering());
    EXPECT_FALSE(device.held); // released, and what waited was taken
    EXPECT_EQ(taken.back(), QByteArray("late"));
}

TEST_F(Gathering, aPortClosedByAHandlerStopsTheGathering)
{
    device.receive("bye");
    open = false;
    gathering.timeUp();
    EXPECT_FALSE(gathering.isGathering());
    EXPECT_EQ(taken.size(), 1u);
}

} // namespace
