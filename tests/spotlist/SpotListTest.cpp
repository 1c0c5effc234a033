// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoxRecorder.h"
#include "ErrorBox.h"
#include "Kxmemo16.h"

#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// What the operator sees in the window: the lines of its document.
QStringList shownLines(const TkxMemo& memo)
{
    QStringList lines;
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QStringList listedLines(const TkxMemo& memo)
{
    QStringList lines;
    for (qsizetype i = 0; i < memo.LineCount(); ++i)
        lines << memo.Line(i);
    return lines;
}

// A window as the main window sets up its DX window: initial line loaded
// while the capacity is still 10, then 255.
struct DXWindow : ::testing::Test
{
    DXWindow()
    {
        memo.SetLines({QStringLiteral("DX Window")});
        memo.SetMaxRows(255);
    }
    void add(const QString& text) { memo.SetDXLine(ShortString::fromLatin1(text)); }
    TkxMemo memo;
};

TEST(TkxMemoConstruction, startsReadOnlyUnwrappedWithCapacityTen)
{
    TkxMemo memo;
    EXPECT_FALSE(memo.WordWrap());
    EXPECT_TRUE(memo.ReadOnly());
    EXPECT_EQ(memo.MaxRows(), 10);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(DXWindow, initialLineCountsAndIsFirstToGoWhenFull)
{
    for (int i = 1; i <= 254; ++i)
        add(QStringLiteral("DX de Q1ABC: %1.0 Q2XYZ").arg(14000 + i));
    ASSERT_EQ(memo.LineCount(), 255);
    EXPECT_EQ(memo.Line(0), "DX Window");

    add(QStringLiteral("DX de Q1ABC: 7001.0 Q3XYZ"));
    EXPECT_EQ(memo.LineCount(), 255);
    EXPECT_EQ(memo.Line(0), "DX de Q1ABC: 14001.0 Q2XYZ");
    EXPECT_EQ(memo.Line(254), "DX de Q1ABC: 7001.0 Q3XYZ");
    EXPECT_EQ(shownLines(memo), listedLines(memo));
}

TEST_F(DXWindow, duplicatesFoldOnlyAsciiLetters)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool bothShown;
    } cases[] = {
        {"DX de Q1ABC: 14025.0", "dx DE q1abc: 14025.0", false},
        {"caf\xe9 net", "CAF\xc9 NET", true}, // accented letters are not folded
        {"Q2XYZ up 2", "Q2XYZ up 2 ", true},  // a trailing blank makes it another line
        {"same", "same", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        TkxMemo window;
        window.SetMaxRows(255);
        window.SetDXLine(QByteArray(c.first));
        window.SetDXLine(QByteArray(c.second));
        EXPECT_EQ(window.LineCount(), c.bothShown ? 2 : 1) << c.first << " / " << c.second;
    }
}

TEST_F(DXWindow, initialLineInSmallLettersIsADuplicate)
{
    add(QStringLiteral("dx window"));
    EXPECT_EQ(listedLines(memo), QStringList{"DX Window"});
}

TEST_F(DXWindow, duplicateOnFullWindowRemovesNothingAndRemovedLineComesBack)
{
    for (int i = 1; i <= 254; ++i)
        add(QStringLiteral("line %1").arg(i));
    add(QStringLiteral("line 200"));
    EXPECT_EQ(memo.Line(0), "DX Window");
    add(QStringLiteral("line 255"));  // removes "DX Window"
    add(QStringLiteral("DX WINDOW")); // no equal line is shown any more
    EXPECT_EQ(memo.Line(0), "line 2");
    EXPECT_EQ(memo.Line(254), "DX WINDOW");
    EXPECT_EQ(shownLines(memo), listedLines(memo));
}

TEST(TkxMemoCapacity, acceptsZeroTo256AndIgnoresTheRest)
{
    TkxMemo memo;
    for (const auto& [value, expected] : std::initializer_list<std::pair<int, int>>{
             {256, 256}, {257, 256}, {-1, 256}, {0, 0}, {32767, 0}, {1, 1}}) {
        memo.SetMaxRows(std::int16_t(value));
        EXPECT_EQ(memo.MaxRows(), expected) << value;
    }
}

TEST(TkxMemoCapacity, zeroBehavesLikeOne)
{
    TkxMemo memo;
    memo.SetMaxRows(0);
    memo.SetDXLine(QByteArray("first"));
    memo.SetDXLine(QByteArray("second"));
    EXPECT_EQ(listedLines(memo), QStringList{"second"});
    EXPECT_EQ(shownLines(memo), QStringList{"second"});
}

TEST(TkxMemoCapacity, loweringItRemovesNothingAndKeepsTheCount)
{
    TkxMemo memo;
    for (int i = 0; i < 8; ++i)
        memo.SetDXLine(QString::number(i).toLatin1());
    memo.SetMaxRows(3);
    EXPECT_EQ(memo.LineCount(), 8);
    memo.SetDXLine(QByteArray("new"));
    EXPECT_EQ(memo.LineCount(), 8);
    EXPECT_EQ(memo.Line(0), "1");
    EXPECT_EQ(memo.Line(7), "new");
}

// A line feed can stay inside a line from the node (only a carriage return
// ends one): the window still shows one row for it, and when it goes, the
// rows the window shows are still the lines it holds.
TEST(TkxMemoLines, aLineBreakInsideALineShowsAsOneRow)
{
    TkxMemo memo;
    memo.SetMaxRows(3);
    for (const char* line : {"a", "DX de A\nDX de B", "c\rd"})
        memo.SetDXLine(QByteArray(line));
    EXPECT_EQ(shownLines(memo), (QStringList{"a", "DX de A DX de B", "c d"}));
    EXPECT_EQ(memo.Line(1), "DX de A\nDX de B");
    for (const char* line : {"e", "f", "g"})
        memo.SetDXLine(QByteArray(line));
    EXPECT_EQ(shownLines(memo), (QStringList{"e", "f", "g"}));
    EXPECT_EQ(listedLines(memo), (QStringList{"e", "f", "g"}));
}

TEST(TkxMemoLines, emptyTextIsAddedOnceAndDXLineReadsEmpty)
{
    TkxMemo memo;
    memo.SetDXLine(QByteArray("a"));
    memo.SetDXLine(QByteArray(""));
    memo.SetDXLine(QByteArray(""));
    EXPECT_EQ(listedLines(memo), (QStringList{"a", ""}));
    EXPECT_EQ(shownLines(memo), (QStringList{"a", ""}));
    EXPECT_TRUE(memo.DXLine().isEmpty());
}

TEST(TkxMemoLines, latin1BytesShowAsTheirCharacters)
{
    TkxMemo memo;
    memo.SetDXLine(QByteArray("73 de Q1\xd8Z"));
    EXPECT_EQ(shownLines(memo), QStringList{QString::fromUtf8("73 de Q1ØZ")});
}

TEST(TkxMemoLines, fullTextStoreReportsAndKeepsTopLineRemoved)
{
    BoxRecorder boxes;
    TkxMemo memo;
    memo.SetMaxRows(2);
    memo.SetTextStoreLimit(10);
    memo.SetDXLine(QByteArray("aaaa"));
    memo.SetDXLine(QByteArray("bbbb"));
    ErrorBox::guarded([&] { memo.SetDXLine(QByteArray("cccccccccc")); });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Tarvik 16");
    EXPECT_EQ(boxes.boxes[0].text, "Unable to insert a line.");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(listedLines(memo), QStringList{"bbbb"});
    EXPECT_EQ(shownLines(memo), QStringList{"bbbb"});
}

} // namespace

