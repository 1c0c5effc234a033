// SPDX-License-Identifier: GPL-3.0-or-later
// The band map without a window: which rows it shows and in what order,
// what a screen reader says of a spot, how the keyboard moves, where the
// view lies as the radio tunes and where labels go on the scale.
#include "BandMapScale.h"
#include "BandMapSpot.h"
#include "QtPrinters.h"
#include "SpotRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Keeps the order given and does not sort, so callers list the frequencies upwards, as the scale
// and the key moves expect. The calls are numbered from the size before each push: Q0X, Q1X and so
// on.
std::vector<BandMapSpot> spotsAt(std::initializer_list<double> kHzs)
{
    std::vector<BandMapSpot> spots;
    for (double kHz : kHzs) {
        BandMapSpot s;
        s.kHz = kHz;
        s.call = QStringLiteral("Q%1X").arg(spots.size());
        spots.push_back(s);
    }
    return spots;
}

// Keeps the order, so one comparison checks both which spots are there and how they are sorted.
QStringList callsOf(const std::vector<BandMapSpot>& spots)
{
    QStringList calls;
    for (const BandMapSpot& s : spots)
        calls << s.call;
    return calls;
}

} // namespace

TEST(BandMapRows, onlyTheBandsShownRowsInFrequencyOrderThenByCall)
{
    SpotRowsModel model({
        {14030.0, "Q2BBB"},
        {7025.0, "Q7FORTY"},                                     // another band
        {14010.5, "Q1AAA"},
        {14020.0, "Q3HID", SpotGrade::Valid, 3, 1, Needed::Nothing, true}, // hidden
        {14030.0, "Q0SAME"},                                      // same frequency
        {14349.9, "Q9TOP"},
    });
    // Q0SAME and Q2BBB share 14030.0, so the call decides and row 4 comes before row 0.
    const std::vector<BandMapSpot> spots = bandSpots(model, Band::B20m);
    EXPECT_EQ(callsOf(spots), (QStringList{"Q1AAA", "Q0SAME", "Q2BBB", "Q9TOP"}));
    // Each keeps the row it came from.
    EXPECT_EQ(spots[0].row, 2);
    // The row is the one in the model, not the place in the sorted list: the second spot here is
    // row 4.
    EXPECT_EQ(spots[1].row, 4);
    EXPECT_EQ(callsOf(bandSpots(model, Band::B40m)), QStringList{"Q7FORTY"});
    EXPECT_TRUE(bandSpots(model, Band::B10m).empty());
}

// The frequency is rounded to a tenth of a kHz and grouped by thousands: 7001.25 reads 7.001.3,
// 137.5 gets a leading 0, and 3999.96 carries over to 4.000.0. Counts of one take the singular,
// zero has words of its own, and Needed::Nothing adds no last part.
TEST(BandMapText, whatAScreenReaderSaysOfASpot)
{
    struct Case
    {
        SpotRow row;
        const char* said;
    };
    const Case cases[] = {
        {{14025.1, "Q9XYZ", SpotGrade::Valid, 5, 2, Needed::NewBand},
         "14.025.1, Q9XYZ, valid, 5 skimmers, 2 minutes, new band"},
        {{14025.0, "Q9XYZ", SpotGrade::Busted, 1, 1, Needed::Nothing},
         "14.025.0, Q9XYZ, busted, 1 skimmer, 1 minute"},
        {{7001.25, "Q7/Q1AB/P", SpotGrade::Moved, 0, 0, Needed::WorkedConfirmed},
         "7.001.3, Q7/Q1AB/P, moved, no skimmers, under a minute, worked, confirmed"},
        {{144300.0, "Q2VHF", SpotGrade::Unknown, 2, 45, Needed::NewCountry},
         "144.300.0, Q2VHF, not yet graded, 2 skimmers, 45 minutes, new country"},
        {{1830.04, "Q1TOP", SpotGrade::Valid, 12, 10, Needed::Worked},
         "1.830.0, Q1TOP, valid, 12 skimmers, 10 minutes, worked"},
        {{137.5, "Q1LF", SpotGrade::Valid, 3, 3, Needed::NewMode},
         "0.137.5, Q1LF, valid, 3 skimmers, 3 minutes, new mode"},
        {{3999.96, "Q3EDGE", SpotGrade::Valid, 3, 3},
         "4.000.0, Q3EDGE, valid, 3 skimmers, 3 minutes"},
    };
    for (const Case& c : cases) {
        SpotRowsModel model({c.row});
        // The band comes from the frequency before rounding, so 3999.96 is looked up as it stands
        // although it is read out as 4.000.0.
        const std::vector<BandMapSpot> spots = bandSpots(model, BandPlan::bandOf(c.row.kHz));
        ASSERT_EQ(spots.size(), 1u) << c.said;
        EXPECT_EQ(BandMapText::spoken(spots[0]), QString::fromLatin1(c.said));
    }
}

