// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal pane on a real serial line (a pseudo-terminal): what it shows
// of received bytes, what it sends of typed keys, scrollback mode, its font.
#include "Terminal.h"
#include "TerminalAccessible.h"
#include "AccessEvents.h"
#include "TryMacros.h"
#include "BoxRecorder.h"
#include "ErrorBox.h"
#include "CellBuffer.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "Glyphs.h"
#include "NeededFonts.h"
#include "Pty.h"
#include "VirtualKeys.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QClipboard>
#include <QMouseEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TerminalFont courier()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(12);
    font.setFixedPitch(true);
    return TerminalFont{font, QColor(Qt::yellow)};
}

QString shown(const TApdTerminal& terminal, int row)
{
    return TerminalGlyphs::rowText(terminal.Buffer(), row);
}

// Every row written so far, as the pane holds them.
QStringList allRows(const TApdTerminal& terminal)
{
    QStringList rows;
    for (int r = 0; r < terminal.Buffer().rowsWritten(); ++r)
        rows << shown(terminal, r);
    return rows;
}

// The pane on port 1, which is the slave of a pseudo-terminal; the test plays
// the node on the master. Like the main window, a second receiver (the line
// capture) reads every byte the port delivers.
class TerminalOnPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        names.setMappings({{1, pty.slavePath()}});
        port.SetPortNames(&names);
        port.SetComNumber(1);
        port.SetOnTriggerAvail([this](TApdComPort& cp, std::uint16_t count) {
            for (std::uint16_t i = 0; i < count; ++i)
                captured.append(cp.GetChar());
        });
        terminal.SetComPort(&port);
        terminal.SetActive(true);
        terminal.SetFont(courier());
        terminal.move(8, 8);
        other.move(8, 200);
        window.resize(700, 300);
        window.show();
        port.SetOpen(true);
    }

    void TearDown() override
    {
        port.SetOpen(false);
    }

    // Sends bytes from the node and waits until the capture has them all.
    void receive(const QByteArray& bytes)
    {
        const qsizetype before = captured.size();
        pty.send(bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return captured.size() >= before + bytes.size(); }))
            << "the port did not deliver " << bytes.toStdString();
    }

    void receiveLines(int first, int last)
    {
        QByteArray bytes;
        for (int i = first; i <= last; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        receive(bytes);
    }

    Pty pty;
    ComPortNames names;
    TApdComPort port;
    // The pane in a window beside another control that takes the focus.
    QWidget window;
    TApdTerminal& terminal = *new TApdTerminal(&window);
    QLineEdit& other = *new QLineEdit(&window);
    QByteArray captured;
};

TEST_F(TerminalOnPty, receivedTextShowsInThePane)
{
    receive("\r\nDX de K1ABC:  14025.0  W1AW  cq\r\nnext");
    EXPECT_EQ(shown(terminal, 0), QString());
    EXPECT_EQ(shown(terminal, 1), QStringLiteral("DX de K1ABC:  14025.0  W1AW  cq"));
    EXPECT_EQ(shown(terminal, 2), QStringLiteral("next"));
    EXPECT_EQ(terminal.Buffer().cursorColumn(), 4);
}

TEST_F(TerminalOnPty, controlBytesShowAsOneGlyphEach)
{
    receive("a\tb\ac\x1b");
    EXPECT_EQ(shown(terminal, 0), QStringLiteral("a\u25CBb\u2022c\u2190"));
}

TEST_F(TerminalOnPty, receivedTextTakesThePresentColour)
{
    receive("y");
    terminal.SetFont(TerminalFont{courier().font, QColor(Qt::red)});
    receive("r");
    EXPECT_EQ(QColor::fromRgba(terminal.Buffer().colorAt(0, 0)), QColor(Qt::yellow));
    EXPECT_EQ(QColor::fromRgba(terminal.Buffer().colorAt(0, 1)), QColor(Qt::red));
}

TEST_F(TerminalOnPty, viewFollowsTheCursor)
{
    receiveLines(0, 19);
    EXPECT_EQ(terminal.Buffer().cursorRow(), 20);
    EXPECT_EQ(terminal.ShownRows(), 8);
    EXPECT_EQ(terminal.TopRow(), 13);
}

TEST_F(TerminalOnPty, textReceivedDuringScrollbackNeverAppears)
{
    receive("before\r\n");
    terminal.SetScrollback(true);
    receive("during\r\n");
    EXPECT_TRUE(captured.contains("during")); // the capture still got it
    terminal.SetScrollback(false);
    receive("after\r\n");
    EXPECT_EQ(allRows(terminal),
              (QStringList{QStringLiteral("before"), QStringLiteral("after"), QString()}));
}