TEST(TkxMemoDeferred, documentCatchesUpWithTheListInOneGo)
{
    TkxMemo memo;
    memo.SetLines({QStringLiteral("DX Window")});
    memo.SetMaxRows(5);
    memo.SetDeferredMirror(true);
    for (int i = 0; i < 12; ++i)
        memo.SetDXLine(ShortString::fromLatin1(QStringLiteral("spot %1").arg(i)));
    memo.SetDXLine(ShortString::fromLatin1(QStringLiteral("SPOT 11")));
    // The lines are there at once; the document follows.
    EXPECT_EQ(listedLines(memo), (QStringList{"spot 7", "spot 8", "spot 9", "spot 10", "spot 11"}));
    EXPECT_EQ(shownLines(memo), QStringList{"DX Window"});
    memo.SetDeferredMirror(false);
    EXPECT_EQ(shownLines(memo), listedLines(memo));
    memo.SetDXLine(ShortString::fromLatin1(QStringLiteral("spot 12")));
    EXPECT_EQ(shownLines(memo), listedLines(memo));
}

TEST(TkxMemoDeferred, keepsSomeOldLinesAndCatchesUpOnTheEventLoop)
{
    TkxMemo memo;
    memo.SetMaxRows(4);
    memo.SetDXLine(ShortString("a"));
    memo.SetDXLine(ShortString("b"));
    memo.SetDXLine(ShortString("c"));
    memo.SetDeferredMirror(true);
    memo.SetDXLine(ShortString("d"));
    memo.SetDXLine(ShortString("e"));
    EXPECT_EQ(shownLines(memo), (QStringList{"a", "b", "c"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLines(memo) == listedLines(memo); }));
    EXPECT_EQ(shownLines(memo), (QStringList{"b", "c", "d", "e"}));
}

// More new lines at a time than the window has rows: it is shown once a
// second, not four times.
TEST(TkxMemoDeferred, aFloodOfLinesIsShownOnceASecond)
{
    TkxMemo memo;
    memo.resize(569, 89);
    memo.SetMaxRows(255);
    memo.SetDeferredMirror(true);
    for (int i = 0; i < 40; ++i)
        memo.SetDXLine(ShortString::fromLatin1(QStringLiteral("spot %1").arg(i)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLines(memo) == listedLines(memo); }));

    EXPECT_EQ(memo.MirrorDelayMs(), 0);

    // The next line waits for the second; the clock is the timer's, so the
    // check does not depend on how fast this machine is.
    memo.SetDXLine(ShortString("spot 40"));
    EXPECT_EQ(memo.MirrorDelayMs(), 1000);
    EXPECT_EQ(shownLines(memo).size(), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLines(memo) == listedLines(memo); }));
    // A single line after that is a trickle again: a quarter of a second.
    memo.SetDXLine(ShortString("spot 41"));
    EXPECT_EQ(memo.MirrorDelayMs(), 250);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLines(memo) == listedLines(memo); }));
}