TEST(BandMapText, onlyWhatIsNewIsMarkedAndOlderSpotsFade)
{
    EXPECT_EQ(BandMapText::neededMark(Needed::NewCountry), QStringLiteral("new country"));
    EXPECT_EQ(BandMapText::neededMark(Needed::NewMode), QStringLiteral("new mode"));
    // Worked is read out by spoken() but gets no mark on the map.
    EXPECT_EQ(BandMapText::neededMark(Needed::Worked), QString());
    EXPECT_EQ(BandMapText::neededMark(Needed::Nothing), QString());

    EXPECT_DOUBLE_EQ(BandMapText::ageOpacity(0), 1.0);
    EXPECT_GT(BandMapText::ageOpacity(5), BandMapText::ageOpacity(20));
    // The opacity falls from 1 to its floor at FadedAfterMinutes and stays there, however old the
    // spot: 600 minutes look the same.
    EXPECT_DOUBLE_EQ(BandMapText::ageOpacity(BandMapText::FadedAfterMinutes),
                     BandMapText::MinOpacity);
    EXPECT_DOUBLE_EQ(BandMapText::ageOpacity(600), BandMapText::MinOpacity);
}

TEST(BandMapOrder, keysMoveInFrequencyOrderAndStopAtTheEnds)
{
    using Move = BandMapOrder::Move;
    const std::vector<BandMapSpot> spots = spotsAt({14001, 14010, 14025, 14300});
    struct Case
    {
        // An index into the spots, or -1 for none. An index past the end, such as 7 with four
        // spots, counts as none too.
        int current;
        Move move;
        // Used when no spot is current, where Up and Down both land on the spot nearest the radio:
        // 14024 gives 14025 (index 2), 14250 gives 14300 (index 3). With -1, no radio, they land
        // on index 0. First and Last go to the ends regardless.
        double radioKHz;
        int expected;
    };
    const Case cases[] = {
        {1, Move::Down, -1, 2},    {1, Move::Up, -1, 0},      {3, Move::Down, -1, 3},
        {0, Move::Up, -1, 0},      {2, Move::First, -1, 0},   {0, Move::Last, -1, 3},
        {-1, Move::Down, -1, 0},   {-1, Move::Up, -1, 0},     {-1, Move::Down, 14024, 2},
        {-1, Move::Up, 14250, 3},  {-1, Move::Last, 14024, 3}, {7, Move::Down, 14011, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandMapOrder::moved(spots, c.current, c.move, c.radioKHz), c.expected)
            << "from " << c.current << " move " << int(c.move) << " radio " << c.radioKHz;
    // With no spots there is nothing to land on, so the answer is -1 even with a radio frequency.
    EXPECT_EQ(BandMapOrder::moved({}, -1, Move::Down, 14000), -1);
}

TEST(BandMapScale, startsWithTheWholeBandAndZoomsWithinIt)
{
    BandMapScale scale(Band::B20m);
    EXPECT_DOUBLE_EQ(scale.lowKHz(), 14000);
    EXPECT_DOUBLE_EQ(scale.highKHz(), 14350);
    // Halves the span and keeps the middle: 350 kHz about 14175 becomes 175 kHz, from 14087.5 to
    // 14262.5.
    scale.zoomIn();
    EXPECT_DOUBLE_EQ(scale.spanKHz(), 175);
    EXPECT_DOUBLE_EQ(scale.lowKHz(), 14087.5); // about the middle
    // Far more steps than the span can be halved, to show that it stops at MinSpanKHz; the steps
    // back out likewise stop at the band's edges.
    for (int i = 0; i < 20; ++i)
        scale.zoomIn();
    EXPECT_DOUBLE_EQ(scale.spanKHz(), BandMapScale::MinSpanKHz);
    for (int i = 0; i < 20; ++i)
        scale.zoomOut();
    EXPECT_DOUBLE_EQ(scale.lowKHz(), 14000);
    EXPECT_DOUBLE_EQ(scale.highKHz(), 14350);
}

TEST(BandMapScale, viewFollowsTheRadioAndStaysInTheBand)
{
    // 17 m (18068-18168 kHz) zoomed in twice: 25 kHz shown, 2.5 kHz of
    // margin at either end.
    BandMapScale scale(Band::B17m);
    scale.zoomIn();
    scale.zoomIn();
    ASSERT_DOUBLE_EQ(scale.lowKHz(), 18105.5);
    ASSERT_DOUBLE_EQ(scale.highKHz(), 18130.5);
    struct Case
    {
        double radioKHz;
        double low; // of the view after it (25 kHz wide)
    };
    // One scale runs through these rows, so their order matters: each view starts from where the
    // row before left it. 18129 lies past 18128, where the upper margin begins, so the view
    // centres at 18129 - 12.5 = 18116.5. Centring on 18080 would give 18067.5, below the band,
    // hence 18068; for 18167 the highest possible start is 18168 - 25 = 18143.
    const Case tuning[] = {
        {18110, 18105.5}, // in the middle part: the view stays
        {18129, 18116.5}, // into the margin: centred on it
        {18080, 18068},   // out of view: centred, held at the band's edge
        {18070, 18068},   // at the edge already
        {18167, 18143},   // the top edge
        {7030, 18143},    // another band: passed over
        {18100, 18087.5},
    };
    for (const Case& c : tuning) {
        scale.follow(c.radioKHz);
        EXPECT_DOUBLE_EQ(scale.lowKHz(), c.low) << c.radioKHz;
        EXPECT_DOUBLE_EQ(scale.spanKHz(), 25) << c.radioKHz;
    }
}

TEST(BandMapScale, ticksAreRoundAndNoCloserThanAsked)
{
    struct Case
    {
        Band band;
        int zoomIns;
        double height, minSpacing;
        double step;
        const char* first;
        const char* last;
    };
    // The step is the first round one that keeps the spacing. At 3500 px a kHz takes 10 px, so 40
    // px is 4 kHz and the step 5. In the 17 m row a kHz takes 192 px, so 48 px is 0.25 kHz and the
    // step 0.5. On 70 cm, 30 px is 1500 kHz and the step 2000.
    const Case cases[] = {
        {Band::B20m, 0, 700, 40, 20, "14000", "14340"},   // 2 px a kHz: every 20 kHz
        {Band::B20m, 0, 3500, 40, 5, "14000", "14350"},
        {Band::B17m, 5, 600, 48, 0.5, "18116.5", "18119.5"}, // 3.125 kHz shown
        {Band::B70cm, 0, 600, 30, 2000, "420000", "450000"},
    };
    for (const Case& c : cases) {
        BandMapScale scale(c.band);
        for (int i = 0; i < c.zoomIns; ++i)
            scale.zoomIn();
        const std::vector<BandMapScale::Tick> ticks = scale.ticks(c.height, c.minSpacing);
        // Fewer than two ticks would leave the loop below with nothing to compare.
        ASSERT_GE(ticks.size(), 2u) << c.first;
        EXPECT_EQ(ticks.front().label, QString::fromLatin1(c.first));
        EXPECT_EQ(ticks.back().label, QString::fromLatin1(c.last));
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i].kHz - ticks[i - 1].kHz, c.step, 1e-9) << c.first;
            EXPECT_GE(ticks[i].y - ticks[i - 1].y, c.minSpacing - 1e-9) << c.first;
        }
        // Ticks may lie on the very edge of the view, as 14000 and 14350 do, but not outside it.
        EXPECT_GE(ticks.front().kHz, scale.lowKHz());
        EXPECT_LE(ticks.back().kHz, scale.highKHz());
    }
}