// Kept while the operator reads back (a node that is not paused): after the
// mode ends the pane holds what it would hold had it shown every byte as it
// came, bounded by its 200 rows and nothing else: a long run of rows
// overwritten with carriage returns only keeps what is still to be seen.
TEST_F(TerminalOnPty, textKeptDuringScrollbackIsWhatThePaneWouldShow)
{
    QByteArray before = "prompt> ";
    QByteArray during;
    for (int i = 0; i < 300; ++i)
        during += "line " + QByteArray::number(i) + "\r\n";
    during += QByteArray(80, 'A') + "\r" + QByteArray(80, 'B') + "\r";
    for (int i = 0; i < 40000; ++i)
        during += "-\r";
    during += "\nlast";
    CellBuffer shownEveryByte(terminal.Font().color.rgba());
    shownEveryByte.write(before.constData(), std::size_t(before.size()));
    shownEveryByte.write(during.constData(), std::size_t(during.size()));

    receive(before);
    terminal.SetKeepWhileScrolling(true);
    terminal.SetScrollback(true);
    const QStringList whileReading = allRows(terminal);
    receive(during);
    EXPECT_EQ(allRows(terminal), whileReading); // nothing moves under the reader
    terminal.SetScrollback(false);

    ASSERT_EQ(terminal.Buffer().rowsWritten(), shownEveryByte.rowsWritten());
    for (int row = 0; row < shownEveryByte.rowsWritten(); ++row)
        EXPECT_EQ(shown(terminal, row), TerminalGlyphs::rowText(shownEveryByte, row)) << row;
    EXPECT_EQ(terminal.Buffer().cursorRow(), shownEveryByte.cursorRow());
    EXPECT_EQ(terminal.Buffer().cursorColumn(), shownEveryByte.cursorColumn());
    EXPECT_EQ(terminal.TopRow() + terminal.ShownRows() - 1, terminal.Buffer().cursorRow());
}

TEST_F(TerminalOnPty, clearAllInScrollbackDropsWhatWasKept)
{
    terminal.SetKeepWhileScrolling(true);
    terminal.SetScrollback(true);
    receive("gone\r\n");
    terminal.ClearAll();
    receive("kept");
    terminal.SetScrollback(false);
    EXPECT_EQ(allRows(terminal), QStringList{QStringLiteral("kept")});
}

TEST_F(TerminalOnPty, inactivePaneTakesNothing)
{
    terminal.SetActive(false);
    receive("ignored");
    EXPECT_EQ(shown(terminal, 0), QString());
}

TEST_F(TerminalOnPty, moreThan200RowsDropTheOldest)
{
    receiveLines(0, 249);
    EXPECT_EQ(shown(terminal, 0), QStringLiteral("line 51"));
    EXPECT_EQ(shown(terminal, 198), QStringLiteral("line 249"));
    EXPECT_EQ(terminal.Buffer().rowsWritten(), 200);
    EXPECT_FALSE(allRows(terminal).contains(QStringLiteral("line 50")));
    EXPECT_EQ(terminal.TopRow(), 192);
}

TEST_F(TerminalOnPty, typedCharactersGoToTheNodeAndAreNotShown)
{
    QTest::keyClicks(&terminal, "sh/dx");
    QTest::keyClick(&terminal, Qt::Key_Return);
    QTest::keyClick(&terminal, Qt::Key_Backspace);
    QTest::keyClick(&terminal, Qt::Key_Tab);
    QTest::keyClick(&terminal, Qt::Key_Escape);
    QTest::keyClick(&terminal, Qt::Key_F, Qt::AltModifier); // the File menu's, not the node's
    QTest::keyClick(&terminal, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(pty.receive(3000, 10), QByteArray("sh/dx\r\b\t\x1b\x03"));
    EXPECT_EQ(shown(terminal, 0), QString());
}

TEST_F(TerminalOnPty, tabIsSentAndKeepsTheFocusInThePane)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    terminal.setFocus();
    ASSERT_TRUE(terminal.hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(terminal.hasFocus());
    EXPECT_EQ(pty.receive(3000, 2), QByteArray("\t\t"));
}

TEST_F(TerminalOnPty, typedCharactersGoOutInScrollbackToo)
{
    terminal.SetScrollback(true);
    QTest::keyClicks(&terminal, "bye");
    EXPECT_EQ(pty.receive(3000, 3), QByteArray("bye"));
}

TEST_F(TerminalOnPty, nothingIsSentWhileThePortIsClosed)
{
    port.SetOpen(false);
    QTest::keyClicks(&terminal, "lost");
    terminal.SetScrollback(true);
    QTest::keyClicks(&terminal, "gone");
    port.SetOpen(true);
    QTest::keyClicks(&terminal, "y");
    // Anything typed while closed would come before the y.
    EXPECT_EQ(pty.receive(3000, 1), QByteArray("y"));
}

TEST_F(TerminalOnPty, scrollbackKeysMoveTheViewAndEndingRestoresIt)
{
    receiveLines(0, 29); // the cursor on row 30, rows 23 to 30 shown
    ASSERT_EQ(terminal.TopRow(), 23);
    const QSize size = terminal.size();

    terminal.SetScrollback(true);
    QScrollBar* bar = terminal.verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 31 - 8);

    struct Step
    {
        Qt::Key key;
        int topRow;
        int leftColumn;
    };
    // The scroll bar takes some columns, so Right has somewhere to go.
    ASSERT_LT(terminal.ShownColumns(), 80);
    const Step steps[] = {
        {Qt::Key_PageUp, 15, 0},   {Qt::Key_PageUp, 7, 0},   {Qt::Key_PageUp, 0, 0},
        {Qt::Key_Down, 1, 0},      {Qt::Key_PageDown, 9, 0}, {Qt::Key_Up, 8, 0},
        {Qt::Key_Right, 8, 1},     {Qt::Key_Right, 8, 2},    {Qt::Key_Left, 8, 1},
        {Qt::Key_Right, 8, 2},     {Qt::Key_Home, 8, 0},     {Qt::Key_PageDown, 16, 0},
        {Qt::Key_PageDown, 23, 0}, {Qt::Key_Down, 23, 0},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&terminal, step.key);
        EXPECT_EQ(terminal.TopRow(), step.topRow) << "after key " << step.key;
        EXPECT_EQ(terminal.LeftColumn(), step.leftColumn) << "after key " << step.key;
    }
    bar->setValue(4);
    EXPECT_EQ(terminal.TopRow(), 4);
    QTest::keyClick(&terminal, Qt::Key_Right);

    terminal.SetScrollback(false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(terminal.TopRow(), 23);
    EXPECT_EQ(terminal.LeftColumn(), 0);
    EXPECT_EQ(terminal.ShownColumns(), 80);
    EXPECT_EQ(terminal.size(), size);
    EXPECT_EQ(terminal.Buffer().cursorRow(), 30);
}

