// SPDX-License-Identifier: GPL-3.0-or-later
// The mark on the caret's line of a list window: shown while the window has
// the focus, on the line the arrow keys reach, gone when the focus leaves.
#include "CaretLineMark.h"
#include "Kxmemo16.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

struct CaretLineMarkTest : ::testing::Test
{
    CaretLineMarkTest()
    {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(memo);
        layout->addWidget(other);
        memo->SetLines({QStringLiteral("DX Window")});
        memo->SetMaxRows(255);
        for (const char* l : {"DX de Q1ABC: 14025.0 Q9XYZ", "DX de Q1ABC: 7025.0 Q9XYA"})
            memo->SetDXLine(l);
        form.resize(400, 300);
        form.show();
        QApplication::setActiveWindow(&form);
    }
    // The lines marked, by number.
    QList<int> markedLines() const
    {
        QList<int> lines;
        for (const QTextEdit::ExtraSelection& mark : memo->extraSelections()) {
            EXPECT_TRUE(mark.format.boolProperty(QTextFormat::FullWidthSelection));
            EXPECT_EQ(mark.format.background().color(), QColor(QLatin1String(CaretLineMark::Colour)));
            lines << mark.cursor.blockNumber();
        }
        return lines;
    }
    QWidget form;
    TkxMemo* memo = new TkxMemo;
    QLineEdit* other = new QLineEdit;
};

TEST_F(CaretLineMarkTest, marksTheCaretLineOnlyWhileFocused)
{
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    EXPECT_EQ(markedLines(), QList<int>());
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(markedLines(), QList<int>({0}));
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_Down);
    EXPECT_EQ(markedLines(), QList<int>({2}));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    EXPECT_EQ(markedLines(), QList<int>());
}

// New lines push the oldest out: the mark stays with the caret's line, and
// a caret on the newest line goes on to each new newest line.
TEST_F(CaretLineMarkTest, markFollowsTheCaretWhenTheTopLineGoes)
{
    memo->SetMaxRows(3);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Down);
    const QString caretLine = memo->textCursor().block().text();
    memo->SetDXLine("DX de Q1ABC: 3525.0 Q9XYB");
    ASSERT_EQ(markedLines().size(), 1);
    EXPECT_EQ(memo->extraSelections().first().cursor.block().text(), caretLine);

    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    memo->SetDXLine("DX de Q1ABC: 1840.0 Q9XYC");
    ASSERT_EQ(markedLines().size(), 1);
    EXPECT_EQ(memo->extraSelections().first().cursor.block().text(), "DX de Q1ABC: 1840.0 Q9XYC");
}

} // namespace
