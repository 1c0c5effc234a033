// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReconnectBackoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono;

// Runs the whole ladder for three fixed seeds, so a failure can be repeated. Each round reads the
// nominal wait first and then takes the real one, because take() moves the ladder on a step.
TEST(ReconnectBackoff, doublesFromTwoSecondsUpToAMinuteWithATenthOfSpread)
{
    // In seconds. Doubling 32 would give 64, so the ladder stops at 60, and the repeated entries
    // check that it stays there.
    const long long nominal[] = {2, 4, 8, 16, 32, 60, 60, 60};
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        ReconnectBackoff backoff(seed);
        bool spread = false;
        for (const long long s : nominal) {
            EXPECT_EQ(backoff.nextNominal(), seconds(s));
            const milliseconds wait = backoff.take();
            // The nominal is in seconds and the wait in milliseconds, so these factors allow a
            // tenth either way: 1800 to 2200 ms for 2 s.
            EXPECT_GE(wait.count(), s * 900);
            EXPECT_LE(wait.count(), s * 1100);
            // A single wait may fall exactly on its nominal, so one that differs among the eight
            // is enough.
            spread = spread || wait.count() != s * 1000;
        }
        EXPECT_TRUE(spread) << "seed " << seed;
        backoff.reset();
        EXPECT_EQ(backoff.nextNominal(), seconds(2));
    }
}

// A node called again and again, on a clock of the test's own: each
// connection lasts `up` and is then lost; `proven` says whether it brought a
// spot. Gives the start of every attempt.
struct Calls
{
    std::vector<milliseconds> attempts;
    std::vector<seconds> nominal;
};

Calls callAgainAndAgain(int times, milliseconds up, bool proven)
{
    milliseconds now{0};
    // The clock reads `now` by reference, so adding to `now` is what makes time pass for the
    // backoff.
    ReconnectBackoff backoff(7, [&now] { return now; });
    Calls calls;
    backoff.connected(); // the first connection, the operator's
    for (int i = 0; i < times; ++i) {
        now += up;
        if (proven)
            backoff.proven();
        // Read after the loss and before take(), so it is the step this attempt waits for.
        calls.nominal.push_back(backoff.nextNominal());
        now += backoff.take();
        // Called once the wait has passed, so the attempt is counted at its own start.
        backoff.attempting();
        calls.attempts.push_back(now);
        backoff.connected();
    }
    return calls;
}

TEST(ReconnectBackoff, onlyAConnectionThatProvedGoodStartsTheWaitsOver)
{
    struct Case
    {
        const char* name;
        milliseconds up;
        bool proven;
        std::vector<long long> nominal;
    } cases[] = {
        {"droppedAtOnce", 200ms, false, {2, 4, 8, 16, 32, 60}},
        {"droppedJustBeforeAMinute", 59s, false, {2, 4, 8, 16, 32, 60}},
        {"upAMinute", 60s, false, {2, 2, 2, 2, 2, 2}},
        {"broughtASpot", 200ms, true, {2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        const Calls calls = callAgainAndAgain(6, c.up, c.proven);
        std::vector<long long> nominal;
        for (const seconds s : calls.nominal)
            nominal.push_back(s.count());
        EXPECT_EQ(nominal, c.nominal) << c.name;
    }
}

TEST(ReconnectBackoff, neverMoreThanThreeAttemptsInAMinute)
{
    for (const bool proven : {false, true}) {
        const Calls calls = callAgainAndAgain(12, 100ms, proven);
        // Attempts 0 and 3, 1 and 4 and so on must lie a minute apart, so no shorter span holds
        // four.
        for (size_t i = 3; i < calls.attempts.size(); ++i)
            EXPECT_GE(calls.attempts[i] - calls.attempts[i - 3], seconds(60))
                << "attempt " << i << (proven ? " proven" : "");
        // The limit is what holds the fourth one back, not the waits.
        EXPECT_LT(calls.attempts[2], seconds(30));
    }
}

TEST(ReconnectBackoff, aNewStartForgetsTheAttemptsMade)
{
    milliseconds now{0};
    ReconnectBackoff backoff(7, [&now] { return now; });
    for (int i = 0; i < 3; ++i) {
        now += backoff.take();
        backoff.attempting();
    }
    backoff.reset();
    EXPECT_EQ(backoff.nextNominal(), seconds(2));
    // Still at the time of the third attempt: the limit or the fourth step of 16 s would give far
    // more than 2 s and its tenth.
    EXPECT_LE(backoff.take(), milliseconds(2200));
}

} // namespace