// A new font while the operator reads back: the view stays where the operator
// put it, and on leaving scrollback the cursor's row is one of the rows
// shown; the place scrollback began at comes back if it still shows it.
struct FontCase
{
    const char* name;
    int pixelSize;
    bool savedPlaceShowsCursor; // more rows than before, or fewer
};

void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << c.pixelSize << " px";
}

class NewFontInScrollback : public TerminalOnPty, public ::testing::WithParamInterface<FontCase>
{
};

TEST_P(NewFontInScrollback, keepsThePlaceAndEndingShowsTheCursor)
{
    const FontCase& c = GetParam();
    receiveLines(0, 59); // the cursor on row 60, rows 53 to 60 shown
    ASSERT_EQ(terminal.TopRow(), 53);

    terminal.SetScrollback(true);
    QScrollBar* bar = terminal.verticalScrollBar();
    bar->setValue(0);
    TerminalFont font = courier();
    font.font.setPixelSize(c.pixelSize);
    terminal.SetFont(font);
    EXPECT_EQ(terminal.TopRow(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(shown(terminal, terminal.TopRow()), QStringLiteral("line 0"));

    terminal.SetScrollback(false);
    const int cursorRow = terminal.Buffer().cursorRow();
    EXPECT_EQ(cursorRow, 60);
    EXPECT_LE(terminal.TopRow(), cursorRow);
    EXPECT_LT(cursorRow, terminal.TopRow() + terminal.ShownRows());
    EXPECT_LE(terminal.LeftColumn(), 80 - terminal.ShownColumns());
    if (c.savedPlaceShowsCursor) {
        EXPECT_EQ(terminal.TopRow(), 53);
    } else {
        EXPECT_EQ(terminal.TopRow() + terminal.ShownRows() - 1, cursorRow); // at the bottom
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, NewFontInScrollback,
                         ::testing::Values(FontCase{"larger", 14, false},
                                           FontCase{"muchLarger", 30, false},
                                           FontCase{"smaller", 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalOnPty, scrollbackKeysDoNothingInNormalMode)
{
    receiveLines(0, 29);
    QTest::keyClick(&terminal, Qt::Key_PageUp);
    QTest::keyClick(&terminal, Qt::Key_Up);
    EXPECT_EQ(terminal.TopRow(), 23);
}

TEST_F(TerminalOnPty, writingThePresentModeChangesNothing)
{
    receiveLines(0, 29);
    terminal.SetScrollback(true);
    QTest::keyClick(&terminal, Qt::Key_PageUp);
    terminal.SetScrollback(true); // must not take a new starting point
    terminal.SetScrollback(false);
    EXPECT_EQ(terminal.TopRow(), 23);
    terminal.SetScrollback(false);
    EXPECT_EQ(terminal.TopRow(), 23);
}

TEST_F(TerminalOnPty, clearAllEmptiesHistoryAndStartsAtTopLeft)
{
    receiveLines(0, 29);
    terminal.ClearAll();
    EXPECT_EQ(allRows(terminal), QStringList{QString()});
    EXPECT_EQ(terminal.TopRow(), 0);
    receive("fresh");
    EXPECT_EQ(shown(terminal, 0), QStringLiteral("fresh"));
}

TEST_F(TerminalOnPty, clearAllInScrollbackEndsAtTopLeft)
{
    receiveLines(0, 29);
    terminal.SetScrollback(true);
    terminal.ClearAll();
    EXPECT_TRUE(terminal.Scrollback());
    terminal.SetScrollback(false);
    receive("fresh");
    EXPECT_EQ(allRows(terminal), QStringList{QStringLiteral("fresh")});
    EXPECT_EQ(terminal.TopRow(), 0);
}

TEST_F(TerminalOnPty, accessibleTextGivesTheRowsWritten)
{
    receive("hello\r\n  world  \r\nlast");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&terminal);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Terminal);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Terminal"));
    EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    const QString expected = QStringLiteral("hello\n  world\nlast");
    EXPECT_EQ(text->characterCount(), expected.size());
    EXPECT_EQ(text->text(0, text->characterCount()), expected);
    EXPECT_EQ(text->cursorPosition(), expected.size());
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("  world\n"));
}

// What a screen reader is told of the pane, as the program sends it.
struct ToldEvents
{
    struct Told
    {
        QAccessible::Event type;
        int position;
        QString text; // inserted or removed
    };
    ToldEvents()
    {
        AccessEvents::setWatcher([this](QAccessibleEvent& event) {
            switch (event.type()) {
            case QAccessible::TextInserted: {
                const auto& e = static_cast<QAccessibleTextInsertEvent&>(event);
                told.push_back({e.type(), e.changePosition(), e.textInserted()});
                break;
            }
            case QAccessible::TextRemoved: {
                const auto& e = static_cast<QAccessibleTextRemoveEvent&>(event);
                told.push_back({e.type(), e.changePosition(), e.textRemoved()});
                break;
            }
            case QAccessible::TextCaretMoved:
                told.push_back({event.type(),
                                static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition(),
                                {}});
                break;
            default:
                break;
            }
        });
    }
    ~ToldEvents() { AccessEvents::setWatcher({}); }
    // The text a screen reader that applied every change now knows.
    QString applied(QString text) const
    {
        for (const Told& t : told) {
            if (t.type == QAccessible::TextInserted)
                text.insert(t.position, t.text);
            else if (t.type == QAccessible::TextRemoved && text.mid(t.position, t.text.size()) == t.text)
                text.remove(t.position, t.text.size());
            else if (t.type == QAccessible::TextRemoved)
                return QStringLiteral("removed text that was not there: ") + t.text;
        }
        return text;
    }
    int count(QAccessible::Event type) const
    {
        return int(std::count_if(told.begin(), told.end(),
                                 [type](const Told& t) { return t.type == type; }));
    }
    std::vector<Told> told;
};

QAccessibleTextInterface* textOf(TApdTerminal& terminal)
{
    return QAccessible::queryAccessibleInterface(&terminal)->textInterface();
}

QString allText(TApdTerminal& terminal)
{
    QAccessibleTextInterface* text = textOf(terminal);
    return text->text(0, text->characterCount());
}

// New lines are told as the text they insert, so a screen reader reads them;
// caret moves alone would be read as the character under the caret ("blank"
// on the new empty row). Rows lost at the top are told as removed.
TEST_F(TerminalOnPty, receivedTextIsToldAsInsertedText)
{
    ToldEvents events;
    receive("hello\r\n");
    QTRY_VERIFY(events.count(QAccessible::TextInserted) > 0);
    ASSERT_EQ(events.told.size(), 1u);
    EXPECT_EQ(events.told[0].position, 0);
    EXPECT_EQ(events.told[0].text, QStringLiteral("hello\n"));
    events.told.clear();
    receive("DX de Q1ABC: 14025.0 Q2XYZ cq\r\n");
    QTRY_VERIFY(events.count(QAccessible::TextInserted) > 0);
    ASSERT_EQ(events.told.size(), 1u);
    EXPECT_EQ(events.told[0].position, 6);
    EXPECT_EQ(events.told[0].text, QStringLiteral("DX de Q1ABC: 14025.0 Q2XYZ cq\n"));

    // Past the 200 rows, in pieces, with a line rewritten after a
    // carriage return and a backspace: what the reader was told adds up to
    // the text there is.
    const QString before = allText(terminal);
    events.told.clear();
    receiveLines(0, 240);
    receive("abcdef\b\b\rxy");
    QTRY_COMPARE(events.applied(before), allText(terminal));
    EXPECT_GT(events.count(QAccessible::TextRemoved), 0);
    EXPECT_EQ(events.count(QAccessible::TextCaretMoved), 0);
}

TEST_F(TerminalOnPty, clearAllIsToldAsTheTextRemoved)
{
    ToldEvents events;
    receive("one\r\ntwo");
    QTRY_COMPARE(events.count(QAccessible::TextInserted), 1); // "one", the rest still coming
    terminal.ClearAll();
    EXPECT_EQ(events.applied(QString()), QString());
    EXPECT_EQ(allText(terminal), QString());
}

// How long the pane waits before it tells a line still coming, for one test.
struct QuietWait
{
    explicit QuietWait(std::chrono::milliseconds wait) { TerminalAccessible::setQuietWait(wait); }
    ~QuietWait() { TerminalAccessible::setQuietWait(saved); }
    std::chrono::milliseconds saved = TerminalAccessible::quietWait();
};
constexpr std::chrono::hours Never{1};
constexpr std::chrono::milliseconds Soon{50};

QStringList insertedTexts(const ToldEvents& events)
{
    QStringList texts;
    for (const auto& t : events.told)
        if (t.type == QAccessible::TextInserted)
            texts << t.text;
    return texts;
}

// A line is told once, whole, when its line end comes, however many pieces
// it came in and however long between them.
TEST_F(TerminalOnPty, aLineIsToldWholeWhenItsLineEndComes)
{
    const QuietWait wait(Never);
    ToldEvents events;
    receive("hello\r\n");
    QTRY_COMPARE(events.count(QAccessible::TextInserted), 1);
    events.told.clear();
    receive("DX de Q1ABC:     14025.0  Q2XYZ");
    QTest::qWait(150); // painted before the rest comes
    receive("  up\r\nWWV de Q");
    QTRY_VERIFY(events.count(QAccessible::TextInserted) > 0);
    QTest::qWait(150);
    ASSERT_EQ(events.told.size(), 1u);
    EXPECT_EQ(events.told[0].position, 6);
    EXPECT_EQ(events.told[0].text, QStringLiteral("DX de Q1ABC:     14025.0  Q2XYZ  up\n"));
}

// A row the node rewrites after a bare carriage return (or mends with
// backspaces) is told again as the whole row, once it is complete, even
// where the new text begins as the old did or only adds to it.
TEST_F(TerminalOnPty, aRewrittenRowIsToldWhole)
{
    const struct
    {
        const char* name;
        QByteArray first;             // told as a line still coming
        std::vector<QByteArray> then; // the rewrite and its line end, in pieces
        const char* removed;
        const char* inserted;
    } cases[] = {
        {"new line over a prompt",
         "Q1OPR de Q0NODE 25-Dec 2034Z >",
         {"\rWWV de Q0NODE <2034Z> : SFI=150\r\n"},
         "Q1OPR de Q0NODE 25-Dec 2034Z >",
         "WWV de Q0NODE <2034Z> : SFI=150\n"},
        {"the same start, longer",
         "To ALL de Q1ABC <2034Z",
         {"\rTo ALL de Q1ABC <2034Z>: contest tonight\r\n"},
         "To ALL de Q1ABC <2034Z",
         "To ALL de Q1ABC <2034Z>: contest tonight\n"},
        {"in pieces",
         "Q1OPR de Q0NODE >",
         {"\r", "DX de Q2XYZ: 7005.0", " Q3ABC\r\n"},
         "Q1OPR de Q0NODE >",
         "DX de Q2XYZ: 7005.0 Q3ABC\n"},
        {"mended with backspaces", "sh/dz", {"\bx\r\n"}, "sh/dz", "sh/dx\n"},
    };
    const QuietWait wait(Soon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.ClearAll();
        ToldEvents events;
        receive(c.first);
        QTRY_COMPARE(insertedTexts(events), QStringList{QString::fromLatin1(c.first)});
        events.told.clear();
        {
            const QuietWait longer(Never);
            for (const QByteArray& piece : c.then) {
                receive(piece);
                QTest::qWait(150); // painted before the next piece comes
            }
            QTRY_VERIFY(events.count(QAccessible::TextInserted) > 0);
            QTest::qWait(150);
        }
        ASSERT_EQ(events.told.size(), 2u);
        EXPECT_EQ(events.told[0].type, QAccessible::TextRemoved);
        EXPECT_EQ(events.told[0].position, 0);
        EXPECT_EQ(events.told[0].text, QLatin1String(c.removed));
        EXPECT_EQ(events.told[1].type, QAccessible::TextInserted);
        EXPECT_EQ(events.told[1].position, 0);
        EXPECT_EQ(events.told[1].text, QLatin1String(c.inserted));
    }
}

// A line still coming is told when no more comes for a while (a prompt);
// what then comes on it is told as added to it, not as the line again.
TEST_F(TerminalOnPty, aLineStillComingIsToldOnceWhenQuiet)
{
    const QuietWait wait(Soon);
    ToldEvents events;
    receive("Q1OPR de Q0NODE >");
    QTRY_COMPARE(insertedTexts(events), QStringList{QStringLiteral("Q1OPR de Q0NODE >")});
    receive(" sh/dx\r\n");
    QTRY_COMPARE(events.applied(QString()), allText(terminal));
    EXPECT_EQ(insertedTexts(events),
              (QStringList{QStringLiteral("Q1OPR de Q0NODE >"), QStringLiteral(" sh/dx\n")}));
    EXPECT_EQ(events.count(QAccessible::TextRemoved), 0);
}

// The node's echo of typed keys is told as it comes, without waiting.
TEST_F(TerminalOnPty, theEchoOfTypedKeysIsToldAtOnce)
{
    const QuietWait wait(Never);
    ToldEvents events;
    receive("Q1OPR de Q0NODE >");
    QTest::keyClick(&terminal, Qt::Key_S);
    ASSERT_EQ(pty.receive(2000, 1), QByteArray("s"));
    receive("s");
    QTRY_COMPARE(events.applied(QString()), allText(terminal));
    QTest::keyClick(&terminal, Qt::Key_H);
    ASSERT_EQ(pty.receive(2000, 1), QByteArray("h"));
    receive("h");
    QTRY_COMPARE(events.applied(QString()), QStringLiteral("Q1OPR de Q0NODE >sh"));
    EXPECT_EQ(insertedTexts(events).last(), QStringLiteral("h"));
}

// A screen reader reads words, not the pictures drawn for control bytes:
// a tab is a blank, a bell (and the like) nothing; the caret and the
// character places follow the cells.
TEST_F(TerminalOnPty, accessibleTextReadsTabAsBlankAndLeavesOutBells)
{
    ToldEvents events;
    receive("\tsee you in the contest\a\x01\r\na\tb\ac");
    EXPECT_EQ(shown(terminal, 0), QStringLiteral("\u25CBsee you in the contest\u2022\u263A"));
    QAccessibleTextInterface* text = textOf(terminal);
    const QString expected = QStringLiteral(" see you in the contest\na bc");
    EXPECT_EQ(text->text(0, text->characterCount()), expected);
    EXPECT_EQ(text->cursorPosition(), expected.size());
    QTRY_VERIFY(events.count(QAccessible::TextInserted) > 0);
    EXPECT_EQ(events.told[0].text, QStringLiteral(" see you in the contest\n"));

    const int c = int(expected.size()) - 1; // the 'c', in the fifth cell of its row
    const QRect cell = terminal.CellRect(1, 4);
    const QRect rect = text->characterRect(c);
    EXPECT_EQ(rect.topLeft(), terminal.viewport()->mapToGlobal(cell.topLeft()));
    EXPECT_EQ(text->offsetAtPoint(rect.center()), c);
}

// The operator types here: an editable terminal, not a read-only text.
TEST_F(TerminalOnPty, theTerminalIsEditableText)
{
    const QAccessible::State state = QAccessible::queryAccessibleInterface(&terminal)->state();
    EXPECT_TRUE(state.editable);
    EXPECT_FALSE(state.readOnly);
    EXPECT_TRUE(state.focusable);
    EXPECT_TRUE(state.multiLine);
}

// In scrollback mode the caret is on the row the view moves to, so a
// screen reader reads it: the top row after Up and the pages, the row that
// came in at the bottom after Down.
TEST_F(TerminalOnPty, scrollbackKeysPutTheCaretOnTheRowTheViewMovesTo)
{
    receiveLines(0, 29); // rows 23 to 30 shown
    terminal.SetScrollback(true);
    ToldEvents events;
    const struct
    {
        Qt::Key key;
        const char* line;
    } steps[] = {{Qt::Key_Up, "line 22"},       {Qt::Key_PageUp, "line 14"},
                 {Qt::Key_Up, "line 13"},       {Qt::Key_Down, "line 21"},
                 {Qt::Key_PageDown, "line 22"}, {Qt::Key_Down, ""}}; // row 30: the cursor's, blank
    for (const auto& step : steps) {
        events.told.clear();
        QTest::keyClick(&terminal, step.key);
        ASSERT_EQ(events.count(QAccessible::TextCaretMoved), 1) << step.line;
        QAccessibleTextInterface* text = textOf(terminal);
        EXPECT_EQ(events.told[0].position, text->cursorPosition());
        int start = 0;
        int end = 0;
        EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
                      .trimmed(),
                  QLatin1String(step.line));
    }
    terminal.SetScrollback(false);
    EXPECT_EQ(textOf(terminal)->cursorPosition(), allText(terminal).size());
}

TEST_F(TerminalOnPty, keyDownHandlerGetsVirtualKeyCodes)
{
    std::vector<std::uint16_t> keys;
    terminal.SetOnKeyDown(
        [&](TApdTerminal&, std::uint16_t& key, Qt::KeyboardModifiers) { keys.push_back(key); });
    const Qt::Key pressed[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,       Qt::Key_Home,
                               Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right,     Qt::Key_Down,
                               Qt::Key_Escape, Qt::Key_Return,   Qt::Key_Backspace, Qt::Key_A,
                               Qt::Key_7};
    for (const Qt::Key key : pressed)
        QTest::keyClick(&terminal, key);
    EXPECT_EQ(keys,
              (std::vector<std::uint16_t>{33, 34, 35, 36, 37, 38, 39, 40, 27, 13, 8, 'A', '7'}));
}

TEST_F(TerminalOnPty, failingKeyDownHandlerStopsTheKey)
{
    BoxRecorder boxes;
    terminal.SetErrorSink(ErrorBox::showException);
    receiveLines(0, 29);
    terminal.SetScrollback(true);
    terminal.SetOnKeyDown([](TApdTerminal&, std::uint16_t&, Qt::KeyboardModifiers) {
        throw std::runtime_error("Failed to put entire block");
    });
    QTest::keyClick(&terminal, Qt::Key_PageUp);
    QTest::keyClick(&terminal, Qt::Key_Escape);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Tarvik 16"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Failed to put entire block."));
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(terminal.TopRow(), 23); // Page Up went no further
    // Neither did Esc: its 27 never reached the node.
    terminal.SetOnKeyDown({});
    QTest::keyClicks(&terminal, "k");
    EXPECT_EQ(pty.receive(3000, 1), QByteArray("k"));
}

