#pragma once
// How long to wait before each new attempt to reach a lost node: 2, 4, 8, 16,
// 32 and then 60 seconds between attempts, each a little longer or shorter at
// random (up to a tenth) so that many programs cut off together do not all
// call back at the same moment. A connection that works starts it over.

#include <chrono>
#include <cstdint>
#include <random>

class ReconnectBackoff
{
public:
    static constexpr std::chrono::seconds First{2};
    static constexpr std::chrono::seconds Longest{60};

    explicit ReconnectBackoff(std::uint32_t seed = std::random_device{}());

    // The nominal wait before the next attempt (2, 4, 8 ... 60 s).
    std::chrono::seconds nextNominal() const { return m_next; }
    // The wait before the next attempt with its random spread, and moves on
    // to the one after it.
    std::chrono::milliseconds take();
    void reset() { m_next = First; }

private:
    std::chrono::seconds m_next = First;
    std::minstd_rand m_random;
};
