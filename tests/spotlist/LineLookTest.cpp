// SPDX-License-Identifier: GPL-3.0-or-later
// What the DX window offers the spot features: the line the operator
// chooses, the look of a line that stands out, the note of the caret's line.
#include "AccessibleEvents.h"
#include "Kxmemo16.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// Drives a TkxMemo with synthetic keys, mouse events and added lines, then checks what it signals,
// how its blocks are formatted and what assistive tools get from it. The fixture gives each test a
// fresh window holding a title and three spots, so the title is block 0 and the spots are blocks 1
// to 3; the tests address lines by these numbers. Input tests attach a QSignalSpy to LineActivated
// before sending anything, and announcement tests read what an AccessibleEvents object collected.
// Added lines must differ from those shown, because an equal line is not added again.
struct ChoosingLines : ::testing::Test
{
    ChoosingLines()
    {
        memo.SetLines({QStringLiteral("DX Window")});
        // With room for 255 lines no test here pushes a line out, so block numbers stay put and
        // the view moves only by scrolling.
        memo.SetMaxRows(255);
        for (const char* l : {"DX de Q1ABC: 14025.0 Q9XYZ", "DX de Q1ABC: 7025.0 Q9XYA",
                              "DX de Q1ABC: 3525.0 Q9XYB"})
            memo.SetDXLine(l);
        memo.resize(400, 200);
        memo.show();
        memo.setFocus();
    }
    // Reads the newest signal's first argument. The spy must hold at least one signal, which is
    // why callers assert on it beforehand.
    QByteArray chosen(const QSignalSpy& spy) const { return spy.last().first().toByteArray(); }
    TkxMemo memo;
};

TEST_F(ChoosingLines, enterChoosesTheCaretLineAndLeavesTheLinesAlone)
{
    QSignalSpy spy(&memo, &TkxMemo::LineActivated);
    // Ctrl+Home puts the caret on block 0, the title; two Downs bring it to block 2, the 7025.0
    // spot.
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClick(&memo, Qt::Key_Down);
    QTest::keyClick(&memo, Qt::Key_Return);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(chosen(spy), "DX de Q1ABC: 7025.0 Q9XYA");
    // The keypad's Enter is a key code of its own in Qt, apart from Return, so it is tried
    // separately.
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
    // Blocks count from 0 and the title is block 0, so number 3 is the third spot.
    const QTextBlock third = memo.document()->findBlockByNumber(3);
    // cursorRect() answers in viewport coordinates, the same ones the click below uses. The caret
    // stands at the line's start, so 20 pixels to the right puts the pointer over its text.
    const QPoint at = memo.cursorRect(QTextCursor(third)).center() + QPoint(20, 0);
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(chosen(spy), "DX de Q1ABC: 3525.0 Q9XYB");
}

// A mouse event as the window system delivers it, at a time of its own.
void sendMouse(QWidget* to, QEvent::Type type, const QPoint& at, quint64 time)
{
    // buttons() tells what is still held after the event: nothing on a release, though the event's
    // own button is still the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(to, &event);
}

TEST_F(ChoosingLines, doubleClickOnAMovingWindowChoosesTheLineOfTheFirstClick)
{
    // A window of a few rows full of spots, following the newest.
    memo.resize(400, 90);
    // Twenty different lines on top of the first four overfill a window 90 pixels high, so a
    // further line has to scroll the view.
    for (int i = 0; i < 20; ++i)
        memo.SetDXLine(QByteArray("DX de Q1ABC: 1400") + QByteArray::number(i) + ".0 Q9M" +
                       QByteArray::number(i));
    QScrollBar* bar = memo.verticalScrollBar();
    // The test needs the view at its end: only then does a new line move the text under a pointer
    // that stays still.
    ASSERT_EQ(bar->value(), bar->maximum());
    QSignalSpy spy(&memo, &TkxMemo::LineActivated);
    const QPoint at = memo.viewport()->rect().center();
    const QByteArray underPointer = memo.cursorForPosition(at).block().text().toLatin1();

    struct Sequence
    {
        const char* name;
        bool secondPressOfItsOwn; // the press before the double-click
    };
    // In the first sequence the second press lands on the list after it has moved, so it must not
    // replace the line remembered from the first click.
    const Sequence sequences[] = {{"press, release, press, double-click", true},
                                  {"press, release, double-click", false}};
    // The clock runs on through both rounds. Round one presses at 1010, releases at 1020 and
    // double-clicks at 1030; round two starts at 1050. The time also ends the new spot's text,
    // Q9NEW1020 and then Q9NEW1060, so the second one is not refused as a duplicate.
    quint64 time = 1000;
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        const QByteArray first = memo.cursorForPosition(at).block().text().toLatin1();
        sendMouse(memo.viewport(), QEvent::MouseButtonPress, at, time += 10);
        sendMouse(memo.viewport(), QEvent::MouseButtonRelease, at, time += 10);
        // A spot arrives between the two clicks: the list moves up a line.
        memo.SetDXLine("DX de Q1ABC: 21001.0 Q9NEW" + QByteArray::number(time));
        // Proves that another line is under the pointer now; without that, choosing the wrong line
        // would go unnoticed.
        ASSERT_NE(memo.cursorForPosition(at).block().text(), QString::fromLatin1(first));
        time += 10;
        if (sequence.secondPressOfItsOwn)
            sendMouse(memo.viewport(), QEvent::MouseButtonPress, at, time);
        // The time is not advanced after the optional press, so that press and the double-click
        // carry the same timestamp.
        sendMouse(memo.viewport(), QEvent::MouseButtonDblClick, at, time);
        sendMouse(memo.viewport(), QEvent::MouseButtonRelease, at, time += 10);
        ASSERT_FALSE(spy.isEmpty());
        // The spy is not cleared between rounds. A second round without a signal still fails here,
        // since the last choice would be round one's line.
        EXPECT_EQ(chosen(spy).toStdString(), first.toStdString());
    }
    EXPECT_FALSE(underPointer.isEmpty());
}

