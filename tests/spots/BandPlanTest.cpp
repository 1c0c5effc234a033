// SPDX-License-Identifier: GPL-3.0-or-later
// Bands by frequency, and the mode of a spot from its comment or the band plan.
#include "BandPlan.h"

#include <gtest/gtest.h>

namespace {

// Looks up bands and modes from tables of sample frequencies, comments and names. Frequencies are
// in kHz, and one that fits nowhere gives the value Other, whereas a comment or name that is not
// recognised gives an empty optional. The tests are independent of each other.
TEST(BandPlan, bandEdgesAreInsideTheirBand)
{
    struct Row
    {
        double kHz;
        Band band;
    };
    // Both edges belong to the band: 1800 and 2000 are 160 m while 1799.9 is not, and 14350 is 20
    // m while 14350.1 is outside.
    const Row rows[] = {
        {135.7, Band::B2200m},  {137.8, Band::B2200m}, {137.9, Band::Other},   {472, Band::B630m},
        {1800, Band::B160m},    {1799.9, Band::Other}, {2000, Band::B160m},    {3999.9, Band::B80m},
        {5351.5, Band::B60m},   {7300, Band::B40m},    {10150, Band::B30m},    {14350, Band::B20m},
        {14350.1, Band::Other}, {18168, Band::B17m},   {21450, Band::B15m},    {24890, Band::B12m},
        {29700, Band::B10m},    {50000, Band::B6m},    {70200, Band::B4m},     {146000, Band::B2m},
        {223500, Band::B125cm}, {439000, Band::B70cm}, {1296000, Band::Other},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BandPlan::bandOf(r.kHz), r.band) << r.kHz;
}

TEST(BandPlan, modeAtFollowsTheBandPlan)
{
    struct Row
    {
        double kHz;
        Mode mode;
    };
    // Narrow segments win over the wider part around them: 14074.0 and 14076.9 are FT8, 14080.5 is
    // FT4 and 14090 is plain Digital.
    const Row rows[] = {
        {14025, Mode::CW},      {14074.0, Mode::FT8},   {14076.9, Mode::FT8}, {14080.5, Mode::FT4},
        {14090, Mode::Digital}, {14250, Mode::SSB},     {7074, Mode::FT8},    {7150, Mode::SSB},
        {10136.5, Mode::FT8},   {10145, Mode::Digital}, {10110, Mode::CW},    {475, Mode::CW},
        {28400, Mode::SSB},     {29600, Mode::FM},      {9000, Mode::Other},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BandPlan::modeAt(r.kHz), r.mode) << r.kHz;
}

TEST(BandPlan, modeInCommentIsFoundWordByWord)
{
    struct Row
    {
        const char* comment;
        std::optional<Mode> mode;
    };
    // Only whole words count, in either case, so CWT is not CW, though a comma after the word does
    // no harm. PSK takes a speed after it or a B before it, but not another letter behind, as in
    // PSKR.
    const Row rows[] = {
        {"CW", Mode::CW},
        {"tnx cw qso", Mode::CW},
        {"usb up 5", Mode::SSB},
        {"LSB", Mode::SSB},
        {"FT8 -10dB", Mode::FT8},
        {"ft4", Mode::FT4},
        {"PSK63", Mode::PSK},
        {"BPSK31", Mode::PSK},
        {"RTTY contest", Mode::RTTY},
        {"JT65 EME", Mode::Digital},
        {"CW,", Mode::CW},
        {"CWT", std::nullopt},
        {"FT8X", std::nullopt},
        {"PSKR", std::nullopt},
        {"up 2", std::nullopt},
        {"", std::nullopt},
        {"AM broadcast", Mode::AM},
        {"nice FM signal", Mode::FM},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BandPlan::modeInComment(r.comment), r.mode) << r.comment;
}

TEST(BandPlan, namesReadBack)
{
    // Goes through the lists the plan itself supplies, so a band or mode added there is checked
    // too.
    for (Band b : BandPlan::bands())
        EXPECT_EQ(BandPlan::bandNamed(BandPlan::name(b)), b);
    for (Mode m : BandPlan::modes())
        EXPECT_EQ(BandPlan::modeNamed(BandPlan::name(m)), m);
    // Reading a name ignores blanks around it and the case of its letters.
    EXPECT_EQ(BandPlan::bandNamed(QStringLiteral(" 20M ")), Band::B20m);
    EXPECT_FALSE(BandPlan::bandNamed(QStringLiteral("21m")));
}

} // namespace
