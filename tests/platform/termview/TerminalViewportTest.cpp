// SPDX-License-Identifier: GPL-3.0-or-later
// Which part of the pane's buffer is shown, without a display: following the
// cursor, the keys of scrollback mode, the place kept across scrollback mode,
// and sizes in whole cells. Cells of 7 by 14 pixels throughout.
#include "CellBuffer.h"
#include "TerminalViewport.h"
#include "VirtualKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Viewport : public ::testing::Test
{
protected:
    void SetUp() override { view.setCellSize(QSize(7, 14)); }

    // rows and columns of cells in the text area
    void showCells(int rows, int columns) { area = QSize(columns * 7, rows * 14); }
    // Receives lines: the cursor ends at the start of the row after them.
    void receiveLines(int lines)
    {
        for (int i = 0; i < lines; ++i) {
            const std::string line = "line " + std::to_string(i) + "\r\n";
            buffer.write(line.data(), line.size());
        }
        view.followCursor();
    }

    CellBuffer buffer;
    QSize area{80 * 7, 8 * 14};
    TerminalViewport view{buffer, [this] { return area; }};
};

TEST_F(Viewport, followsTheCursorDownAndBackUp)
{
    struct Case
    {
        int lines;     // received from the top
        int shownRows; // of the text area
        int top;       // first row shown then
    } cases[] = {{0, 8, 0}, {7, 8, 0}, {8, 8, 1}, {30, 8, 23}, {30, 1, 30}, {30, 25, 6}};
    for (const Case& c : cases) {
        buffer.clearAll(0xffffff00u);
        view.clear();
        showCells(c.shownRows, 80);
        receiveLines(c.lines);
        EXPECT_EQ(view.topRow(), c.top) << c.lines << " lines, " << c.shownRows << " rows";
        EXPECT_EQ(view.shownRows(), c.shownRows);
    }
    // The cursor moved above the view (set by the program): the view follows.
    buffer.setCursor(3, 0);
    view.followCursor();
    EXPECT_EQ(view.topRow(), 3);
}

// A text area that grows (the growing layout, a larger window) shows the
// rows above the cursor in its new rows, down to the cursor's row at its
// bottom, once as many rows have been written; none of it stays black.
TEST_F(Viewport, aGrownAreaFillsWithTheRowsAboveTheCursor)
{
    struct Case
    {
        int lines;    // received with 8 rows shown
        int grownTo;  // rows shown then
        int top;      // first row shown after the fit
    } cases[] = {{250, 40, 160}, {250, 200, 0}, {100, 40, 61}, {30, 40, 0}, {5, 40, 0}};
    for (const Case& c : cases) {
        buffer.clearAll(0xffffff00u);
        view.clear();
        showCells(8, 80);
        receiveLines(c.lines);
        showCells(c.grownTo, 80);
        view.fit();
        EXPECT_EQ(view.topRow(), c.top) << c.lines << " lines, grown to " << c.grownTo;
        EXPECT_LE(buffer.cursorRow(), view.topRow() + view.shownRows() - 1);
        // And shrinking back keeps the cursor's row in view at the bottom.
        showCells(8, 80);
        view.fit();
        EXPECT_EQ(view.topRow(), std::max(0, buffer.cursorRow() - 7)) << c.lines << " lines";
    }
}

TEST_F(Viewport, partCellsAndTinyAreasCountAsWholeCells)
{
    struct Case
    {
        QSize area;
        int rows;
        int columns;
    } cases[] = {{{80 * 7 + 6, 8 * 14 + 13}, 8, 80},
                 {{3, 3}, 1, 1},
                 {{200 * 7, 30 * 14}, 30, 80},
                 {{40 * 7, 2 * 14}, 2, 40}};
    for (const Case& c : cases) {
        area = c.area;
        EXPECT_EQ(view.shownRows(), c.rows) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(view.shownColumns(), c.columns) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(view.maxLeftColumn(), 80 - c.columns);
    }
}

