// SPDX-License-Identifier: GPL-3.0-or-later
// The cell buffer of the terminal pane: how received bytes land in the cells.
#include "CellBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes byte strings into a CellBuffer and reads back row text, colours, cursor and changed rows.
// The parameterised cases stay in the first two rows and cover control bytes and the wrap at
// column 80. Later tests go past row 200, where the rows move up and the oldest is lost. The text
// colour is state of the buffer that each cell takes when it is written, so the order of
// setTextColor and write matters.
constexpr std::uint32_t Yellow = 0xffffff00u;
constexpr std::uint32_t Red = 0xffff0000u;

// Passes the length explicitly, so NUL bytes inside the string reach the buffer too.
void write(CellBuffer& buffer, const std::string& bytes)
{
    buffer.write(bytes.data(), bytes.size());
}

// A row as text with its trailing blanks cut off.
std::string row(const CellBuffer& buffer, int r)
{
    std::string text = buffer.rowBytes(r);
    // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and the row reads as empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct WriteCase
{
    const char* name;
    std::string bytes;
    std::string row0;
    std::string row1;
    // Cursor position after the write, counted from 0; after a full row it is already on the next
    // one.
    int cursorRow;
    int cursorColumn;
};

class CellBufferWrites : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(CellBufferWrites, putsBytesAndMovesCursor)
{
    const WriteCase& c = GetParam();
    CellBuffer buffer(Yellow);
    write(buffer, c.bytes);
    EXPECT_EQ(row(buffer, 0), c.row0);
    EXPECT_EQ(row(buffer, 1), c.row1);
    EXPECT_EQ(buffer.cursorRow(), c.cursorRow);
    EXPECT_EQ(buffer.cursorColumn(), c.cursorColumn);
}

// Exactly one row wide, so a single further byte, or none at all, shows where the wrap happens.
const std::string Full(80, 'x');

// In "ABC\bx" the backspace moves the cursor from column 3 to 2 and blanks the C, then x takes
// that cell: "ABx", cursor at 3. The NUL case gives its length of 4, since a plain literal would
// end at the NUL, and its literal is split so that the B is not read as a further hex digit of
// \x1b.
INSTANTIATE_TEST_SUITE_P(
    Bytes, CellBufferWrites,
    ::testing::Values(WriteCase{"plainText", "DX de", "DX de", "", 0, 5},
                      WriteCase{"carriageReturnGoesToFirstColumn", "ABC\rx", "xBC", "", 0, 1},
                      WriteCase{"lineFeedKeepsColumn", "AB\nC", "AB", "  C", 1, 3},
                      WriteCase{"carriageReturnLineFeedStartsNewRow", "AB\r\nCD", "AB", "CD", 1, 2},
                      WriteCase{"backspaceBlanksCellLeftOfCursor", "ABC\bx", "ABx", "", 0, 3},
                      WriteCase{"backspaceThenBackspace", "ABC\b\b", "A", "", 0, 1},
                      WriteCase{"backspaceInFirstColumnDoesNothing", "\bA", "A", "", 0, 1},
                      WriteCase{"backspaceAfterCarriageReturnDoesNothing", "AB\r\b", "AB", "", 0,
                                0},
                      WriteCase{"tabIsOneCell", "A\tB", "A\tB", "", 0, 3},
                      WriteCase{"bellIsOneCell", "A\aB", "A\aB", "", 0, 3},
                      WriteCase{"nulAndEscAreOneCellEach",
                                std::string("A\0\x1b"
                                            "B",
                                            4),
                                std::string("A\0\x1b"
                                            "B",
                                            4),
                                "", 0, 4},
                      WriteCase{"highBytesAreOneCellEach", "\xb0\xff", "\xb0\xff", "", 0, 2},
                      WriteCase{"eightiethColumnWrapsToNextRow", Full + "y", Full, "y", 1, 1},
                      WriteCase{"fullRowLeavesCursorOnNextRow", Full, Full, "", 1, 0},
                      WriteCase{"backspaceDoesNotGoBackAcrossWrap", Full + "\b", Full, "", 1, 0}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(CellBuffer, startsBlankWithCursorTopLeft)
{
    CellBuffer buffer(Yellow);
    EXPECT_EQ(buffer.rowBytes(0), std::string(80, ' '));
    EXPECT_EQ(buffer.rowBytes(199), std::string(80, ' '));
    EXPECT_EQ(buffer.cursorRow(), 0);
    EXPECT_EQ(buffer.cursorColumn(), 0);
    // The cursor's row counts as written, so even an empty buffer reports 1.
    EXPECT_EQ(buffer.rowsWritten(), 1);
}

TEST(CellBuffer, cellsKeepTheColourTheyWereWrittenIn)
{
    CellBuffer buffer(Yellow);
    write(buffer, "A");
    buffer.setTextColor(Red);
    write(buffer, "B");
    EXPECT_EQ(buffer.colorAt(0, 0), Yellow);
    EXPECT_EQ(buffer.colorAt(0, 1), Red);
}

TEST(CellBuffer, rowsWrittenFollowsLowestCursorRow)
{
    CellBuffer buffer(Yellow);
    write(buffer, "one\r\ntwo\r\nthree");
    EXPECT_EQ(buffer.rowsWritten(), 3);
    // No text is needed: moving the cursor to a new row is enough to raise the count.
    write(buffer, "\r\n");
    EXPECT_EQ(buffer.rowsWritten(), 4);
}

TEST(CellBuffer, pastRow200AllRowsMoveUpAndOldestIsLost)
{
    CellBuffer buffer(Yellow);
    for (int i = 0; i < 205; ++i)
        write(buffer, "line " + std::to_string(i) + "\r\n");
    // 205 line ends: rows 0 to 5 went off the top; the cursor waits on the last row.
    EXPECT_EQ(row(buffer, 0), "line 6");
    EXPECT_EQ(row(buffer, 198), "line 204");
    EXPECT_EQ(row(buffer, 199), "");
    EXPECT_EQ(buffer.cursorRow(), 199);
    EXPECT_EQ(buffer.rowsWritten(), 200);
}

TEST(CellBuffer, newLastRowIsBlankAfterMoveUp)
{
    CellBuffer buffer(Yellow);
    // Fill every row, so the move up brings the old top row's storage back.
    for (int i = 0; i < 200; ++i)
        write(buffer, std::string(80, char('a' + i % 26)));
    // The 200th full row wraps past the end and causes a single move up, so row 0 now shows the
    // second row written, the one of 'b'.
    EXPECT_EQ(buffer.cursorRow(), 199);
    EXPECT_EQ(row(buffer, 199), "");
    EXPECT_EQ(row(buffer, 0), std::string(80, 'b'));
    write(buffer, "z");
    EXPECT_EQ(row(buffer, 199), "z");
}

TEST(CellBuffer, lineFeedInLastRowMovesRowsUpAndKeepsColumn)
{
    CellBuffer buffer(Yellow);
    // Goes straight to the last row, so the line feed below is the one that moves the rows up.
    buffer.setCursor(199, 0);
    write(buffer, "last");
    write(buffer, "\n");
    EXPECT_EQ(row(buffer, 198), "last");
    EXPECT_EQ(buffer.cursorRow(), 199);
    // A line feed alone does not return to column 0, so the column stays after the four letters of
    // "last".
    EXPECT_EQ(buffer.cursorColumn(), 4);
}

TEST(CellBuffer, clearAllBlanksHistoryAndResetsCursorAndColour)
{
    CellBuffer buffer(Yellow);
    // 250 line ends exceed the 200 rows, so the clear has to cope with rows that have already
    // moved up.
    for (int i = 0; i < 250; ++i)
        write(buffer, "text\r\n");
    buffer.clearAll(Red);
    // ASSERT stops at the first bad row instead of reporting up to 200 failures.
    for (int r = 0; r < CellBuffer::Rows; ++r)
        ASSERT_EQ(buffer.rowBytes(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(buffer.cursorRow(), 0);
    EXPECT_EQ(buffer.cursorColumn(), 0);
    EXPECT_EQ(buffer.rowsWritten(), 1);
    // Nothing has been written since the clear, so blank cells take the given colour as well.
    EXPECT_EQ(buffer.colorAt(150, 40), Red);
    write(buffer, "A");
    EXPECT_EQ(row(buffer, 0), "A");
    // The colour given to clearAll is also the one later text is written in.
    EXPECT_EQ(buffer.colorAt(0, 0), Red);
}

TEST(CellBuffer, reportsChangedRowsOnce)
{
    CellBuffer buffer(Yellow);
    // Discards whatever is pending from construction, so the next call reports this write alone.
    buffer.takeChanges();
    write(buffer, "A\r\n\r\nB");
    CellBuffer::Changes changes = buffer.takeChanges();
    EXPECT_EQ(changes.first, 0);
    // Changes are one span from first to last: the text lands in rows 0 and 2, and the blank row 1
    // lies within the span.
    EXPECT_EQ(changes.last, 2);
    EXPECT_FALSE(buffer.takeChanges().any());
}

} // namespace
