// SPDX-License-Identifier: GPL-3.0-or-later
// The band map without a window: which rows it shows and in what order,
// what a screen reader says of a spot, how the keyboard moves, where the
// view lies as the radio tunes and where labels go on the scale.
#include "BandMapScale.h"
#include "BandMapSpot.h"
#include "QtPrinters.h"
#include "SpotRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
    const std::vector<BandMapSpot> spots = bandSpots(model, Band::B20m);
    EXPECT_EQ(callsOf(spots), (QStringList{"Q1AAA", "Q0SAME", "Q2BBB", "Q9TOP"}));
    // Each keeps the row it came from.
    EXPECT_EQ(spots[0].row, 2);
    EXPECT_EQ(spots[1].row, 4);
    EXPECT_EQ(callsOf(bandSpots(model, Band::B40m)), QStringList{"Q7FORTY"});
    EXPECT_TRUE(bandSpots(model, Band::B10m).empty());
}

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
        const std::vector<BandMapSpot> spots = bandSpots(model, BandPlan::bandOf(c.row.kHz));
        ASSERT_EQ(spots.size(), 1u) << c.said;
        EXPECT_EQ(BandMapText::spoken(spots[0]), QString::fromLatin1(c.said));
    }
}

TEST(BandMapText, onlyWhatIsNewIsMarkedAndOlderSpotsFade)
{
    EXPECT_EQ(BandMapText::neededMark(Needed::NewCountry), QStringLiteral("new country"));
    EXPECT_EQ(BandMapText::neededMark(Needed::NewMode), QStringLiteral("new mode"));
    EXPECT_EQ(BandMapText::neededMark(Needed::Worked), QString());
    EXPECT_EQ(BandMapText::neededMark(Needed::Nothing), QString());

    EXPECT_DOUBLE_EQ(BandMapText::ageOpacity(0), 1.0);
    EXPECT_GT(BandMapText::ageOpacity(5), BandMapText::ageOpacity(20));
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
        int current;
        Move move;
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
    EXPECT_EQ(BandMapOrder::moved({}, -1, Move::Down, 14000), -1);
}

TEST(BandMapScale, startsWithTheWholeBandAndZoomsWithinIt)
{
    BandMapScale scale(Band::B20m);
    EXPECT_DOUBLE_EQ(scale.lowKHz(), 14000);
    EXPECT_DOUBLE_EQ(scale.highKHz(), 14350);
    scale.zoomIn();
    EXPECT_DOUBLE_EQ(scale.spanKHz(), 175);
    EXPECT_DOUBLE_EQ(scale.lowKHz(), 14087.5); // about the middle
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
        ASSERT_GE(ticks.size(), 2u) << c.first;
        EXPECT_EQ(ticks.front().label, QString::fromLatin1(c.first));
        EXPECT_EQ(ticks.back().label, QString::fromLatin1(c.last));
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i].kHz - ticks[i - 1].kHz, c.step, 1e-9) << c.first;
            EXPECT_GE(ticks[i].y - ticks[i - 1].y, c.minSpacing - 1e-9) << c.first;
        }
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
        {"more than fit: the height shared", spotsAt({14100, 14100, 14100, 14100}), 20,
         {2.5, 7.5, 12.5, 17.5}},
    };
    for (const Case& c : cases) {
        BandMapScale scale(Band::B20m);
        const std::vector<BandMapScale::Placed> placed = scale.place(c.spots, c.height, 10);
        ASSERT_EQ(placed.size(), c.labelYs.size()) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].labelY, c.labelYs[i], 1e-9) << c.what << " label " << i;
            EXPECT_NEAR(placed[i].y, scale.yOf(c.spots[std::size_t(placed[i].spot)].kHz, c.height),
                        1e-9);
            if (i > 0) {
                EXPECT_GT(placed[i].spot, placed[i - 1].spot) << c.what;
            }
        }
    }
}
