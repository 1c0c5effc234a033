// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

// Checks three functions that place a window on the known screens, each against a table of wanted
// and expected rectangles. onScreens limits the size to the bounds of all screens together and
// brings back a window that is wholly off; wholeOnScreen moves one that is partly off wholly onto
// a screen; frameWholeOnScreen does this for a client area with its frame counted in. The screens
// are passed in as plain rectangles, so the results do not depend on the real desktop. The
// rectangle printer stands in the global namespace because gtest looks it up through QRect.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

const QRect laptop(0, 0, 1366, 740);
// A second screen to the right of the first, taller, its top lower.
const QRect sideScreen(1366, 100, 1920, 1050);

struct PlacementCase
{
    const char* name;
    QList<QRect> screens;
    QRect wanted;
    QRect placed;
};

std::ostream& operator<<(std::ostream& os, const PlacementCase& c)
{
    return os << c.name;
}

// A window partly on a screen keeps its position; one wholly off moves just far enough to lie
// inside the edge: 1366 - 750 = 616 across, 740 - 547 = 193 down. Both screens together span 3286
// x 1150, so 5000 becomes 3286 - 750 = 2536. Lying inside those bounds is not enough: 100, 1000 is
// below the laptop's 740 and left of the side screen, so it goes up to 740 - 100 = 640.
const PlacementCase placementCases[] = {
    {"fitsAndStays", {laptop}, {50, 50, 750, 547}, {50, 50, 750, 547}},
    {"partlyOffTheTopLeftStays", {laptop}, {-20, -5, 640, 480}, {-20, -5, 640, 480}},
    {"partlyOffTheRightStays", {laptop}, {1300, 700, 640, 480}, {1300, 700, 640, 480}},
    {"largestSizesAreCutToTheScreen", {laptop}, {50, 50, 32767, 32767}, {50, 50, 1366, 740}},
    {"cutSizeKeepsAPositionThatIsOn", {laptop}, {-100, 600, 32767, 480}, {-100, 600, 1366, 480}},
    {"whollyOffToTheRightComesBackToTheEdge", {laptop}, {32767, 50, 750, 547}, {616, 50, 750, 547}},
    {"whollyOffAboveComesDownToTheTop", {laptop}, {50, -32768, 750, 547}, {50, 0, 750, 547}},
    {"whollyOffBothWaysGoesIntoTheCorner", {laptop}, {-32768, 32767, 750, 547}, {0, 193, 750, 547}},
    {"largestOfEverythingFillsTheScreen",
     {laptop},
     {32767, 32767, 32767, 32767},
     {0, 0, 1366, 740}},
    {"spansTwoScreensSideBySide",
     {laptop, sideScreen},
     {1000, 200, 1500, 500},
     {1000, 200, 1500, 500}},
    {"widthUpToBothScreens", {laptop, sideScreen}, {0, 0, 32767, 32767}, {0, 0, 3286, 1150}},
    {"offTheSecondScreenGoesToIt",
     {laptop, sideScreen},
     {5000, 500, 750, 547},
     {2536, 500, 750, 547}},
    {"inTheGapBelowTheSmallerScreenGoesToTheNearest",
     {laptop, sideScreen},
     {100, 1000, 400, 100},
     {100, 640, 400, 100}},
    {"emptySizeIsKeptAndStillJudged", {laptop}, {40000 - 65536, 10, 0, 0}, {0, 10, 0, 0}},
    {"noScreensKnownKeepsItAll", {}, {32767, 32767, 32767, 32767}, {32767, 32767, 32767, 32767}},
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(WindowPlacementTest, keepsTheWindowWithinTheScreens)
{
    EXPECT_EQ(WindowPlacement::onScreens(GetParam().wanted, GetParam().screens), GetParam().placed);
}

// The row's name becomes the end of the test's name, so names must be unique within a table and
// free of blanks.
INSTANTIATE_TEST_SUITE_P(Table, WindowPlacementTest, ::testing::ValuesIn(placementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On a scaled desktop: 1400 x 1100 device pixels at a scale of 2 are a
// screen of 700 x 550, and the default 750 x 547 at 50, 50 is cut to 700
// wide by onScreens but would still reach 47 below the bottom.
const QRect scaledScreen(0, 0, 700, 550);

// Here being partly off is enough to be moved: 1300, 700 becomes 1366 - 640 = 726 and 740 - 480 =
// 260. The window at 1200, 1000 overlaps only the side screen, so it goes to that screen's left
// edge at 1366 and up to 1150 - 547 = 603. A width of 2000 fits neither screen, so the left stays
// and only the height is brought in: 1150 - 500 = 650.
const PlacementCase wholeCases[] = {
    {"defaultPlacementComesWhollyOn", {scaledScreen}, {50, 50, 700, 547}, {0, 3, 700, 547}},
    {"fitsAndStays", {laptop}, {50, 50, 750, 547}, {50, 50, 750, 547}},
    {"partlyOffTheRightComesIn", {laptop}, {1300, 700, 640, 480}, {726, 260, 640, 480}},
    {"partlyOffTheTopLeftComesIn", {laptop}, {-20, -5, 640, 480}, {0, 0, 640, 480}},
    {"goesOnTheScreenItOverlapsMost",
     {laptop, sideScreen},
     {1200, 1000, 750, 547},
     {1366, 603, 750, 547}},
    {"widerThanEitherScreenKeepsItsLeft",
     {laptop, sideScreen},
     {1000, 1000, 2000, 500},
     {1000, 650, 2000, 500}},
    {"whollyOffIsLeftToOnScreens", {laptop}, {5000, 50, 750, 547}, {5000, 50, 750, 547}},
};

class WholeOnScreenTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(WholeOnScreenTest, movesTheWindowWhollyOntoItsScreen)
{
    EXPECT_EQ(WindowPlacement::wholeOnScreen(GetParam().wanted, GetParam().screens),
              GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Table, WholeOnScreenTest, ::testing::ValuesIn(wholeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3840 x 2160 screen at a scale of 2 is 1920 x 1080; a window manager's
// frame of 4 pixels with a title bar of 28 lies round the client area.
const QRect screen4k(0, 0, 1920, 1080);
// The order is left, top, right, bottom, so the frame adds 8 to the width and 32 to the height.
const QMargins frame(4, 28, 4, 4);

// `client` and `placed` are both client areas without the frame, which counts only in judging what
// fits.
struct FrameCase
{
    const char* name;
    QList<QRect> screens;
    QRect client;
    QMargins frame;
    QRect placed;
};

std::ostream& operator<<(std::ostream& os, const FrameCase& c)
{
    return os << c.name;
}

// In the first row the framed window spans 22 to 1094, 14 past the bottom at 1080, so the client
// moves from 50 up to 36. In the second the size shrinks to 1920 - 8 = 1912 and 1080 - 32 = 1048.
// In the last the framed bottom is 1204, 54 past 1150, so 500 becomes 446.
const FrameCase frameCases[] = {
    {"titleBarPushesTheBottomOffAndComesBack",
     {screen4k},
     {50, 50, 750, 1040},
     frame,
     {50, 36, 750, 1040}},
    {"wholeScreenWithItsFrameIsCutByTheFrame",
     {screen4k},
     {0, 0, 1920, 1080},
     frame,
     {4, 28, 1912, 1048}},
    {"fitsWithItsFrameAndStays", {screen4k}, {100, 100, 750, 547}, frame, {100, 100, 750, 547}},
    {"frameOffTheLeftComesIn", {screen4k}, {0, 100, 750, 547}, frame, {4, 100, 750, 547}},
    {"noFrameChangesNothing", {scaledScreen}, {0, 3, 700, 547}, {}, {0, 3, 700, 547}},
    {"spanningSideBySideScreensKeepsItsWidth",
     {laptop, sideScreen},
     {1000, 500, 2000, 700},
     frame,
     {1000, 446, 2000, 700}},
};

class FrameWholeOnScreenTest : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameWholeOnScreenTest, putsTheFrameWhollyOnItsScreen)
{
    const FrameCase& c = GetParam();
    const QRect placed = WindowPlacement::frameWholeOnScreen(c.client, c.frame, c.screens);
    EXPECT_EQ(placed, c.placed);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameWholeOnScreenTest, ::testing::ValuesIn(frameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