TEST(BandMapScale, labelsStayInOrderApartAndNearTheirFrequency)
{
    struct Case
    {
        const char* what;
        std::vector<BandMapSpot> spots;
        double height;
        std::vector<double> labelYs; // 10 px labels; in frequency order
    };
    // 20 m on 350 px: a pixel a kHz, 14000 kHz at the top.
    const Case cases[] = {
        {"far apart: at their frequency", spotsAt({14050, 14100, 14300}), 350, {50, 100, 300}},
        {"three at one place: spread around it", spotsAt({14100, 14100, 14101}), 350,
         {100, 110, 120}},
        {"crowding at the top edge", spotsAt({14000, 14001, 14002}), 350, {5, 15, 25}},
        {"crowding at the bottom edge", spotsAt({14348, 14349, 14350}), 350, {325, 335, 345}},
        {"out of view: not placed", spotsAt({13990, 14200, 14400}), 350, {200}},
        {"more than fit: the first ones nearest the middle", spotsAt({14100, 14100, 14100, 14100}),
         20, {5, 15}},
    };
    for (const Case& c : cases) {
        BandMapScale scale(Band::B20m);
        const std::vector<BandMapScale::Placed> placed = scale.place(c.spots, c.height, 10);
        ASSERT_EQ(placed.size(), c.labelYs.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].labelY, c.labelYs[i], 1e-9) << c.what << " label " << i;
            // labelY is where the text goes, y where the frequency really lies; y must not move
            // when the label is pushed. spot is an index into the spots passed in.
            EXPECT_NEAR(placed[i].y, scale.yOf(c.spots[std::size_t(placed[i].spot)].kHz, c.height),
                        1e-9);
            if (i > 0) {
                // Strictly rising indices mean frequency order and no spot labelled twice.
                EXPECT_GT(placed[i].spot, placed[i - 1].spot) << c.what;
            }
        }
    }
}

