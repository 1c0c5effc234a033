// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long to wait before each new attempt to reach a lost node: 2, 4, 8, 16,
// 32 and then 60 seconds between attempts, each a little longer or shorter at
// random (up to a tenth) so that many programs cut off together do not all
// call back at the same moment.
//
// Only a connection that proved good starts the waits over: one that stayed
// up for GoodAfter, or one the owner calls good (it brought a spot). A node
// that takes every call and drops it at once (a refused callsign, a full
// node) is called less and less often. Whatever the waits, no more than
// MostAttempts attempts to reconnect start within any AttemptWindow.
//
// Times come from the clock given (milliseconds on a steady clock); a test
// gives one of its own.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

class ReconnectBackoff
{
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    static constexpr std::chrono::seconds First{2};
    static constexpr std::chrono::seconds Longest{60};
    static constexpr std::chrono::seconds GoodAfter{60};
    static constexpr int MostAttempts = 3;
    static constexpr std::chrono::seconds AttemptWindow{60};

    // The steady clock of the machine.
    static Clock steadyClock();

    explicit ReconnectBackoff(std::uint32_t seed = std::random_device{}(),
                              Clock clock = steadyClock());

    // An attempt to reconnect starts now.
    void attempting();
    // The attempt has connected now.
    void connected();
    // The connection has proved good: the next loss starts the waits over.
    void proven();

    // The nominal wait before the next attempt (2, 4, 8 ... 60 s), should the
    // connection be lost now.
    std::chrono::seconds nextNominal() const;
    // The connection (or the attempt) is lost now: the wait before the next
    // attempt, with its random spread and the limit of attempts a minute; it
    // moves on to the one after it.
    std::chrono::milliseconds take();
    // A new start: the first wait next, no attempt made yet.
    void reset();

private:
    bool connectionWasGood() const;

    Clock m_clock;
    std::chrono::seconds m_next = First;
    std::minstd_rand m_random;
    std::deque<std::chrono::milliseconds> m_attempts; // the last attempts' starts
    std::chrono::milliseconds m_connectedAt{};
    bool m_up = false; // connected since the last loss
};
