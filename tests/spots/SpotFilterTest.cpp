// SPDX-License-Identifier: GPL-3.0-or-later
// The band and mode filter and how the settings file keeps it.
#include "SpotFilter.h"
#include "Spot.h"

#include <gtest/gtest.h>

namespace {

// Checks the filter from three sides: its state when new, its verdict on spots read from DX lines,
// and its trip through the two name lists that the settings keep. Bands and modes are switched
// separately, and a spot shows only when neither its band nor its mode is hidden.
TEST(SpotFilter, newFilterShowsEverything)
{
    const SpotFilter filter;
    for (Band b : BandPlan::bands())
        EXPECT_TRUE(filter.showsBand(b));
    for (Mode m : BandPlan::modes())
        EXPECT_TRUE(filter.showsMode(m));
    EXPECT_EQ(filter.hiddenBandNames(), "");
}

TEST(SpotFilter, hiddenBandOrModeHoldsTheSpotBack)
{
    SpotFilter filter;
    // 7025.0 falls to the hidden 40m. 14074.0 and the FT8 comment at 14200.0 fall to the hidden
    // mode, though 20m stays shown.
    filter.setBandShown(Band::B40m, false);
    filter.setModeShown(Mode::FT8, false);
    const struct
    {
        const char* line;
        bool shown;
    } rows[] = {
        {"DX de Q1ABC: 7025.0 Q9XYZ 1200Z", false},      {"DX de Q1ABC: 14025.0 Q9XYZ 1200Z", true},
        {"DX de Q1ABC: 14074.0 Q9XYZ 1200Z", false},     // FT8 by the band plan
        {"DX de Q1ABC: 14200.0 Q9XYZ FT8 1200Z", false}, // FT8 by the comment
        {"DX de Q1ABC: 14200.0 Q9XYZ 1200Z", true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(filter.shows(*SpotReader::read(r.line)), r.shown) << r.line;
}

TEST(SpotFilter, namesRoundTripAndUnknownNamesArePassedOver)
{
    SpotFilter filter;
    filter.setHiddenBandNames(QStringLiteral("160m, 80M,21m,,other"));
    filter.setHiddenModeNames(QStringLiteral("ft8,DIGI,bogus"));
    EXPECT_FALSE(filter.showsBand(Band::B160m));
    EXPECT_FALSE(filter.showsBand(Band::B80m));
    EXPECT_FALSE(filter.showsBand(Band::Other));
    EXPECT_TRUE(filter.showsBand(Band::B15m));
    // The list is written from what was understood, not from the text given: 80M comes back as
    // 80m, and 21m and the empty item are gone.
    EXPECT_EQ(filter.hiddenBandNames(), "160m,80m,other");
    EXPECT_EQ(filter.hiddenModeNames(), "FT8,DIGI");
    SpotFilter copy;
    copy.setHiddenBandNames(filter.hiddenBandNames());
    copy.setHiddenModeNames(filter.hiddenModeNames());
    EXPECT_EQ(copy, filter);
}

} // namespace
