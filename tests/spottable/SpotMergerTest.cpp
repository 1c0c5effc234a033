// SPDX-License-Identifier: GPL-3.0-or-later
// The merging of reports into rows and the grades worked out from them:
// reports in with their times, rows and grades out.
#include "Reports.h"
#include "SpotMerger.h"
#include "SpotTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace TestReports;

// Feeds timed spot reports to a SpotMerger and compares the rows it then holds, with their grades,
// against expected lines of text. Reports are written as In values and built by report(); rows
// come back through forEach and are flattened by rowsOf, while expected makes strings of the same
// form from Out values, so a failed comparison prints readable lines. The time goes in with each
// call of add and expire, so the tests set ages to the second. Tests make their own mergers, and
// the order of calls matters, since grades follow what has been heard so far.
struct In
{
    std::string spotter;
    double kHz;
    const char* call;
    qint64 seconds = 0;
};

// An expected row. The frequency is text with one decimal, because it is compared with what
// SpotTexts::kHzText shows and not with the double behind it.
struct Out
{
    const char* call;
    const char* kHz;
    char grade; // V B Q ?
    // Stays empty for a row that is not busted; expected() then leaves out the separating space
    // too, as rowsOf does.
    const char* likely = "";
};

// The rows as "CALL kHz G likely", by frequency.
std::vector<std::string> rowsOf(const SpotMerger& merger)
{
    // These point at the merger's own rows, so they must be used before the merger is changed
    // again.
    std::vector<const SpotRow*> rows;
    merger.forEach([&](const SpotRow& r) { rows.push_back(&r); });
    // Sorting makes the result independent of the order forEach visits rows in. At equal
    // frequencies the call decides: at 14025.0 Q9XYA comes before Q9XYZ, and the expected rows
    // must be listed that way.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
        return a->kHz != b->kHz ? a->kHz < b->kHz : a->call < b->call;
    });
    std::vector<std::string> out;
    for (const SpotRow* r : rows) {
        // For example "Q9XYA 14025.3 B Q9XYZ" for a busted row, and "Q9XYZ 14025.0 V" with nothing
        // after the grade for a valid one.
        out.push_back(r->call.toStdString() + ' ' + SpotTexts::kHzText(r->kHz).toStdString() + ' ' +
                      gradeLetter(r->grade).toStdString() +
                      (r->likelyCall.isEmpty() ? "" : ' ' + r->likelyCall.toStdString()));
    }
    return out;
}

// Does not sort, unlike rowsOf: the caller lists the rows by frequency and then by call.
std::vector<std::string> expected(std::initializer_list<Out> rows)
{
    std::vector<std::string> out;
    for (const Out& o : rows)
        out.push_back(std::string(o.call) + ' ' + o.kHz + ' ' + o.grade +
                      (*o.likely ? std::string(" ") + o.likely : ""));
    return out;
}

// Each report is added at the moment it was received, so none waits between the two times.
void feed(SpotMerger& merger, std::initializer_list<In> reports)
{
    for (const In& in : reports)
        merger.add(report(in.spotter.c_str(), in.kHz, in.call, in.seconds), at(in.seconds));
}

// Reports of `call` at `kHz` from n distinct skimmers, numbered from `first`.
std::vector<In> skimmers(int n, double kHz, const char* call, int first = 1, qint64 seconds = 0)
{
    std::vector<In> out;
    // Equal numbers give equal names, so two groups meant as different skimmers need ranges that
    // do not overlap. Mind the last two arguments: skimmers(2, 14027.0, "Q9XYZ", 60, 10) is
    // Q60SK-# and Q61SK-# at 10 s, not at 60 s.
    for (int i = first; i < first + n; ++i)
        out.push_back({"Q" + std::to_string(i) + "SK-#", kHz, call, seconds});
    return out;
}

// One line of the grading table: the groups are fed to a single merger, and the rows are compared
// once, after the last group.
struct Case
{
    const char* name;
    std::vector<std::vector<In>> reports; // fed in order
    std::vector<std::string> rows;
};

// Wraps a single report as a group, so that it can stand beside skimmers() in a case.
std::vector<In> one(const char* spotter, double kHz, const char* call, qint64 seconds = 0)
{
    return {{spotter, kHz, call, seconds}};
}

