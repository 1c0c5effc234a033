#include "ReconnectBackoff.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(ReconnectBackoff, doublesFromTwoSecondsUpToAMinuteWithATenthOfSpread)
{
    const long long nominal[] = {2, 4, 8, 16, 32, 60, 60, 60};
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        ReconnectBackoff backoff(seed);
        bool spread = false;
        for (const long long s : nominal) {
            EXPECT_EQ(backoff.nextNominal(), seconds(s));
            const milliseconds wait = backoff.take();
            EXPECT_GE(wait.count(), s * 900);
            EXPECT_LE(wait.count(), s * 1100);
            spread = spread || wait.count() != s * 1000;
        }
        EXPECT_TRUE(spread) << "seed " << seed;
        backoff.reset();
        EXPECT_EQ(backoff.nextNominal(), seconds(2));
    }
}

} // namespace
