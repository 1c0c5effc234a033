// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the spot table: what counts as a misread call, frequencies
// as shown and spoken, and the reasons a row gives for its grade and for
// being shown or hidden.
#include "CallDistance.h"
#include "Reports.h"
#include "SpotFilter.h"
#include "SpotMerger.h"
#include "SpotTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace TestReports;

// Checks the wording and the call comparison behind the spot table, mostly with tables of inputs
// and expected results. The distance, frequency, band and filter tests call plain functions
// directly. The grade test goes the long way: it feeds reports to a merger, picks one of the rows
// that come out and asks for its reason at a chosen time, so it depends on the merger's grading as
// well as on the words.
TEST(CallDistance, oneCharacterChangedDroppedOrAdded)
{
    // True for exactly one edit, in either direction. Equal calls are no edit, two swapped
    // characters (9QXYZ) count as two, and so does an added "/P". An empty text is one edit from a
    // single character.
    const struct
    {
        const char* a;
        const char* b;
        bool off;
    } cases[] = {
        {"Q9XYZ", "Q9XYA", true},   {"Q9XYZ", "R9XYZ", true},  {"Q9XYZ", "Q9YZ", true},
        {"Q9XYZ", "Q9XYZZ", true},  {"Q9XYZ", "TQ9XYZ", true}, {"TQ9XYZ", "Q9XYZ", true},
        {"Q9XYZ", "Q9XYZ", false},  {"Q9XYZ", "Q9XAB", false}, {"Q9XYZ", "TTQ9XYZ", false},
        {"Q9XYZ", "9QXYZ", false},  {"Q9XYZ", "Q9XY", true},   {"Q9XYZ", "Q9X", false},
        {"Q9XYZ/P", "Q9XYZ", false}, {"A", "", true},          {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallDistance::oneCharOff(c.a, c.b), c.off) << c.a << " / " << c.b;
}

TEST(SpotTexts, frequenciesAsShownAndSpoken)
{
    const struct
    {
        // Rounded to one decimal before it is split for speech: 14099.96 becomes 14100.0 and is
        // spoken as 14.100.0, never with the old 099. The dot goes before the last three kHz
        // digits only, so 10368000.0 gives 10368.000.0.
        double kHz;
        const char* shown;
        const char* spoken;
    } cases[] = {
        {14025.1, "14025.1", "14.025.1"},  {1830.5, "1830.5", "1.830.5"},
        {144300.0, "144300.0", "144.300.0"}, {7003.46, "7003.5", "7.003.5"},
        {14000.04, "14000.0", "14.000.0"}, {10368000.0, "10368000.0", "10368.000.0"},
        {14099.96, "14100.0", "14.100.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpotTexts::kHzText(c.kHz), c.shown) << c.kHz;
        EXPECT_EQ(SpotTexts::spokenFrequency(c.kHz), c.spoken) << c.kHz;
    }
    EXPECT_EQ(SpotTexts::spokenValid(14025.1, "Q9XYZ"), "14.025.1, Q9XYZ, valid");
}

TEST(SpotTexts, bandAndModeInASentence)
{
    EXPECT_EQ(SpotTexts::bandWords(Band::B6m), "6 m");
    EXPECT_EQ(SpotTexts::bandWords(Band::B70cm), "70 cm");
    EXPECT_EQ(SpotTexts::bandWords(Band::B2200m), "2200 m");
    // Plural, so that the filter's reason can say "other bands are off" where a single band has
    // "is off".
    EXPECT_EQ(SpotTexts::bandWords(Band::Other), "other bands");
    EXPECT_EQ(SpotTexts::modeWords(Mode::FT8), "FT8");
    EXPECT_EQ(SpotTexts::modeWords(Mode::Other), "other modes");
}

// The reason of the one row of `call` nearest `kHz` after the reports, at `now`.
QString reasonOf(const std::vector<SpotReport>& reports, const char* call, double kHz, qint64 now)
{
    SpotMerger merger;
    for (const SpotReport& r : reports)
        merger.add(r, r.received);
    // Stays if no row matches, so a failure shows plainly that the row is missing, not that its
    // reason is empty.
    QString reason = QStringLiteral("<no row>");
    // Larger than any distance between the frequencies used here, so the first row with the call
    // is always taken.
    double best = 1e9;
    merger.forEach([&](const SpotRow& r) {
        // A moved station has two rows with the same call. Asked for 14025.0, the row at 14030.2
        // is 5.2 kHz away and the one at 14025.0 is 0, so the new place wins.
        if (r.call == call && std::abs(r.kHz - kHz) < best) {
            best = std::abs(r.kHz - kHz);
            reason = SpotTexts::gradeReason(r, at(now));
        }
    });
    return reason;
}

TEST(SpotTexts, eachGradeSaysWhy)
{
    const auto sk = [](const char* name, double kHz, const char* call, qint64 s) {
        return report(name, kHz, call, s);
    };
    const struct
    {
        const char* name;
        // Names ending in "-#" count as skimmers and are shown without the ending; others count as
        // humans. At most three skimmers are listed, in the order reported, then "...".
        std::vector<SpotReport> reports;
        const char* call;
        double kHz;
        // Seconds on the reports' scale; it decides the times in the text. Seen at 150, reports
        // from 0 on are "in the last 3 minutes", and at 20 "in the last minute". A station valid
        // at 0 and looked at again at 250 was valid "4 minutes ago".
        qint64 now;
        const char* reason;
    } cases[] = {
        {"valid by skimmers",
         {sk("DL1ABC-#", 14025.1, "Q9XYZ", 0), sk("OH2XYZ-#", 14025.1, "Q9XYZ", 30),
          sk("SM5AAA-#", 14025.1, "Q9XYZ", 60), sk("G4BBB-#", 14025.1, "Q9XYZ", 90)},
         "Q9XYZ", 14025.1, 150,
         "Valid: heard by 4 skimmers (DL1ABC, OH2XYZ, SM5AAA, ...) in the last 3 minutes"},
        {"valid by a human and a skimmer",
         {sk("Q1ABC", 14025.1, "Q9XYZ", 0), sk("DL1ABC-#", 14025.1, "Q9XYZ", 10)}, "Q9XYZ", 14025.1, 20,
         "Valid: spotted by Q1ABC and heard by 1 skimmer (DL1ABC) in the last minute"},
        {"busted",
         {sk("A1-#", 14025.1, "Q9XYZ", 0), sk("A2-#", 14025.1, "Q9XYZ", 0), sk("A3-#", 14025.1, "Q9XYZ", 0),
          sk("A4-#", 14025.1, "Q9XYZ", 0), sk("A5-#", 14025.1, "Q9XYZ", 0), sk("A6-#", 14025.1, "Q9XYZ", 0),
          sk("A7-#", 14025.1, "Q9XYZ", 0), sk("A8-#", 14025.2, "Q9XYA", 10)},
         "Q9XYA", 14025.2, 20, "Busted: probably Q9XYZ (7 skimmers at 14025.1)"},
        {"moved",
         {sk("A1-#", 14030.2, "Q9XYZ", 0), sk("A2-#", 14030.2, "Q9XYZ", 0), sk("A3-#", 14030.2, "Q9XYZ", 0),
          sk("A4-#", 14025.0, "Q9XYZ", 240)},
         "Q9XYZ", 14025.0, 250, "Moved: valid at 14030.2 kHz 4 minutes ago; 1 skimmer here so far"},
        {"moved, no skimmer here yet",
         {sk("A1-#", 14030.2, "Q9XYZ", 0), sk("A2-#", 14030.2, "Q9XYZ", 0), sk("A3-#", 14030.2, "Q9XYZ", 0),
          sk("Q1ABC", 14025.0, "Q9XYZ", 20)},
         "Q9XYZ", 14025.0, 30, "Moved: valid at 14030.2 kHz less than a minute ago; no skimmer here so far"},
        {"a human alone", {sk("Q1ABC", 14025.0, "Q9XYZ", 0)}, "Q9XYZ", 14025.0, 10,
         "Not yet graded: spotted by Q1ABC only, no skimmer has heard it"},
        {"too few skimmers", {sk("A1-#", 14025.0, "Q9XYZ", 0), sk("A2-#", 14025.0, "Q9XYZ", 5)}, "Q9XYZ",
         14025.0, 10, "Not yet graded: heard by 2 skimmers (A1, A2) so far, 3 are needed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reasonOf(c.reports, c.call, c.kHz, c.now), c.reason) << c.name;
}

TEST(SpotTexts, theFilterSaysWhyShownOrHidden)
{
    // A new filter shows everything: 20 m, 70 cm and CW are never switched on here, yet they count
    // as on.
    SpotFilter filter;
    filter.setBandShown(Band::B6m, false);
    filter.setBandShown(Band::Other, false);
    filter.setModeShown(Mode::FT8, false);
    filter.setModeShown(Mode::Other, false);
    const struct
    {
        Band band;
        // The band is looked at first: with 6 m and FT8 both off, the reason names only 6 m.
        Mode mode;
        const char* reason;
    } cases[] = {
        {Band::B6m, Mode::CW, "Hidden: 6 m is off in the band filter"},
        {Band::B6m, Mode::FT8, "Hidden: 6 m is off in the band filter"},
        {Band::B20m, Mode::FT8, "Hidden: FT8 is off in the mode filter"},
        {Band::Other, Mode::CW, "Hidden: other bands are off in the band filter"},
        {Band::B20m, Mode::Other, "Hidden: other modes are off in the mode filter"},
        {Band::B70cm, Mode::CW, "Shown: 70 cm and CW are on in the filter"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotTexts::filterReason(c.band, c.mode, filter), c.reason) << c.reason;
}

} // namespace
