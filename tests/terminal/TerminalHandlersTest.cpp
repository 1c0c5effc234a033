// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal pane in the main window: the scrollback keys with the pause
// and resume characters, Clear Terminal and the Font command.
#include "ComPort.h"
#include "ComPortNames.h"
#include "FontDialog.h"
#include "Glyphs.h"
#include "Kxmemo16.h"
#include "MainWindowFixture.h"
#include "Pty.h"
#include "SerialDevice.h"
#include "Terminal.h"
#include "TestHook.h"

#include <QDeadlineTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The default modifier lets a case name a plain key as {Qt::Key_End} and add the second member
// only where Shift or Ctrl matters.
struct Press
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The main window with port 1 on the slave of a pseudo-terminal; the test
// plays the node on the master.
class TerminalInMainWindow : public MainWindowTest
{
protected:
    // Gives port number 1 the slave's path and selects it, but leaves the port closed, so that
    // each test chooses when, or whether, to call openPort().
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        TTarvik16main& w = start();
        w.Session->portNames().setMappings({{1, pty.slavePath()}});
        w.ApdComPort1->SetComNumber(1);
        w.show();
        w.activateWindow();
        // A widget reports hasFocus() only in the active window, so the focus checks of the font
        // tests depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp stopped at the pty check, before start(), so there may be
        // no window to close. The port is closed here while pty, a member of this fixture, still
        // exists.
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
    }

    TTarvik16main& w() { return *window; }
    TApdTerminal& pane() { return *window->ApdTerminal1; }
    QString label() const { return window->ScrollbackModeLabel->text(); }

    void openPort() { w().ApdComPort1->SetOpen(true); }

    void press(const Press& p) { QTest::keyClick(&pane(), p.key, p.modifiers); }

    // Everything the program sent to the node before a marker typed now:
    // bytes sent earlier arrive before it.
    QByteArray sentBeforeMarker()
    {
        // The marker is typed into the pane like any other key, so the port must be open. After a
        // single Page Up the node gets 0x13 and then '#', and the function returns just 0x13.
        // Bytes that a test has already read from pty do not show up again.
        QTest::keyClicks(&pane(), "#");
        QByteArray bytes;
        QDeadlineTimer deadline(5000);
        // The bytes can arrive in several pieces, so reading goes on until the marker is the last
        // byte or the five seconds are over.
        while (!bytes.endsWith('#') && !deadline.hasExpired())
            bytes += pty.receive(100, 1);
        // ASSERT_TRUE needs a function that returns void, so a missing marker is recorded as a
        // failure here and the test goes on.
        EXPECT_TRUE(bytes.endsWith('#')) << "the marker never reached the node";
        bytes.chop(1);
        return bytes;
    }

    // Sends text from the node and waits until the pane shows its last line.
    void receiveLines(int first, int last)
    {
        QByteArray bytes;
        // Both ends are included and each line ends with a line break: 0 to 29 gives 30 lines and
        // leaves the cursor on an empty row below them.
        for (int i = first; i <= last; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        pty.send(bytes);
        const QString lastLine = QStringLiteral("line %1").arg(last);
        ASSERT_TRUE(QTest::qWaitFor([&] { return paneRows().contains(lastLine); }));
    }

    // Reads the whole buffer from row 0, not just the rows in view. The row of the cursor counts
    // too, which is why expected lists end with an empty string and a cleared pane gives exactly
    // one empty row.
    QStringList paneRows()
    {
        QStringList rows;
        for (int r = 0; r < pane().Buffer().rowsWritten(); ++r)
            rows << TerminalGlyphs::rowText(pane().Buffer(), r);
        return rows;
    }

    Pty pty;
};

// One row of the key table: the keys pressed in order, then the bytes the node must have received
// and the mode and label that must remain after the last key.
struct KeyCase
{
    const char* name;
    std::vector<Press> presses;
    QByteArray sent;
    bool scrollback;
    const char* label;
};