// Without a port.

TEST(Terminal, startsAt8RowsOf80ColumnsOfCourier)
{
    if (const std::string why = NeededFonts::missing(); !why.empty())
        GTEST_SKIP() << why;
    TApdTerminal terminal;
    terminal.SetFont(courier());
    const QSize cell = terminal.CellSize();
    const QFontMetrics metrics(courier().font);
    EXPECT_EQ(cell, QSize(metrics.averageCharWidth(), metrics.height()));
    EXPECT_EQ(terminal.size(), QSize(80 * cell.width(), 8 * cell.height()));
    EXPECT_EQ(terminal.sizeHint(), terminal.size());
    EXPECT_EQ(terminal.ShownRows(), 8);
    EXPECT_EQ(terminal.ShownColumns(), 80);
    EXPECT_TRUE(QFontInfo(terminal.Font().font).fixedPitch());
    EXPECT_EQ(terminal.Font().color, QColor(Qt::yellow));
    EXPECT_FALSE(terminal.Scrollback());
    EXPECT_EQ(terminal.focusPolicy(), Qt::StrongFocus);
}

QString expectedReplacementFamily()
{
    if (QFontDatabase::families().contains(QStringLiteral("Terminal")))
        return QStringLiteral("Terminal");
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

TEST(Terminal, variablePitchFontBecomesTerminalAtNinePointsInChosenColour)
{
    TApdTerminal terminal;
    QFont proportional(QStringLiteral("Liberation Sans"));
    proportional.setPointSize(20);
    proportional.setBold(true);
    proportional.setUnderline(true);
    ASSERT_FALSE(QFontInfo(proportional).fixedPitch());
    terminal.SetFont(TerminalFont{proportional, QColor(Qt::green)});
    const TerminalFont font = terminal.Font();
    EXPECT_EQ(font.font.family(), expectedReplacementFamily());
    EXPECT_EQ(font.font.pointSize(), 9);
    EXPECT_EQ(font.font.weight(), QFont::Normal);
    EXPECT_FALSE(font.font.italic());
    EXPECT_FALSE(font.font.underline());
    EXPECT_FALSE(font.font.strikeOut());
    EXPECT_TRUE(font.font.fixedPitch());
    EXPECT_EQ(font.color, QColor(Qt::green));
}

TEST(Terminal, newFontKeepsThePaneSizeInWholeCells)
{
    TApdTerminal terminal;
    terminal.SetFont(courier());
    const QSize before = terminal.size();
    QFont big(QStringLiteral("Liberation Mono"));
    big.setPixelSize(17);
    terminal.SetFont(TerminalFont{big, QColor(Qt::cyan)});
    const QSize cell = terminal.CellSize();
    EXPECT_EQ(cell, QSize(QFontMetrics(big).averageCharWidth(), QFontMetrics(big).height()));
    EXPECT_EQ(terminal.width(), before.width() / cell.width() * cell.width());
    EXPECT_EQ(terminal.height(), before.height() / cell.height() * cell.height());
    EXPECT_EQ(terminal.ShownColumns(), before.width() / cell.width());
}

TEST(Terminal, newFontCutsALargePaneToOnePage)
{
    TApdTerminal terminal;
    terminal.resize(3000, 2000);
    terminal.SetFont(courier());
    const QSize cell = terminal.CellSize();
    EXPECT_EQ(terminal.size(), QSize(80 * cell.width(), 25 * cell.height()));
    EXPECT_EQ(terminal.ShownRows(), 25);
}

} // namespace

