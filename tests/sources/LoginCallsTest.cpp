// SPDX-License-Identifier: GPL-3.0-or-later
// The callsigns the node sessions log in with: never the same one twice.
#include "LoginCalls.h"

#include <gtest/gtest.h>

namespace {

using Calls = QMap<std::uint16_t, std::optional<QByteArray>>;

// Claims form a list because their order decides who keeps the plain call; the result is a map by
// port number. The case with port 9 ahead of port 3 shows that the order of the list counts, not
// the number. Calls given with an SSID are reserved before any is handed out: with Q1OPR-1 claimed
// last, the second Q1OPR skips to Q1OPR-2.
TEST(LoginCalls, aRepeatedCallGetsTheNextFreeSsidAndTheFirstKeepsItsOwn)
{
    const struct
    {
        const char* what;
        QList<LoginCalls::Claim> claims; // the Monitor port's first
        Calls calls;
    } cases[] = {
        {"distinct calls stay", {{2, "Q1OPR"}, {5, "Q2ABC"}}, {{2, "Q1OPR"}, {5, "Q2ABC"}}},
        {"the second and third adapt",
         {{2, "Q1OPR"}, {5, "Q1OPR"}, {6, "Q1OPR"}},
         {{2, "Q1OPR"}, {5, "Q1OPR-1"}, {6, "Q1OPR-2"}}},
        {"case does not make a call another",
         {{2, "Q1OPR"}, {5, "q1opr"}},
         {{2, "Q1OPR"}, {5, "q1opr-1"}}},
        {"an SSID given is skipped, even by a claim before it",
         {{2, "Q1OPR"}, {5, "Q1OPR"}, {6, "Q1OPR-1"}},
         {{2, "Q1OPR"}, {5, "Q1OPR-2"}, {6, "Q1OPR-1"}}},
        {"a repeated call with an SSID of its own takes the next free one",
         {{2, "Q1OPR-3"}, {5, "Q1OPR-3"}},
         {{2, "Q1OPR-3"}, {5, "Q1OPR-1"}}},
        {"the Monitor port keeps its call",
         {{9, "Q1OPR"}, {3, "Q1OPR"}},
         {{9, "Q1OPR"}, {3, "Q1OPR-1"}}},
        {"a dash that is no SSID stays part of the call",
         {{2, "Q1OPR-ABC"}, {5, "Q1OPR-ABC"}},
         {{2, "Q1OPR-ABC"}, {5, "Q1OPR-ABC-1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginCalls::assign(c.claims), c.calls) << c.what;
}

TEST(LoginCalls, noCallIsGivenWhenEverySsidIsTaken)
{
    // The plain call goes to port 1, and the loop gives SSID 1 to port 2 and so on up to SSID 15
    // for port 16. Port 17 then asks for the plain call with nothing left.
    QList<LoginCalls::Claim> claims{{1, "Q1OPR"}};
    for (int ssid = 1; ssid <= LoginCalls::HighestSsid; ++ssid)
        claims << LoginCalls::Claim{std::uint16_t(ssid + 1), "Q1OPR-" + QByteArray::number(ssid)};
    claims << LoginCalls::Claim{17, "Q1OPR"};
    const Calls calls = LoginCalls::assign(claims);
    EXPECT_EQ(calls.value(17), std::nullopt);
    // A claim that cannot be met leaves the others as they were.
    EXPECT_EQ(calls.value(16), "Q1OPR-15");
}

} // namespace