// What a screen reader reads where the caret is: the line at its offset.
QString lineAtCaret(TkxMemo& memo)
{
    // Asks through the accessibility interface instead of the document, so the answer is what an
    // assistive tool would get. A missing interface gives a readable text that fails the
    // comparison instead of a crash.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&memo);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return QStringLiteral("<no text interface>");
    int start = 0;
    int end = 0;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
        .remove(QChar::LineSeparator)
        .remove(QLatin1Char('\n'));
}

TEST_F(ChoosingLines, caretOnTheNewestLineMovesToEachNewLineAndItIsAnnounced)
{
    AccessibleEvents events;
    struct Case
    {
        const char* name;
        bool deferred;
        QKeyCombination key;
    };
    const Case cases[] = {
        {"Ctrl+End, every add shown at once", false, Qt::ControlModifier | Qt::Key_End},
        {"Ctrl+End, adds shown together", true, Qt::ControlModifier | Qt::Key_End},
        {"Down to the last line", false, Qt::NoModifier | Qt::Key_Down},
    };
    memo.activateWindow();
    QTRY_VERIFY(memo.hasFocus());
    // Numbers the added lines across the cases, Q9C1 to Q9C3, so none equals an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what earlier rounds and the set-up announced, as the check below expects exactly
        // one announcement.
        events.events.clear();
        memo.SetDeferredMirror(c.deferred);
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        // Five presses are just enough for the Down case: by then two cases have added a line
        // each, so there are six blocks, and the way from block 0 to block 5 is five steps.
        // Repeating Ctrl+End changes nothing.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&memo, c.key.key(), c.key.keyboardModifiers());
        ASSERT_EQ(memo.textCursor().blockNumber(), memo.document()->blockCount() - 1);
        const QByteArray line = "DX de Q1ABC: 18070.0 Q9C" + QByteArray::number(++n);
        memo.SetDXLine(line);
        // Ending deferral brings the document up to date at once, so the checks need not wait for
        // a timer.
        memo.SetDeferredMirror(false);
        EXPECT_EQ(lineAtCaret(memo), QString::fromLatin1(line));
        EXPECT_EQ(memo.textCursor().positionInBlock(), 0);
        EXPECT_EQ(events.announced(), QStringList{QString::fromLatin1(line)});
    }

    // A few at once: each of them, in order; more: the count and the newest.
    events.events.clear();
    // Two lines held back together come out as one announcement with both texts; the four added
    // further down give only the count and the last.
    memo.SetDeferredMirror(true);
    memo.SetDXLine("DX de Q1ABC: 24900.0 Q9D1");
    memo.SetDXLine("DX de Q1ABC: 24901.0 Q9D2");
    memo.SetDeferredMirror(false);
    EXPECT_EQ(lineAtCaret(memo), "DX de Q1ABC: 24901.0 Q9D2");
    EXPECT_EQ(events.announced(),
              QStringList{"DX de Q1ABC: 24900.0 Q9D1.\nDX de Q1ABC: 24901.0 Q9D2"});
    events.events.clear();
    memo.SetDeferredMirror(true);
    for (int i = 0; i < 4; ++i)
        memo.SetDXLine("DX de Q1ABC: 2491" + QByteArray::number(i) + ".0 Q9E" + QByteArray::number(i));
    memo.SetDeferredMirror(false);
    EXPECT_EQ(lineAtCaret(memo), "DX de Q1ABC: 24913.0 Q9E3");
    EXPECT_EQ(events.announced(), QStringList{"4 new lines, the newest: DX de Q1ABC: 24913.0 Q9E3"});

    // A caret on an older line stays on it, and nothing is announced.
    events.events.clear();
    // One step up takes the caret off the newest line, which ends the following.
    QTest::keyClick(&memo, Qt::Key_Up);
    const QString older = memo.textCursor().block().text();
    memo.SetDXLine("DX de Q1ABC: 28400.0 Q9E1");
    EXPECT_EQ(memo.textCursor().block().text(), older);
    EXPECT_TRUE(events.announced().isEmpty());
}