// Printed by its name: the bytes of the whole case hold padding never set.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScrollbackKeys : public TerminalInMainWindow, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(ScrollbackKeys, sendPauseAndResumeOnceAndShowTheMode)
{
    const KeyCase& c = GetParam();
    openPort();
    for (const Press& p : c.presses)
        press(p);
    // The marker is typed before the mode and the label are read, so these checks also require
    // that an ordinary key leaves both alone.
    EXPECT_EQ(sentBeforeMarker(), c.sent);
    EXPECT_EQ(pane().Scrollback(), c.scrollback);
    EXPECT_EQ(label(), QString::fromLatin1(c.label));
}

// 0x13 is XOFF, the default pause character, and 0x11 is XON, the default resume character. Each
// is expected only when the mode changes: two Page Ups give one 0x13, and End in normal mode gives
// nothing. Esc differs from End in that it is itself sent, after the resume character if there is
// one.
INSTANTIATE_TEST_SUITE_P(
    PortOpen, ScrollbackKeys,
    ::testing::Values(
        KeyCase{"pageUpPausesOnce",
                {{Qt::Key_PageUp}, {Qt::Key_PageUp}},
                "\x13",
                true,
                "Scrollback Mode"},
        KeyCase{"upArrowPausesOnce", {{Qt::Key_Up}, {Qt::Key_Up}}, "\x13", true, "Scrollback Mode"},
        KeyCase{"ctrlPageUpPauses",
                {{Qt::Key_PageUp, Qt::ControlModifier}},
                "\x13",
                true,
                "Scrollback Mode"},
        KeyCase{
            "shiftUpPauses", {{Qt::Key_Up, Qt::ShiftModifier}}, "\x13", true, "Scrollback Mode"},
        KeyCase{"endResumesOnce",
                {{Qt::Key_PageUp}, {Qt::Key_End}, {Qt::Key_End}},
                "\x13\x11",
                false,
                "Normal Mode"},
        KeyCase{"shiftEndResumes",
                {{Qt::Key_Up}, {Qt::Key_End, Qt::ShiftModifier}},
                "\x13\x11",
                false,
                "Normal Mode"},
        KeyCase{"escInScrollbackResumesThenSendsEsc",
                {{Qt::Key_PageUp}, {Qt::Key_Escape}},
                "\x13\x11\x1b",
                false,
                "Normal Mode"},
        KeyCase{"escInNormalModeSendsOnlyEsc", {{Qt::Key_Escape}}, "\x1b", false, "Normal Mode"},
        KeyCase{"endInNormalModeSendsNothing", {{Qt::Key_End}}, "", false, "Normal Mode"},
        KeyCase{"otherKeysOnlyType",
                {{Qt::Key_PageDown}, {Qt::Key_Down}, {Qt::Key_A}},
                "a",
                false,
                "Normal Mode"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The second End and the Up arrow change no mode, yet the label must be written again. Overwriting
// it with "stale" first makes a skipped write visible.
TEST_F(TerminalInMainWindow, labelIsWrittenOnEveryPress)
{
    openPort();
    press({Qt::Key_End});
    w().ScrollbackModeLabel->setText(QStringLiteral("stale"));
    press({Qt::Key_End});
    EXPECT_EQ(label(), QStringLiteral("Normal Mode"));
    press({Qt::Key_PageUp});
    w().ScrollbackModeLabel->setText(QStringLiteral("stale"));
    press({Qt::Key_Up});
    EXPECT_EQ(label(), QStringLiteral("Scrollback Mode"));
}

TEST_F(TerminalInMainWindow, pageUpMovesTheViewAndEndBringsItBack)
{
    openPort();
    receiveLines(0, 29); // rows 23 to 30 shown
    // The 30 lines and the empty cursor row are rows 0 to 30. Eight of them fit in the view, so
    // the top row is 31 - 8 = 23.
    ASSERT_EQ(pane().TopRow(), 23);
    press({Qt::Key_PageUp});
    // Page Up moves by a full view of eight rows, 23 to 15 to 7, and the Up arrow by one, to 6.
    EXPECT_EQ(pane().TopRow(), 15);
    press({Qt::Key_PageUp});
    EXPECT_EQ(pane().TopRow(), 7);
    press({Qt::Key_Up});
    EXPECT_EQ(pane().TopRow(), 6);
    press({Qt::Key_End});
    EXPECT_EQ(pane().TopRow(), 23);
    // Three keys scrolled back, but only the first changed the mode, so there is a single pause
    // before the resume.
    EXPECT_EQ(sentBeforeMarker(), QByteArray("\x13\x11"));
}

TEST_F(TerminalInMainWindow, upArrowThatStartsScrollbackMovesOneRow)
{
    openPort();
    receiveLines(0, 29);
    press({Qt::Key_Up});
    // The key that enters scrollback mode must scroll as well, here from 23 to 22, and not just
    // switch the mode.
    EXPECT_EQ(pane().TopRow(), 22);
}

TEST_F(TerminalInMainWindow, changedPauseAndResumeCharactersAreSent)
{
    openPort();
    // The characters are changed on a port that is already open, so the pane must use the port's
    // current values at each key press.
    w().ApdComPort1->SetXOffChar('P');
    w().ApdComPort1->SetXOnChar('Q');
    press({Qt::Key_PageUp});
    press({Qt::Key_End});
    EXPECT_EQ(sentBeforeMarker(), QByteArray("PQ"));
}

TEST_F(TerminalInMainWindow, portClosedSwitchesModeAndLabelAndSendsNothing)
{
    press({Qt::Key_PageUp});
    EXPECT_TRUE(pane().Scrollback());
    EXPECT_EQ(label(), QStringLiteral("Scrollback Mode"));
    press({Qt::Key_Escape});
    EXPECT_FALSE(pane().Scrollback());
    EXPECT_EQ(label(), QStringLiteral("Normal Mode"));
    // Scrollback mode is entered again before the port opens. The empty result below shows that
    // opening it does not send the pause afterwards.
    press({Qt::Key_Up});
    openPort();
    EXPECT_EQ(sentBeforeMarker(), QByteArray());
}

TEST_F(TerminalInMainWindow, resumeIsLostWhenThePortClosedDuringScrollback)
{
    openPort();
    press({Qt::Key_PageUp});
    ASSERT_EQ(pty.receive(5000, 1), QByteArray("\x13")); // out before the port closes
    w().ApdComPort1->SetOpen(false);
    press({Qt::Key_End});
    EXPECT_EQ(label(), QStringLiteral("Normal Mode"));
    openPort();
    // The first 0x13 was read above, so an empty result means that neither End on the closed port
    // nor the reopening sent a resume.
    EXPECT_EQ(sentBeforeMarker(), QByteArray());
    // Only leaving scrollback mode again with the port open resumes the node.
    press({Qt::Key_PageUp});
    press({Qt::Key_End});
    EXPECT_EQ(sentBeforeMarker(), QByteArray("\x13\x11"));
}

TEST_F(TerminalInMainWindow, fullOutputBufferSendsNothingButSwitchesMode)
{
    openPort();
    w().ApdComPort1->SetOutSize(0); // no free byte
    press({Qt::Key_PageUp});
    EXPECT_EQ(label(), QStringLiteral("Scrollback Mode"));
    // The marker needs room in the output buffer to get out. Its arriving alone also shows that
    // the pause was dropped and not kept for later.
    w().ApdComPort1->SetOutSize(4096);
    EXPECT_EQ(sentBeforeMarker(), QByteArray());
}

// A device that opens but takes no byte to send.
class RefusingDevice : public SerialDevice
{
public:
    void open(const QString&, const PortSettings&) override { m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QByteArray readAll() override { return {}; }
    qint64 bytesAvailable() const override { return 0; }
    // Each write is refused while bytesToWrite() stays 0, so the failure comes from the device and
    // not from a backlog of unsent bytes.
    bool write(const QByteArray&) override { return false; }
    qint64 bytesToWrite() const override { return 0; }

private:
    bool m_open = false;
};

TEST_F(TerminalInMainWindow, refusedPauseKeepsModeAndLabelAndStopsTheKey)
{
    TApdComPort refusing(std::make_unique<RefusingDevice>());
    refusing.SetComNumber(1);
    refusing.SetOpen(true);
    openPort();
    // The lines must come in through the real port before the swap, as the refusing device never
    // delivers any bytes.
    receiveLines(0, 29);
    TApdComPort* const mainPort = w().ApdComPort1;
    w().ApdComPort1 = &refusing; // the pause goes to the refusing device

    press({Qt::Key_PageUp});
    // Put back before the first ASSERT, which may leave the test early: TearDown closes the port
    // through this pointer, and refusing is gone by then.
    w().ApdComPort1 = mainPort;

    // ASSERT rather than EXPECT, because the next lines index the first recorded box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Tarvik 16"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Failed to put entire block."));
    EXPECT_FALSE(pane().Scrollback());
    EXPECT_EQ(label(), QStringLiteral("Normal Mode"));
    // The view still starts at the row where receiveLines left it, so the refused key did not
    // scroll either.
    EXPECT_EQ(pane().TopRow(), 23);
    refusing.SetOpen(false);
}

TEST_F(TerminalInMainWindow, textReceivedInScrollbackIsMissingFromPaneButReachesTheLists)
{
    w().Monitor1Click(); // opens the port with the line trigger
    ASSERT_TRUE(w().ApdComPort1->Open());
    receiveLines(0, 2);
    press({Qt::Key_PageUp});
    pty.send("DX de K1ABC:     14025.0  W1AW         cq\r\n");
    TkxMemo& dx = *w().kxDXWindow;
    // Seeing the spot in the DX window proves that it was received and handled, so its absence
    // from the pane below is not a matter of timing.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (qsizetype i = 0; i < dx.LineCount(); ++i)
            if (dx.Line(i).contains(QStringLiteral("W1AW")))
                return true;
        return false;
    }));
    press({Qt::Key_End});
    receiveLines(3, 3);
    EXPECT_EQ(paneRows(),
              (QStringList{QStringLiteral("line 0"), QStringLiteral("line 1"),
                           QStringLiteral("line 2"), QStringLiteral("line 3"), QString()}));
}

TEST_F(TerminalInMainWindow, clearTerminalInScrollbackKeepsModeAndEndStillResumes)
{
    openPort();
    receiveLines(0, 29);
    press({Qt::Key_PageUp});
    w().ClearTerminal1->trigger();
    EXPECT_EQ(paneRows(), QStringList{QString()});
    EXPECT_EQ(label(), QStringLiteral("Scrollback Mode"));
    EXPECT_TRUE(pane().Scrollback());
    press({Qt::Key_End});
    // Exactly one pause and one resume: clearing sends nothing itself and does not lose the fact
    // that the node is paused.
    EXPECT_EQ(sentBeforeMarker(), QByteArray("\x13\x11"));
}

TEST_F(TerminalInMainWindow, clearTerminalEmptiesTheHistory)
{
    openPort();
    // These 251 lines are far more than the view holds, so the checks below cover rows that have
    // scrolled out of sight as well.
    receiveLines(0, 250);
    w().ClearTerminal1Click();
    EXPECT_EQ(paneRows(), QStringList{QString()});
    EXPECT_EQ(pane().TopRow(), 0);
    EXPECT_EQ(pane().Buffer().cursorRow(), 0);
    EXPECT_EQ(pane().Buffer().cursorColumn(), 0);
}

// The Font command.

QString replacementFamily()
{
    // The expected family depends on the fonts installed, so the test works it out instead of
    // naming one.
    if (QFontDatabase::families().contains(QStringLiteral("Terminal")))
        return QStringLiteral("Terminal");
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

TEST_F(TerminalInMainWindow, fontDialogStartsAtThePaneFont)
{
    TerminalFont offered;
    // The hook stands in for the user: it can read or change the dialog, and its result is the
    // answer, true for OK and false for Cancel.
    const TestHook answer(&TFontDialog::SetTestHook, [&](TFontDialog& dialog) {
        offered = dialog.Font();
        return false;
    });
    w().Font1->trigger();
    // QFontInfo gives the font really used, whereas QFont only repeats what was asked for, and the
    // two can differ when a family is not installed.
    EXPECT_EQ(QFontInfo(offered.font).family(), QFontInfo(pane().Font().font).family());
    EXPECT_EQ(QFontInfo(offered.font).pixelSize(), 12);
    EXPECT_EQ(offered.color, QColor(Qt::yellow));
}

TEST_F(TerminalInMainWindow, proportionalFontGivesTerminalAtNinePointsInChosenColour)
{
    const TestHook answer(&TFontDialog::SetTestHook, [](TFontDialog& dialog) {
        // A proportional family with a size and slant of its own: the checks below find 9 points
        // and no italics, so only the colour of this choice survives.
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSize(16);
        font.setItalic(true);
        dialog.SetFont(TerminalFont{font, QColor(Qt::green)});
        return true;
    });
    // The focus is moved away first; otherwise the hasFocus() check at the end would hold without
    // the command doing anything.
    w().kxDXWindow->setFocus();
    w().Font1Click();
    const TerminalFont font = pane().Font();
    EXPECT_EQ(font.font.family(), replacementFamily());
    EXPECT_EQ(font.font.pointSize(), 9);
    EXPECT_FALSE(font.font.italic());
    EXPECT_EQ(font.color, QColor(Qt::green));
    EXPECT_TRUE(pane().hasFocus());

    // The next Font command starts from the replacement.
    TerminalFont offered;
    // Set while the first hook is still in scope, this one must answer the next dialog. It only
    // reads the font offered and cancels.
    const TestHook answerAgain(&TFontDialog::SetTestHook, [&](TFontDialog& dialog) {
        offered = dialog.Font();
        return false;
    });
    w().Font1Click();
    EXPECT_EQ(QFontInfo(offered.font).family(), QFontInfo(font.font).family());
    EXPECT_EQ(offered.font.pointSize(), 9);
    EXPECT_EQ(offered.color, QColor(Qt::green));
}

TEST_F(TerminalInMainWindow, fixedFontAndColourAreTaken)
{
    const TestHook answer(&TFontDialog::SetTestHook, [](TFontDialog& dialog) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(11);
        dialog.SetFont(TerminalFont{font, QColor(Qt::cyan)});
        return true;
    });
    w().Font1Click();
    EXPECT_EQ(QFontInfo(pane().Font().font).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(pane().Font().color, QColor(Qt::cyan));
    const QFontMetrics metrics(pane().Font().font);
    // The cell of the pane must follow the new font: average character width by line height.
    EXPECT_EQ(pane().CellSize(), QSize(metrics.averageCharWidth(), metrics.height()));
}

TEST_F(TerminalInMainWindow, cancelChangesNothingAndFocusReturnsToThePane)
{
    const TerminalFont before = pane().Font();
    const QSize size = pane().size();
    const TestHook answer(&TFontDialog::SetTestHook, [](TFontDialog& dialog) {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(20);
        // The dialog holds a new font and colour when it is cancelled, so the test notices if the
        // pane takes them over regardless of the answer.
        dialog.SetFont(TerminalFont{font, QColor(Qt::red)});
        return false;
    });
    w().kxDXWindow->setFocus();
    w().Font1Click();
    EXPECT_EQ(pane().Font().font, before.font);
    EXPECT_EQ(pane().Font().color, before.color);
    EXPECT_EQ(pane().size(), size);
    EXPECT_TRUE(pane().hasFocus());
}

} // namespace