// Pins the limits of the grading rules by pairs of cases on either side of them: two and three
// skimmers, eight and nine against three, 0.5 and 0.6 kHz, 1 and 1.1 kHz.
TEST(SpotMerger, gradesFollowTheRules)
{
    // A row's frequency is the median of its reports, which for two is their mean: 14025.0 and
    // 14025.2 give 14025.1. A bust needs a better row with at least three skimmers and three times
    // the other's: 9 against 3 busts, 8 against 3 leaves both valid. Two skimmers against a lone
    // human spot bust nothing, though two is more than three times none. The Q grade needs the
    // same call valid elsewhere on the same band.
    const Case cases[] = {
        {"three skimmers make it valid", {skimmers(3, 14025.0, "Q9XYZ")},
         expected({{"Q9XYZ", "14025.0", 'V'}})},
        {"two skimmers are not enough", {skimmers(2, 14025.0, "Q9XYZ")},
         expected({{"Q9XYZ", "14025.0", '?'}})},
        {"one skimmer heard thrice is one skimmer",
         {one("Q1SK-#", 14025.0, "Q9XYZ"), one("Q1SK-#", 14025.0, "Q9XYZ", 60),
          one("Q1SK-#", 14025.0, "Q9XYZ", 120)},
         expected({{"Q9XYZ", "14025.0", '?'}})},
        {"a human spot and one skimmer", {one("Q1ABC", 14025.0, "Q9XYZ"), skimmers(1, 14025.2, "Q9XYZ")},
         expected({{"Q9XYZ", "14025.1", 'V'}})},
        {"a human spot alone", {one("Q1ABC", 14025.0, "Q9XYZ"), one("Q2ABC", 14025.0, "Q9XYZ")},
         expected({{"Q9XYZ", "14025.0", '?'}})},

        {"a changed letter beside three times the skimmers",
         {skimmers(9, 14025.0, "Q9XYZ"), skimmers(3, 14025.3, "Q9XYA", 20)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.3", 'B', "Q9XYZ"}})},
        {"fewer than three times the skimmers is no bust",
         {skimmers(8, 14025.0, "Q9XYZ"), skimmers(3, 14025.3, "Q9XYA", 20)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.3", 'V'}})},
        {"the better row needs three skimmers itself",
         {skimmers(2, 14025.0, "Q9XYZ"), one("Q1ABC", 14025.0, "Q9XYA")},
         expected({{"Q9XYA", "14025.0", '?'}, {"Q9XYZ", "14025.0", '?'}})},
        {"0.5 kHz away is near enough to bust",
         {skimmers(3, 14025.0, "Q9XYZ"), skimmers(1, 14025.5, "Q9XYA", 20)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.5", 'B', "Q9XYZ"}})},
        {"0.6 kHz away is not",
         {skimmers(3, 14025.0, "Q9XYZ"), skimmers(1, 14025.6, "Q9XYA", 20)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.6", '?'}})},
        {"a dropped letter", {skimmers(3, 14025.0, "Q9XYZ"), one("Q1ABC", 14025.2, "Q9YZ")},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9YZ", "14025.2", 'B', "Q9XYZ"}})},
        {"an added letter", {skimmers(3, 14025.0, "Q9XYZ"), skimmers(1, 14025.2, "Q9XYZZ", 5)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZZ", "14025.2", 'B', "Q9XYZ"}})},
        {"a leading T", {skimmers(6, 14025.0, "Q9XYZ"), skimmers(2, 14025.1, "TQ9XYZ", 10)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"TQ9XYZ", "14025.1", 'B', "Q9XYZ"}})},
        {"two letters off is another station",
         {skimmers(9, 14025.0, "Q9XYZ"), skimmers(1, 14025.1, "Q9XAB", 10)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XAB", "14025.1", '?'}})},
        {"busted comes before valid",
         {skimmers(9, 14025.0, "Q9XYZ"), skimmers(3, 14025.0, "Q9XYZZ", 10)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZZ", "14025.0", 'B', "Q9XYZ"}})},
        {"the bust follows the better row's count",
         {skimmers(3, 14025.0, "Q9XYA"), skimmers(9, 14025.1, "Q9XYZ", 10)},
         expected({{"Q9XYA", "14025.0", 'B', "Q9XYZ"}, {"Q9XYZ", "14025.1", 'V'}})},

        {"1 kHz from the median joins the row",
         {one("Q1ABC", 14025.0, "Q9XYZ"), one("Q2ABC", 14026.0, "Q9XYZ", 10)},
         expected({{"Q9XYZ", "14025.5", '?'}})},
        {"1.1 kHz away starts a row", {one("Q1ABC", 14025.0, "Q9XYZ"), one("Q2ABC", 14026.1, "Q9XYZ", 10)},
         expected({{"Q9XYZ", "14025.0", '?'}, {"Q9XYZ", "14026.1", '?'}})},
        {"another band is another row", {skimmers(3, 7025.0, "Q9XYZ"), skimmers(1, 14025.0, "Q9XYZ")},
         expected({{"Q9XYZ", "7025.0", 'V'}, {"Q9XYZ", "14025.0", '?'}})},

        {"valid elsewhere on the band: moved",
         {skimmers(3, 14025.0, "Q9XYZ"), skimmers(2, 14027.0, "Q9XYZ", 60, 10)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZ", "14027.0", 'Q'}})},
        {"three skimmers at the new frequency: valid there",
         {skimmers(3, 14025.0, "Q9XYZ"), skimmers(3, 14027.0, "Q9XYZ", 60, 10)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZ", "14027.0", 'V'}})},
        {"moved once the old frequency becomes valid",
         {one("Q1ABC", 14027.0, "Q9XYZ"), skimmers(3, 14025.0, "Q9XYZ", 1, 60)},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZ", "14027.0", 'Q'}})},
        {"a busted row is not where the call is valid",
         {skimmers(9, 14025.0, "Q9XYZ"), skimmers(3, 14025.1, "Q9XYA", 20),
          one("Q1ABC", 14030.0, "Q9XYA")},
         expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.1", 'B', "Q9XYZ"},
                   {"Q9XYA", "14030.0", '?'}})},
    };
    for (const Case& c : cases) {
        // A fresh merger for each case, since rows left from the case before would change the
        // grades.
        SpotMerger merger;
        for (const auto& group : c.reports) {
            // The order of the groups is part of the case: in "moved once the old frequency
            // becomes valid" the lone spot comes first and must be graded anew when the three
            // skimmers follow at 60 s.
            for (const In& in : group)
                merger.add(report(in.spotter.c_str(), in.kHz, in.call, in.seconds), at(in.seconds));
        }
        EXPECT_EQ(rowsOf(merger), c.rows) << c.name;
    }
}

// Before a line's report reaches the table its alert asks whether it would
// be graded busted: as the report then is, by the same rule.
TEST(SpotMerger, wouldBeBustedAnswersAsTheReportIsThenGraded)
{
    // Each case changes one thing from the first: who reports, the distance, the call, or how many
    // skimmers heard the good call.
    const struct
    {
        const char* what;
        // How many skimmers report Q9XYZ at 14025.0 before the question is asked; with 2 it is not
        // valid and can bust nothing.
        int goodSkimmers;
        const char* spotter;
        double kHz;
        const char* call;
        bool busted;
    } cases[] = {
        {"a human spot one letter off a well heard call", 3, "Q1ABC", 14025.1, "Q9XYA", true},
        {"a skimmer's, the same", 3, "Q7SK-#", 14025.1, "Q9XYA", true},
        {"a leading T", 3, "Q1ABC", 14025.0, "TQ9XYZ", true},
        {"more than 0.5 kHz away", 3, "Q1ABC", 14025.6, "Q9XYA", false},
        {"the good call itself", 3, "Q1ABC", 14025.0, "Q9XYZ", false},
        {"a call not well heard enough to bust others", 2, "Q1ABC", 14025.1, "Q9XYA", false},
        {"two letters off", 3, "Q1ABC", 14025.1, "Q9XAA", false},
    };
    for (const auto& c : cases) {
        // Names the case in the message of a failed check below, as both checks in the loop lack
        // one of their own.
        SCOPED_TRACE(c.what);
        SpotMerger merger;
        for (int i = 1; i <= c.goodSkimmers; ++i)
            merger.add(report(("Q" + std::to_string(i) + "SK-#").c_str(), 14025.0, "Q9XYZ"), at(0));
        const SpotReport line = report(c.spotter, c.kHz, c.call, 10);
        // Must be asked before the report is added, because the answer is about a report the
        // merger does not hold yet. The add that follows then shows what the grade really becomes.
        EXPECT_EQ(merger.wouldBeBusted(line), c.busted);
        merger.add(line, at(10));
        bool graded = false;
        merger.forEach([&](const SpotRow& r) {
            // Both call and frequency must match, to pick out the row this report went into. The
            // margin of 0.05 is half of the 0.1 kHz step, as frequencies are doubles.
            if (r.call == c.call && std::abs(r.kHz - c.kHz) < 0.05)
                graded = r.grade == SpotGrade::Busted;
        });
        EXPECT_EQ(graded, c.busted);
    }
}

TEST(SpotMerger, aRowEndsTenMinutesAfterItsLastReport)
{
    // The three skimmers are last heard at 0 s and the other row at 300 s, so they end at 600 and
    // 900 s. The cases stand one second before each end and on it: a row aged exactly 600 s is
    // already gone.
    const struct
    {
        qint64 expireAt;
        std::vector<std::string> rows;
    } cases[] = {
        {599, expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYZ", "14027.0", 'Q'}})},
        // The valid row ends: the other is no longer moved.
        {600, expected({{"Q9XYZ", "14027.0", '?'}})},
        {899, expected({{"Q9XYZ", "14027.0", '?'}})},
        {900, {}},
    };
    for (const auto& c : cases) {
        SpotMerger merger;
        for (const In& in : skimmers(3, 14025.0, "Q9XYZ"))
            merger.add(report(in.spotter.c_str(), in.kHz, in.call, in.seconds), at(0));
        // 2 kHz away is too far to join the valid row, so this makes a second one, graded Q while
        // the first lives.
        merger.add(report("Q7SK-#", 14027.0, "Q9XYZ", 300), at(300));
        // Each case expires just once, from a new merger, so the 900 s case also shows that both
        // rows can end in one call.
        merger.expire(at(c.expireAt));
        EXPECT_EQ(rowsOf(merger), c.rows) << "expired at " << c.expireAt << " s";
    }
}

// A grade can change with no new report: ending one row must make the merger grade its neighbours
// again.
TEST(SpotMerger, aBustEndsWithTheRowItWasTakenFor)
{
    SpotMerger merger;
    for (const In& in : skimmers(3, 14025.0, "Q9XYZ"))
        merger.add(report(in.spotter.c_str(), in.kHz, in.call, 0), at(0));
    // No skimmer heard this call and three heard Q9XYZ 0.1 kHz away, so it is busted. Being heard
    // at 300 s, it outlives the better row, which ends at 600 s.
    merger.add(report("Q1ABC", 14025.1, "Q9XYA", 300), at(300));
    // Stops here if the bust was never made, since the check after expire would then prove
    // nothing.
    ASSERT_EQ(rowsOf(merger), expected({{"Q9XYZ", "14025.0", 'V'}, {"Q9XYA", "14025.1", 'B', "Q9XYZ"}}));
    merger.expire(at(600));
    EXPECT_EQ(rowsOf(merger), expected({{"Q9XYA", "14025.1", '?'}}));
}

TEST(SpotMerger, rowKeepsItsSpottersSourcesModeAndComment)
{
    SpotMerger merger;
    // Fixes the call and uses one time for both the report and the add; the com number is what
    // ends up in the row's sources.
    const auto add = [&](const char* spotter, double kHz, std::uint16_t com, const char* comment,
                         qint64 s) { merger.add(report(spotter, kHz, "Q9XYZ", s, com, comment), at(s)); };
    add("Q1SK-#", 14025.0, 6, "CW 12 dB 25 WPM CQ", 0);
    add("Q1ABC", 14025.2, 5, "up 2", 10);
    add("Q2SK-#", 14025.1, 6, "CW 15 dB 26 WPM CQ", 20);
    add("Q1SK-#", 14025.1, 6, "CW 14 dB 25 WPM CQ", 30);
    std::vector<const SpotRow*> rows;
    merger.forEach([&](const SpotRow& r) { rows.push_back(&r); });
    // An assertion and not an expectation, because rows[0] is read next and must exist.
    ASSERT_EQ(rows.size(), 1u);
    const SpotRow& r = *rows[0];
    // Four reports but three spotters: Q1SK-# reported twice and is held once.
    EXPECT_EQ(r.spotters.size(), 3u);
    EXPECT_EQ(r.skimmers(), 2);
    EXPECT_TRUE(r.heardByHuman());
    // Sorted and without duplicates, though com 6 reported first and three times.
    EXPECT_EQ(r.sources, (std::vector<std::uint16_t>{5, 6}));
    EXPECT_EQ(r.comment, "up 2"); // the human's, though skimmers reported since
    EXPECT_EQ(r.lastHeard, at(30));
    // The median of 14025.0, 14025.1, 14025.1 and 14025.2.
    EXPECT_EQ(SpotTexts::kHzText(r.kHz), "14025.1");

    // Without a human comment, the latest skimmer's; the mode is the latest report's.
    SpotMerger skimmed;
    // report() takes the mode from the comment where it finds one there, so these two reports
    // differ in mode although they fall into one row, 0.2 kHz apart.
    skimmed.add(report("Q1SK-#", 14074.0, "Q9XYZ", 0, 6, "FT8 -12 dB CQ"), at(0));
    skimmed.add(report("Q2SK-#", 14074.2, "Q9XYZ", 10, 6, "FT4 -5 dB CQ"), at(10));
    skimmed.forEach([](const SpotRow& row) {
        EXPECT_EQ(row.comment, "FT4 -5 dB CQ");
        EXPECT_EQ(row.mode, Mode::FT4);
    });
}

TEST(SpotMerger, memoryIsBounded)
{
    // The median is of the last reports kept: 40 old ones no longer count.
    SpotMerger merger;
    for (int i = 0; i < 40; ++i)
        merger.add(report("Q1SK-#", 14025.0, "Q9XYZ", i), at(i));
    // 0.8 kHz from the old median is within the 1 kHz limit, so these join the same row and push
    // its older reports out. Were the 40 still counted, they would pull the median down.
    for (int i = 0; i < int(SpotMerger::MaxReportsKept); ++i)
        merger.add(report("Q1SK-#", 14025.8, "Q9XYZ", 40 + i), at(40 + i));
    merger.forEach([](const SpotRow& r) { EXPECT_EQ(SpotTexts::kHzText(r.kHz), "14025.8"); });

    // Past the cap of rows, the row heard longest ago ends first.
    SpotMerger capped(3);
    capped.add(report("Q1ABC", 7010.0, "Q9AA", 0), at(0));
    capped.add(report("Q1ABC", 7020.0, "Q9BB", 10), at(10));
    capped.add(report("Q1ABC", 7030.0, "Q9CC", 20), at(20));
    // Moves Q9AA from the oldest place to the newest. Q9BB, heard at 10 s, is then the oldest when
    // Q9DD needs room.
    capped.add(report("Q2ABC", 7010.0, "Q9AA", 30), at(30)); // heard again
    capped.add(report("Q1ABC", 7040.0, "Q9DD", 40), at(40));
    EXPECT_EQ(rowsOf(capped), expected({{"Q9AA", "7010.0", '?'}, {"Q9CC", "7030.0", '?'},
                                        {"Q9DD", "7040.0", '?'}}));
    // The end of a row by the cap is reported like any other removal, and here just Q9BB ended.
    EXPECT_EQ(capped.takeChanges().removed.size(), 1u);

    // A row keeps a bounded number of spotters, the one heard longest ago going.
    SpotMerger many;
    // Five more than fit, each a second after the last: Q0AB to Q4AB are dropped and Q5AB becomes
    // the front, the oldest one kept.
    for (int i = 0; i < int(SpotMerger::MaxSpottersKept) + 5; ++i)
        many.add(report(("Q" + std::to_string(i) + "AB").c_str(), 14025.0, "Q9XYZ", i), at(i));
    many.forEach([](const SpotRow& r) {
        EXPECT_EQ(r.spotters.size(), SpotMerger::MaxSpottersKept);
        EXPECT_EQ(r.spotters.front().call, "Q5AB");
    });
}

TEST(SpotMerger, changesNameTheRowsMadeChangedGradedAndEnded)
{
    SpotMerger merger;
    // Two skimmers leave the row at "?", the grade a row starts with, so it counts as added but
    // not as graded.
    feed(merger, {{"Q1SK-#", 14025.0, "Q9XYZ"}, {"Q2SK-#", 14025.0, "Q9XYZ"}});
    auto first = merger.takeChanges();
    ASSERT_EQ(first.added.size(), 1u);
    // The id is how later changes name this row; the checks below rely on it staying the same
    // until the row ends.
    const auto id = first.added.front();
    EXPECT_TRUE(first.graded.empty());
    feed(merger, {{"Q3SK-#", 14025.0, "Q9XYZ"}, {"Q4SK-#", 14025.0, "Q9XYZ"}});
    // Taking the changes also clears them, so this holds only what came after the first take. The
    // third skimmer made the row valid and the fourth changed it again, yet the id is listed once.
    auto second = merger.takeChanges();
    EXPECT_TRUE(second.added.empty());
    EXPECT_EQ(second.changed, std::set<std::uint64_t>{id});
    EXPECT_EQ(second.graded, std::vector<std::uint64_t>{id});
    EXPECT_EQ(second.becameValid, std::set<std::uint64_t>{id});
    // The reports were all at 0 s, so 600 s is exactly when the row ends.
    merger.expire(at(600));
    EXPECT_EQ(merger.takeChanges().removed, std::vector<std::uint64_t>{id});
}

} // namespace