// Copy and recall: the pane's own keys, which send nothing of themselves.
namespace {

// What the screen reader was last told as an announcement.
QString lastAnnouncement(const std::vector<QString>& told)
{
    return told.empty() ? QString() : told.back();
}

class PaneKeys : public TerminalOnPty
{
protected:
    PaneKeys()
    {
        AccessEvents::setWatcher([this](QAccessibleEvent& event) {
            if (event.type() == QAccessible::ObjectShow)
                if (QAccessibleInterface* iface = event.accessibleInterface();
                    iface && iface->role() == QAccessible::Notification)
                    announced.push_back(iface->text(QAccessible::Name));
        });
    }
    ~PaneKeys() override { AccessEvents::setWatcher({}); }

    void drag(QPoint from, QPoint to)
    {
        QWidget* area = terminal.viewport();
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), area->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, to);
    }
    QPoint cellCentre(int row, int column) const
    {
        return terminal.CellRect(row, column).center();
    }

    std::vector<QString> announced;
};

TEST_F(PaneKeys, ctrlCGoesToTheNodeAndCtrlShiftCOnlyCopies)
{
    receive("hello  \r\nworld");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&terminal, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&terminal, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClicks(&terminal, "#");
    EXPECT_EQ(pty.receive(3000, 2), QByteArray("\x03#"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello\nworld"));
    EXPECT_EQ(lastAnnouncement(announced), QStringLiteral("2 lines copied"));
}

// Without a mark: the rows shown, wherever the view is (scrollback mode
// moves it), without trailing blanks and nothing below the rows written.
TEST_F(PaneKeys, copyWithoutAMarkTakesTheRowsShown)
{
    receiveLines(0, 29); // rows 23 to 30 shown, row 30 the cursor's, blank
    QTest::keyClick(&terminal, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList expected;
    for (int i = 23; i <= 29; ++i)
        expected << QStringLiteral("line %1").arg(i);
    expected << QString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(lastAnnouncement(announced), QStringLiteral("8 lines copied"));

    terminal.SetScrollback(true);
    terminal.verticalScrollBar()->setValue(0);
    terminal.CopyToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("line 7")));
}

// What is pasted elsewhere is text: a tab the node sent is a blank and a bell
// is nothing, though the pane shows their pictures.
TEST_F(PaneKeys, copiedTextHasNoPicturesOfControlBytes)
{
    receive("Q7ZZZ says:\tsee you\a\r\n");
    ASSERT_EQ(TerminalGlyphs::rowText(terminal.Buffer(), 0),
              QStringLiteral("Q7ZZZ says:\u25CBsee you\u2022"));
    terminal.CopyToClipboard();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Q7ZZZ says: see you\n")))
        << QGuiApplication::clipboard()->text().toStdString();
    drag(cellCentre(0, 0), cellCentre(0, 20));
    terminal.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Q7ZZZ says: see you"));
}

// A mark made by dragging, either way: from the cell pressed to the cell
// dragged to, both included; it stays on its text as new rows push the
// rows up, and goes with Clear Terminal.
TEST_F(PaneKeys, aMarkFromTheMouseIsWhatIsCopied)
{
    receive("DX de Q1ABC:  14025.0  Q9XYZ  cq\r\nsecond row   \r\nthird");
    drag(cellCentre(0, 6), cellCentre(1, 5));
    ASSERT_TRUE(terminal.HasSelection());
    QTest::keyClick(&terminal, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Q1ABC:  14025.0  Q9XYZ  cq\nsecond"));
    EXPECT_EQ(lastAnnouncement(announced), QStringLiteral("2 lines copied"));

    drag(cellCentre(2, 4), cellCentre(1, 7)); // backwards
    receiveLines(0, 230); // the marked rows move up, then go out at the top
    receive("");
    terminal.CopyToClipboard();
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("row\nthird"));
    EXPECT_FALSE(terminal.HasSelection());

    drag(cellCentre(terminal.TopRow(), 0), cellCentre(terminal.TopRow(), 3));
    receive("x\r\n");
    terminal.CopyToClipboard();
    const QString marked = QGuiApplication::clipboard()->text();
    EXPECT_EQ(marked.size(), 4);
    EXPECT_TRUE(marked.startsWith(QStringLiteral("line")));
    EXPECT_EQ(lastAnnouncement(announced), QStringLiteral("1 line copied"));
    terminal.ClearAll();
    EXPECT_FALSE(terminal.HasSelection());
}

// F7 types the line typed before (erasing what is being typed first), F8
// the one after; the node gets the bytes, as it gets typed keys, and Enter
// sends the recalled line. The screen reader hears the line recalled.
TEST_F(PaneKeys, f7AndF8TypeTheLinesTypedBefore)
{
    QTest::keyClicks(&terminal, "sh/dz");
    QTest::keyClick(&terminal, Qt::Key_Backspace);
    QTest::keyClicks(&terminal, "x");
    QTest::keyClick(&terminal, Qt::Key_Return);
    QTest::keyClicks(&terminal, "sh/ann");
    QTest::keyClick(&terminal, Qt::Key_Return);
    QTest::keyClicks(&terminal, "bye");
    EXPECT_EQ(pty.receive(3000, 20), QByteArray("sh/dz\bx\rsh/ann\rbye"));

    const struct
    {
        Qt::Key key;
        QByteArray sent;
        const char* told;
    } steps[] = {
        {Qt::Key_F7, "\b\b\bsh/ann", "sh/ann"},
        {Qt::Key_F7, "\b\b\b\b\b\bsh/dx", "sh/dx"},
        {Qt::Key_F7, "", "No older typed line"},
        {Qt::Key_F8, "\b\b\b\b\bsh/ann", "sh/ann"},
        {Qt::Key_F8, "\b\b\b\b\b\b", "Blank line"},
        {Qt::Key_F8, "", "No newer typed line"},
        {Qt::Key_F7, "sh/ann", "sh/ann"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.told);
        QTest::keyClick(&terminal, step.key);
        QTest::keyClicks(&terminal, "#");
        EXPECT_EQ(pty.receive(3000, int(step.sent.size()) + 1), step.sent + "#");
        QTest::keyClick(&terminal, Qt::Key_Backspace);
        EXPECT_EQ(pty.receive(3000, 1), QByteArray("\b"));
        EXPECT_EQ(lastAnnouncement(announced), QLatin1String(step.told));
    }
    QTest::keyClick(&terminal, Qt::Key_Return);
    QTest::keyClick(&terminal, Qt::Key_F7);
    EXPECT_EQ(pty.receive(3000, 7), QByteArray("\rsh/ann"));

    // In scrollback mode too; with the port closed nothing goes out.
    terminal.SetScrollback(true);
    QTest::keyClick(&terminal, Qt::Key_F7);
    EXPECT_EQ(pty.receive(3000, 11), QByteArray("\b\b\b\b\b\bsh/dx"));
    port.SetOpen(false);
    QTest::keyClick(&terminal, Qt::Key_F8);
    port.SetOpen(true);
    QTest::keyClicks(&terminal, "#");
    EXPECT_EQ(pty.receive(3000, 1), QByteArray("#"));
}

} // namespace