namespace {

// n spots spread unevenly over [lowKHz, lowKHz + widthKHz), a tenth of a
// kHz apart at the least: a skimmer's band.
std::vector<BandMapSpot> spread(int n, double lowKHz, double widthKHz)
{
    std::vector<BandMapSpot> spots;
    for (int i = 0; i < n; ++i) {
        BandMapSpot s;
        // The remainder scatters the spots: with a width of 100 they fall at 0, 37.3, 74.6, 11.9
        // and so on. In a narrow width many share a frequency: 200 spots in 1.5 kHz have at most
        // 16 different tenths.
        s.kHz = lowKHz + std::round(std::fmod(i * 37.3, widthKHz) * 10) / 10;
        s.call = QStringLiteral("Q%1X").arg(i);
        spots.push_back(s);
    }
    // Sorted by frequency alone, so the number in a call is not the spot's index, and the order
    // among equal frequencies is not fixed.
    std::sort(spots.begin(), spots.end(),
              [](const BandMapSpot& a, const BandMapSpot& b) { return a.kHz < b.kHz; });
    return spots;
}

// Counts the spots in view whether or not they get a label; the tests compare this with what
// place() returns.
int inView(const BandMapScale& scale, const std::vector<BandMapSpot>& spots)
{
    return int(std::count_if(spots.begin(), spots.end(),
                             [&](const BandMapSpot& s) { return scale.inView(s.kHz); }));
}

} // namespace