TEST_F(ChoosingLines, wordShowsAtTheFootOfTheWindowAndIsAnnounced)
{
    AccessibleEvents events;
    memo.clearFocus(); // announced wherever the focus is
    EXPECT_EQ(memo.Word(), QString());
    memo.ShowWord(QStringLiteral("Radio on 14025.0 kHz CW, Q9XYZ"));
    EXPECT_EQ(memo.Word(), "Radio on 14025.0 kHz CW, Q9XYZ");
    EXPECT_EQ(events.announced(), QStringList{"Radio on 14025.0 kHz CW, Q9XYZ"});
    auto* shown = memo.findChild<QLabel*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // A widget's geometry is relative to its parent, so the two rectangles compare directly when
    // the label is a child of the memo itself.
    EXPECT_TRUE(memo.viewport()->geometry().contains(shown->geometry()));
    // The word stays for a few seconds, then goes.
    QTRY_VERIFY_WITH_TIMEOUT(memo.Word().isEmpty(), 15000);
}

TEST_F(ChoosingLines, highlightFollowsTheRuleForNewAndOldLines)
{
    // The rule below captures this by reference, so assigning a new value changes the rule without
    // setting it again.
    QByteArray wanted = "Q9XYA";
    memo.SetLineLook([&wanted](const QByteArray& line) { return line.endsWith(wanted); },
                     [](const QByteArray& line) { return QString::fromLatin1(line.right(5)); });
    // Looks for the presence of a background, not for a certain colour, so the check does not
    // depend on the palette.
    auto standsOut = [this](int block) {
        return memo.document()->findBlockByNumber(block).blockFormat().hasProperty(
            QTextFormat::BackgroundBrush);
    };
    EXPECT_FALSE(standsOut(1));
    EXPECT_TRUE(standsOut(2));
    memo.SetDXLine("DX de Q1ABC: 1825.0 Q9XYA");
    EXPECT_TRUE(standsOut(4));
    wanted = "Q9XYB";
    // Lines already shown keep their look until they are asked about again; here blocks 2 and 4
    // lose it and block 3 gains it.
    memo.RefreshLineLooks();
    EXPECT_FALSE(standsOut(2));
    EXPECT_TRUE(standsOut(3));
    EXPECT_FALSE(standsOut(4));

    // The caret's line gives its note to assistive tools, before the
    // window's own description.
    memo.setAccessibleDescription(QStringLiteral("DX spots"));
    // Replaces the rule that refers to the local variable. No line stands out now, yet the caret's
    // line still gives its note.
    memo.SetLineLook([](const QByteArray&) { return false; },
                     [](const QByteArray& line) { return QString::fromLatin1(line.right(5)); });
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Down);
    EXPECT_EQ(memo.accessibleDescription(), "Q9XYZ. DX spots");
}

// A marked line (a spot the station needs) has a look of its own that is
// more than a colour; a line that stands out keeps its look over the mark.
TEST_F(ChoosingLines, markedLinesAreUnderlinedAndStandingOutWinsOverTheMark)
{
    memo.SetLineLook([](const QByteArray& line) { return line.endsWith("Q9XYA"); },
                     [](const QByteArray&) { return QString(); });
    // Matches the spots but not the title. Block 2 meets both rules and must come out bold without
    // the underline.
    memo.SetLineMark([](const QByteArray& line) { return line.startsWith("DX de"); });
    auto look = [this](int block) {
        const QTextBlock b = memo.document()->findBlockByNumber(block);
        QTextCursor cursor(b);
        // charFormat() reports the character before the cursor, so stepping over one reads the
        // line's first character.
        cursor.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat chars = cursor.charFormat();
        return std::pair{chars.fontUnderline(), chars.fontWeight() == QFont::Bold};
    };
    EXPECT_EQ(look(1), std::pair(true, false));  // marked
    EXPECT_EQ(look(2), std::pair(false, true));  // stands out
    memo.SetDXLine("DX de Q1ABC: 1825.0 Q9XYC");
    EXPECT_EQ(look(4), std::pair(true, false));
    // An empty function takes the mark away, and lines already shown lose their underline without
    // a separate refresh.
    memo.SetLineMark({});
    EXPECT_EQ(look(1), std::pair(false, false));
    EXPECT_FALSE(memo.document()->findBlockByNumber(1).blockFormat().hasProperty(
        QTextFormat::BackgroundBrush));
}

} // namespace
