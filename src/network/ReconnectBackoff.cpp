#include "ReconnectBackoff.h"

#include <algorithm>

ReconnectBackoff::ReconnectBackoff(std::uint32_t seed) : m_random(seed) {}

std::chrono::milliseconds ReconnectBackoff::take()
{
    const auto nominal = std::chrono::milliseconds(m_next);
    std::uniform_int_distribution<long long> spread(-nominal.count() / 10, nominal.count() / 10);
    m_next = std::min(m_next * 2, Longest);
    return nominal + std::chrono::milliseconds(spread(m_random));
}