TEST(BandMapScale, labelsNeverOverlapHoweverCrowded)
{
    struct Case
    {
        const char* what;
        std::vector<BandMapSpot> spots;
        double height;
        double focusKHz; // the keyboard's spot or the radio; -1 for none
        bool allShown;   // every spot of the view labelled (above the narrowest span)
    };
    const Case cases[] = {
        {"60 within 100 kHz at 500 px", spread(60, 14000, 100), 500, -1, true},
        {"60 within 100 kHz at 500 px, radio at 14050", spread(60, 14000, 100), 500, 14050, true},
        {"60 within 100 kHz, radio at the band's top", spread(60, 14000, 100), 500, 14349, true},
        {"60 within 6 kHz at 500 px", spread(60, 14020, 6), 500, 14023, true},
        {"200 within 1.5 kHz at 300 px: some left out", spread(200, 14020, 1.5), 300, 14020.7,
         false},
        {"150 over the whole band at 400 px", spread(150, 14000, 350), 400, -1, true},
        {"39 within 95 kHz at 700 px: all would fit, far from their frequencies",
         spread(39, 14000, 95), 700, -1, true},
        {"a few, far apart", spotsAt({14001, 14200, 14349}), 100, -1, true},
        {"none", {}, 500, 14100, true},
    };
    const double labelHeight = 16;
    for (const Case& c : cases) {
        BandMapScale scale(Band::B20m);
        // The order is the one the steps below depend on: open() chooses a view, a zoom changes
        // the span, follow() brings the focus back into view, fit() narrows until the labels have
        // room, and place() then sets them out on that view.
        scale.open(c.spots, c.height, labelHeight, c.focusKHz);
        for (int step = 0; step < 3; ++step) { // as opened, then zoomed out and in
            if (step == 1)
                scale.zoomOut();
            if (step == 2)
                scale.zoomIn();
            if (step > 0 && c.focusKHz >= 0) // as the window does after a zoom
                scale.follow(c.focusKHz);
            scale.fit(c.spots, c.height, labelHeight, c.focusKHz);
            const std::vector<BandMapScale::Placed> placed =
                scale.place(c.spots, c.height, labelHeight, c.focusKHz);
            if (c.allShown) {
                EXPECT_EQ(int(placed.size()), inView(scale, c.spots)) << c.what << " " << step;
            }
            if (c.focusKHz >= 0) {
                EXPECT_TRUE(scale.inView(c.focusKHz)) << c.what << " " << step;
            }
            // No labels is right only when no spot is in view, as may happen with the radio at
            // 14349 and the spots below 14100.
            if (inView(scale, c.spots) > 0) {
                EXPECT_FALSE(placed.empty()) << c.what << " " << step;
            }
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const BandMapScale::Placed& p = placed[i];
                const double kHz = c.spots[std::size_t(p.spot)].kHz;
                // The spot lies where the scale says its frequency is.
                EXPECT_TRUE(scale.inView(kHz)) << c.what;
                EXPECT_NEAR(p.y, scale.yOf(kHz, c.height), 1e-9) << c.what;
                EXPECT_GE(p.labelY, labelHeight / 2 - 1e-9) << c.what;
                EXPECT_LE(p.labelY, c.height - labelHeight / 2 + 1e-9) << c.what;
                // Near its frequency: no fan of long leader lines.
                if (scale.spanKHz() > BandMapScale::MinSpanKHz) {
                    // The limit is counted in label heights. By number alone 39 labels would fit
                    // in 700 px, which holds 43, but 95 kHz of the whole band is just 190 px, so
                    // they would fan out far; this limit is what makes the view narrow. At the
                    // narrowest span it cannot narrow further, so the limit is not asked there.
                    EXPECT_LE(std::abs(p.labelY - p.y),
                              BandMapScale::MaxLabelShift * labelHeight + 1e-9)
                        << c.what << " step " << step << " label " << i;
                }
                if (i > 0) {
                    EXPECT_GE(p.labelY - placed[i - 1].labelY, labelHeight - 1e-9)
                        << c.what << " step " << step << " label " << i;
                }
            }
        }
    }
}

TEST(BandMapScale, leftOutLabelsAreTheFarthestFromTheFocus)
{
    // 40 spots in 2 kHz, room for 10: the ten about 14021.5 are labelled.
    const std::vector<BandMapSpot> spots = spread(40, 14020, 2);
    BandMapScale scale(Band::B20m);
    scale.open(spots, 160, 16, 14021.5);
    // The view has narrowed as far as it can and the labels still do not fit, so place() has to
    // leave some out.
    EXPECT_DOUBLE_EQ(scale.spanKHz(), BandMapScale::MinSpanKHz);
    const std::vector<BandMapScale::Placed> placed = scale.place(spots, 160, 16, 14021.5);
    ASSERT_EQ(placed.size(), 10u);
    // Labels come in frequency order, so the first and the last bound the labelled stretch.
    const double lowest = spots[std::size_t(placed.front().spot)].kHz;
    const double highest = spots[std::size_t(placed.back().spot)].kHz;
    EXPECT_LE(lowest, 14021.5);
    EXPECT_GE(highest, 14021.5);
    for (const BandMapSpot& s : spots) {
        // A spot outside that stretch may not be nearer the focus than the nearer end of it. With
        // labels from 14021.2 to 14021.7, the ends are 0.3 and 0.2 away, so a spot left out must
        // be at least 0.2 away. Unlabelled spots exactly at an end's frequency are passed over.
        if (s.kHz < lowest || s.kHz > highest) {
            EXPECT_GE(std::abs(s.kHz - 14021.5),
                      std::min(14021.5 - lowest, highest - 14021.5) - 1e-9)
                << s.kHz;
        }
    }
}