TEST_F(Viewport, scrollbackKeysMoveTheViewWithinTheRowsWritten)
{
    receiveLines(60); // rows 0 to 60 written, the view shows 53 to 60
    showCells(8, 40);
    view.beginScrollback();
    ASSERT_EQ(view.topRow(), 53);
    struct Step
    {
        std::uint16_t key;
        bool moved;
        int top;
        int left;
    } steps[] = {
        {VirtualKey::Down, false, 53, 0},  {VirtualKey::Next, false, 53, 0},
        {VirtualKey::Prior, true, 45, 0},  {VirtualKey::Up, true, 44, 0},
        {VirtualKey::Next, true, 52, 0},   {VirtualKey::Right, true, 52, 1},
        {VirtualKey::Right, true, 52, 2},  {VirtualKey::Home, true, 52, 0},
        {VirtualKey::Left, false, 52, 0},  {VirtualKey::Escape, false, 52, 0},
        {'A', false, 52, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(view.scrollbackKey(s.key), s.moved) << "key " << s.key;
        EXPECT_EQ(view.topRow(), s.top) << "key " << s.key;
        EXPECT_EQ(view.leftColumn(), s.left) << "key " << s.key;
    }
    for (int i = 0; i < 10; ++i)
        view.scrollbackKey(VirtualKey::Prior);
    EXPECT_EQ(view.topRow(), 0);
    for (int i = 0; i < 50; ++i)
        view.scrollbackKey(VirtualKey::Right);
    EXPECT_EQ(view.leftColumn(), 40); // the last 40 columns shown
}

TEST_F(Viewport, scrollbackEndsWhereItBeganAsFarAsTheCursorStaysInView)
{
    struct Case
    {
        const char* what;
        int rowsAtEnd; // of the text area when scrollback ends
        int top;       // first row shown afterwards
    } cases[] = {{"same size", 8, 23}, {"taller", 25, 23}, {"shorter", 2, 29}};
    for (const Case& c : cases) {
        buffer.clearAll(0xffffff00u);
        view.clear();
        showCells(8, 80);
        receiveLines(30);
        buffer.write("abc", 3);
        ASSERT_EQ(view.topRow(), 23);
        view.beginScrollback();
        view.scrollbackKey(VirtualKey::Prior);
        view.scrollbackKey(VirtualKey::Prior);
        buffer.setCursor(0, 0); // what the cursor did meanwhile does not count
        showCells(c.rowsAtEnd, 80);
        view.endScrollback();
        EXPECT_FALSE(view.scrollback());
        EXPECT_EQ(view.topRow(), c.top) << c.what;
        EXPECT_EQ(buffer.cursorRow(), 30) << c.what;
        EXPECT_EQ(buffer.cursorColumn(), 3) << c.what;
    }
}

TEST_F(Viewport, emptyingTheBufferInScrollbackEndsItAtTheTopLeft)
{
    receiveLines(30);
    view.beginScrollback();
    buffer.clearAll(0xffffff00u);
    view.clear();
    view.endScrollback();
    EXPECT_EQ(view.topRow(), 0);
    EXPECT_EQ(view.leftColumn(), 0);
    EXPECT_EQ(buffer.cursorRow(), 0);
    EXPECT_EQ(buffer.cursorColumn(), 0);
}

TEST_F(Viewport, fittingKeepsTheReadingPlaceInScrollbackAndTheCursorOtherwise)
{
    receiveLines(30);
    showCells(8, 40);
    view.beginScrollback();
    view.scrollbackKey(VirtualKey::Prior);
    for (int i = 0; i < 40; ++i)
        view.scrollbackKey(VirtualKey::Right);
    ASSERT_EQ(view.topRow(), 15);
    ASSERT_EQ(view.leftColumn(), 40);
    showCells(3, 80); // the pane was made smaller and wider
    view.fit();
    EXPECT_EQ(view.topRow(), 15);
    EXPECT_EQ(view.leftColumn(), 0);
    view.endScrollback();
    EXPECT_EQ(view.topRow(), 28); // the cursor's row 30 is the last shown
}

TEST_F(Viewport, sizesAreCutToWholeCellsOfAtMostAPage)
{
    struct Case
    {
        QSize size;
        QSize cut;
    } cases[] = {{{500, 130}, {497, 126}},
                 {{2000, 2000}, {80 * 7, 25 * 14}},
                 {{3, 3}, {7, 14}},
                 {{7 * 10, 14 * 3}, {7 * 10, 14 * 3}}};
    for (const Case& c : cases)
        EXPECT_EQ(view.wholeCells(c.size), c.cut) << c.size.width() << "x" << c.size.height();
}

TEST_F(Viewport, cellsLieWhereTheViewPutsThem)
{
    receiveLines(30); // top row 23
    EXPECT_EQ(view.cellRect(23, 0), QRect(0, 0, 7, 14));
    EXPECT_EQ(view.cellRect(30, 3), QRect(21, 7 * 14, 7, 14));
    EXPECT_EQ(view.cellRect(22, 0).top(), -14); // above the view
    EXPECT_EQ(view.rowsRect(24, 25, 560), QRect(0, 14, 560, 28));
}

} // namespace
