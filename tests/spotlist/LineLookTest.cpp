// What the DX window offers the spot features: the line the operator
// chooses, the look of a line that stands out, the note of the caret's line.
#include "Kxmemo16.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

struct ChoosingLines : ::testing::Test
{
    ChoosingLines()
    {
        memo.SetLines({QStringLiteral("DX Window")});
        memo.SetMaxRows(255);
        for (const char* l : {"DX de Q1ABC: 14025.0 Q9XYZ", "DX de Q1ABC: 7025.0 Q9XYA",
                              "DX de Q1ABC: 3525.0 Q9XYB"})
            memo.SetDXLine(l);
        memo.resize(400, 200);
        memo.show();
        memo.setFocus();
    }
    QByteArray chosen(const QSignalSpy& spy) const { return spy.last().first().toByteArray(); }
    TkxMemo memo;
};

TEST_F(ChoosingLines, enterChoosesTheCaretLineAndLeavesTheLinesAlone)
{
    QSignalSpy spy(&memo, &TkxMemo::LineActivated);
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClick(&memo, Qt::Key_Return);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(chosen(spy), "DX de Q1ABC: 7025.0 Q9XYA");
    QTest::keyClick(&memo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(spy.size(), 2);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier); // not a choice
    EXPECT_EQ(spy.size(), 2);
    EXPECT_EQ(memo.LineCount(), 4);
    EXPECT_EQ(memo.document()->blockCount(), 4); // Enter put no line break in
}

TEST_F(ChoosingLines, doubleClickChoosesTheLineUnderThePointer)
{
    QSignalSpy spy(&memo, &TkxMemo::LineActivated);
    const QTextBlock third = memo.document()->findBlockByNumber(3);
    const QPoint at = memo.cursorRect(QTextCursor(third)).center() + QPoint(20, 0);
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(chosen(spy), "DX de Q1ABC: 3525.0 Q9XYB");
}

TEST_F(ChoosingLines, highlightFollowsTheRuleForNewAndOldLines)
{
    QByteArray wanted = "Q9XYA";
    memo.SetLineLook([&wanted](const QByteArray& line) { return line.endsWith(wanted); },
                     [](const QByteArray& line) { return QString::fromLatin1(line.right(5)); });
    auto standsOut = [this](int block) {
        return memo.document()->findBlockByNumber(block).blockFormat().hasProperty(
            QTextFormat::BackgroundBrush);
    };
    EXPECT_FALSE(standsOut(1));
    EXPECT_TRUE(standsOut(2));
    memo.SetDXLine("DX de Q1ABC: 1825.0 Q9XYA");
    EXPECT_TRUE(standsOut(4));
    wanted = "Q9XYB";
    memo.RefreshLineLooks();
    EXPECT_FALSE(standsOut(2));
    EXPECT_TRUE(standsOut(3));
    EXPECT_FALSE(standsOut(4));

    // The caret's line gives its note to assistive tools, before the
    // window's own description.
    memo.setAccessibleDescription(QStringLiteral("DX spots"));
    memo.SetLineLook([](const QByteArray&) { return false; },
                     [](const QByteArray& line) { return QString::fromLatin1(line.right(5)); });
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Down);
    EXPECT_EQ(memo.accessibleDescription(), "Q9XYZ. DX spots");
}

} // namespace