TEST(BandMapScale, opensAboutTheRadioElseWhereTheSpotsAreDensest)
{
    // 50 spots in 14010-14040 and a few in the phone part: 500 px of 16 px
    // labels hold 31.
    std::vector<BandMapSpot> spots = spread(50, 14010, 30);
    // These lie above the crowd and are added upwards, so the list stays sorted without another
    // sort.
    for (double kHz : {14200.0, 14250.0, 14300.0})
        spots.push_back(spotsAt({kHz}).front());
    struct Case
    {
        const char* what;
        std::vector<BandMapSpot> spots;
        double radioKHz;
        double low, high; // of the view opened
    };
    // 350 / 32 is 10.9375 kHz, so a view centred on 14030 runs 5.46875 to either side. About
    // 14250, half the band is enough, since just the three phone spots are in it. A radio on
    // another band counts as no radio, which gives the same view as -1.
    const Case cases[] = {
        {"no spots, no radio: the whole band", {}, -1, 14000, 14350},
        {"a few: the whole band", spotsAt({14020, 14300}), -1, 14000, 14350},
        {"a few, the radio on the band: still the whole band", spotsAt({14020}), 14100, 14000,
         14350},
        // 350 / 32 kHz: the widest span halving from the band's where they fit.
        {"crowded, no radio: where they crowd", spots, -1, 14013.93125, 14024.86875},
        {"crowded, the radio in the crowd", spots, 14030, 14024.53125, 14035.46875},
        {"crowded, the radio in the phone part", spots, 14250, 14162.5, 14337.5},
        {"crowded, the radio on another band", spots, 7030, 14013.93125, 14024.86875},
    };
    for (const Case& c : cases) {
        BandMapScale scale(Band::B20m);
        scale.open(c.spots, 500, 16, c.radioKHz);
        EXPECT_NEAR(scale.lowKHz(), c.low, 1e-6) << c.what;
        EXPECT_NEAR(scale.highKHz(), c.high, 1e-6) << c.what;
        EXPECT_LE(inView(scale, c.spots), 31) << c.what;
        // The span opened with becomes the wanted one, to which fit() can return later.
        EXPECT_DOUBLE_EQ(scale.wantedSpanKHz(), scale.spanKHz()) << c.what;
    }
}

TEST(BandMapScale, theViewNarrowsAsSpotsCrowdInAndWidensAsTheyThin)
{
    BandMapScale scale(Band::B20m);
    scale.open({}, 500, 16, -1);
    ASSERT_DOUBLE_EQ(scale.spanKHz(), 350);
    const std::vector<BandMapSpot> crowd = spread(60, 14000, 100);
    // Narrows the view but not the wanted span, which is why the fit after the crowd has gone gets
    // back to 350.
    scale.fit(crowd, 500, 16, 14060);
    EXPECT_LT(scale.spanKHz(), 350);
    EXPECT_TRUE(scale.inView(14060));
    EXPECT_LE(inView(scale, crowd), 31);
    // The crowd goes: back to the span the operator wanted.
    scale.fit(spotsAt({14060}), 500, 16, 14060);
    EXPECT_DOUBLE_EQ(scale.spanKHz(), 350);
    // Zooming in is the operator's; zooming out goes only as far as labels fit.
    scale.zoomIn();
    // Zooming in about the middle leaves 14087.5 to 14262.5, which does not hold 14060, so the
    // view has to follow the radio before it is fitted.
    scale.follow(14060);
    scale.fit(spotsAt({14060}), 500, 16, 14060);
    EXPECT_DOUBLE_EQ(scale.spanKHz(), 175);
    // From 14000 to 14175 the view would hold the whole crowd of 60, and 500 px have room for 31
    // labels, so the span must go below 175.
    scale.fit(crowd, 500, 16, 14060);
    const double fitting = scale.spanKHz();
    EXPECT_LT(fitting, 175);
    scale.zoomOut();
    scale.follow(14060);
    scale.fit(crowd, 500, 16, 14060);
    // The crowd and the height are the same as before the zoom, so the fit ends at the same span.
    EXPECT_DOUBLE_EQ(scale.spanKHz(), fitting);
}
