// SPDX-License-Identifier: GPL-3.0-or-later
// Spot lines as the common node programs write them, read into spots.
#include "Spot.h"

#include <gtest/gtest.h>

namespace {

// Feeds DX lines to SpotReader::read() and compares the spot that comes out. A table of lines with
// their expected fields drives one parameterized test, which gtest runs once for each row; two
// plain tests cover the exact frequency and the lines that must give nothing. The band is worked
// out from the frequency, and the mode from a word in the comment or else from the band plan.
struct SpotCase
{
    // Becomes part of the gtest name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* line;
    // Kept as written, even q1abc, while the call, the time and the locator come out in capitals.
    const char* spotter;
    const char* frequency;
    const char* call;
    const char* comment;
    // Empty when the line has none or the digits are no time of day: 2460Z would be minute 60, so
    // it stays in the comment.
    const char* time;
    // Taken only behind a time: "tropo JO21" without one keeps JO21 in the comment.
    const char* locator;
    Band band;
    Mode mode;
};

// Some rows are near misses. CWT does not count as CW, so 14200.0 gives SSB by the band plan,
// while PSK31 counts as PSK and FT4 is found inside its brackets. A long spotter's colon can touch
// the frequency, so fixed columns cannot be relied on.
const SpotCase spotCases[] = {
    {"dxspiderColumns", "DX de Q1ABC:     14025.0  Q9XYZ        CQ CQ up 2             1234Z",
     "Q1ABC", "14025.0", "Q9XYZ", "CQ CQ up 2", "1234Z", "", Band::B20m, Mode::CW},
    {"locatorAfterTime", "DX de Q1ABC:     14074.0  Q9XYZ        FT8 -12dB              1234Z JO21",
     "Q1ABC", "14074.0", "Q9XYZ", "FT8 -12dB", "1234Z", "JO21", Band::B20m, Mode::FT8},
    {"sixCharacterLocator", "DX de Q1ABC:  50313.0  Q9XYZ  FT8 tnx  0815Z jo21ab", "Q1ABC",
     "50313.0", "Q9XYZ", "FT8 tnx", "0815Z", "JO21AB", Band::B6m, Mode::FT8},
    {"skimmerSpotter", "DX de Q1ABC-#:   7003.5  Q9XYZ        CW 12 dB 25 WPM CQ     2359Z",
     "Q1ABC-#", "7003.5", "Q9XYZ", "CW 12 dB 25 WPM CQ", "2359Z", "", Band::B40m, Mode::CW},
    {"longSpotterRunsIntoFrequency", "DX de Q9/Q1ABC/P:14195.0 Q1ABC/Q9 SSB pile-up 0001Z",
     "Q9/Q1ABC/P", "14195.0", "Q1ABC/Q9", "SSB pile-up", "0001Z", "", Band::B20m, Mode::SSB},
    {"microwaveOutsideTheBands", "DX de Q1ABC:  10368000.0  Q9XYZ  JO21 rain scatter 1200Z",
     "Q1ABC", "10368000.0", "Q9XYZ", "JO21 rain scatter", "1200Z", "", Band::Other, Mode::Other},
    {"noTime", "DX de Q1ABC:     1830.5  Q9XYZ  up 1", "Q1ABC", "1830.5", "Q9XYZ", "up 1", "", "",
     Band::B160m, Mode::CW},
    {"noCommentNoTime", "DX de Q1ABC: 3795.0 Q9XYZ", "Q1ABC", "3795.0", "Q9XYZ", "", "", "",
     Band::B80m, Mode::SSB},
    {"band2200m", "DX de Q1ABC: 136.0 Q9XYZ QRSS 1300Z", "Q1ABC", "136.0", "Q9XYZ", "QRSS", "1300Z",
     "", Band::B2200m, Mode::CW},
    {"band630mEmptyComment", "DX de Q1ABC: 475.0 Q9XYZ     1300Z", "Q1ABC", "475.0", "Q9XYZ", "",
     "1300Z", "", Band::B630m, Mode::CW},
    {"band70cm", "DX de Q1ABC: 432050.0 Q9XYZ EME 1300Z", "Q1ABC", "432050.0", "Q9XYZ", "EME",
     "1300Z", "", Band::B70cm, Mode::CW},
    {"pskWithNumber", "DX de Q1ABC: 14070.5 Q9XYZ PSK31 CQ 1300Z", "Q1ABC", "14070.5", "Q9XYZ",
     "PSK31 CQ", "1300Z", "", Band::B20m, Mode::PSK},
    {"lowerCase", "DX de q1abc: 21074.0 q9xyz ft8 1300z", "q1abc", "21074.0", "Q9XYZ", "ft8",
     "1300Z", "", Band::B15m, Mode::FT8},
    {"sixtyMetresPhone", "DX de Q1ABC: 5403.5 Q9XYZ 59 1300Z", "Q1ABC", "5403.5", "Q9XYZ", "59",
     "1300Z", "", Band::B60m, Mode::SSB},
    {"wordOnlyStartingWithAMode", "DX de Q1ABC: 14200.0 Q9XYZ CWT AMSAT 1300Z", "Q1ABC", "14200.0",
     "Q9XYZ", "CWT AMSAT", "1300Z", "", Band::B20m, Mode::SSB},
    {"modeInBrackets", "DX de Q1ABC: 14200.0 Q9XYZ (FT4) 1300Z", "Q1ABC", "14200.0", "Q9XYZ",
     "(FT4)", "1300Z", "", Band::B20m, Mode::FT4},
    {"timeThatIsNoTime", "DX de Q1ABC: 28495.0 Q9XYZ QSX 2460Z", "Q1ABC", "28495.0", "Q9XYZ",
     "QSX 2460Z", "", "", Band::B10m, Mode::SSB},
    {"locatorWithoutTimeStaysComment", "DX de Q1ABC: 144300.0 Q9XYZ tropo JO21", "Q1ABC",
     "144300.0", "Q9XYZ", "tropo JO21", "", "", Band::B2m, Mode::SSB},
    {"twoMetreFm", "DX de Q1ABC: 145500.0 Q9XYZ  1300Z", "Q1ABC", "145500.0", "Q9XYZ", "", "1300Z",
     "", Band::B2m, Mode::FM},
    {"tabsBetweenFields", "DX de Q1ABC:\t14025.0\tQ9XYZ\tCQ\t1234Z\tJO21", "Q1ABC", "14025.0",
     "Q9XYZ", "CQ", "1234Z", "JO21", Band::B20m, Mode::CW},
    {"trailingControlAndBlanks", "  DX de Q1ABC:  24895.0  Q9XYZ  RTTY  1300Z  ", "Q1ABC",
     "24895.0", "Q9XYZ", "RTTY", "1300Z", "", Band::B12m, Mode::RTTY},
};

// Adds nothing of its own; it carries one row to the test through GetParam().
class SpotReading : public ::testing::TestWithParam<SpotCase>
{
};

TEST_P(SpotReading, readsEveryField)
{
    const SpotCase& c = GetParam();
    const std::optional<Spot> spot = SpotReader::read(c.line);
    // Ends this row when nothing was read, since the checks below dereference the spot.
    ASSERT_TRUE(spot) << c.line;
    EXPECT_EQ(spot->spotter, c.spotter);
    EXPECT_EQ(spot->frequency, c.frequency);
    EXPECT_EQ(spot->call, c.call);
    EXPECT_EQ(spot->comment, c.comment);
    EXPECT_EQ(spot->time, c.time);
    EXPECT_EQ(spot->locator, c.locator);
    // The name is added because a bare enum value says little in a failure message.
    EXPECT_EQ(spot->band, c.band) << BandPlan::name(spot->band).toStdString();
    EXPECT_EQ(spot->mode, c.mode) << BandPlan::name(spot->mode).toStdString();
}

// The lambda names each run after its row, as in NodeFormats/SpotReading.readsEveryField/noTime,
// instead of by its index.
INSTANTIATE_TEST_SUITE_P(NodeFormats, SpotReading, ::testing::ValuesIn(spotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name SpotReading because the parameterized suite is registered with
// NodeFormats/ before it.
TEST(SpotReading, frequencyKeepsItsDecimalsAndItsValue)
{
    const auto spot = SpotReader::read("DX de Q1ABC: 10368000.125 Q9XYZ test");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->frequency, "10368000.125");
    // .125 is one eighth, which a double holds exactly, so no rounding blurs the comparison.
    EXPECT_DOUBLE_EQ(spot->kHz, 10368000.125);
}

// Lines that carry "DX de" but are no spot stay plain lines.
TEST(SpotReading, linesThatAreNoSpotGiveNothing)
{
    // Most of these differ from a good line in one point. CQ stands where the call should be but
    // is not taken as one, 50.0 is a number but not accepted as a frequency, and five decimals are
    // too many where three were fine above. A hyphen is refused in the call, though the spotter
    // Q1ABC-# may have one.
    for (const char* line : {
             "DX de Q1ABC: no frequency here",
             "DX de : 14025.0 Q9XYZ",
             "DX de Q1ABC 14025.0 Q9XYZ",
             "DX de Q1 ABC: 14025.0 Q9XYZ",
             "DX de Q1ABC: 14025.0 CQ",
             "DX de Q1ABC: 14025.0",
             "DX de Q1ABC: 50.0 Q9XYZ",
             "DX de Q1ABC: 14025.00001 Q9XYZ",
             "DX de Q1ABC: 14025.0 Q9-XYZ",
             "ALL de Q1ABC: 14025.0 Q9XYZ",
             "DX de",
             "",
         })
        EXPECT_FALSE(SpotReader::read(line)) << line;
}

} // namespace
