// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReconnectBackoff.h"

#include <algorithm>

ReconnectBackoff::Clock ReconnectBackoff::steadyClock()
{
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

ReconnectBackoff::ReconnectBackoff(std::uint32_t seed, Clock clock)
    : m_clock(std::move(clock)), m_random(seed)
{
}

// Keeps only the newest three starts, so the front of the queue is the one that decides whether
// another attempt fits the window.
void ReconnectBackoff::attempting()
{
    m_attempts.push_back(m_clock());
    while (m_attempts.size() > size_t(MostAttempts))
        m_attempts.pop_front();
}

void ReconnectBackoff::connected()
{
    m_up = true;
    m_connectedAt = m_clock();
}

// Clearing m_up ends the timing of this connection; the first wait is already set, however soon
// the loss comes.
void ReconnectBackoff::proven()
{
    m_next = First;
    m_up = false;
}

bool ReconnectBackoff::connectionWasGood() const
{
    return m_up && m_clock() - m_connectedAt >= GoodAfter;
}

std::chrono::seconds ReconnectBackoff::nextNominal() const
{
    return connectionWasGood() ? First : m_next;
}

// From a nominal 32 s the wait falls between 28.8 and 35.2 s, and the next nominal is 60, since 64
// is capped.
std::chrono::milliseconds ReconnectBackoff::take()
{
    const auto now = m_clock();
    if (connectionWasGood())
        m_next = First;
    m_up = false;
    const auto nominal = std::chrono::milliseconds(m_next);
    std::uniform_int_distribution<long long> spread(-nominal.count() / 10, nominal.count() / 10);
    m_next = std::min(m_next * 2, Longest);
    auto wait = nominal + std::chrono::milliseconds(spread(m_random));
    // The attempt after the wait would be one too many within the window:
    // it waits until the oldest of the last ones has left it.
    if (m_attempts.size() >= size_t(MostAttempts))
        wait = std::max(wait, m_attempts.front() + AttemptWindow - now);
    return wait;
}

void ReconnectBackoff::reset()
{
    m_next = First;
    m_attempts.clear();
    m_up = false;
}
