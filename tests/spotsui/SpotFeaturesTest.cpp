// SPDX-License-Identifier: GPL-3.0-or-later
// The spot features on the real main window, its port on a pseudo-terminal:
// the filter in front of the DX window, the look of wanted lines, the
// country in the tool tip and for the screen reader, tuning from the
// keyboard against the real rigctld, and the settings file.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "../spots/Fifo.h"
#include "AccessibleEvents.h"
#include "TestHook.h"

#include "CellBuffer.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "Rigctld.h"
#include "SendSpotDialog.h"
#include "SendSpotFeature.h"
#include "SpotFeatures.h"
#include "Terminal.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QScrollBar>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

namespace {

QString terminalText(const TApdTerminal& pane)
{
    QString text;
    const CellBuffer& b = pane.Buffer();
    for (int row = 0; row < b.rowsWritten(); ++row)
        text += QString::fromLatin1(b.rowBytes(row).c_str()).trimmed() + QLatin1Char('\n');
    return text;
}

// Runs the main window with COM1 on the slave side of a pseudo-terminal, so what pty.send() writes
// reaches it as bytes from the port. A test puts its files into dataDir first, then calls
// startMonitoring(), then sendLines().
class SpotsOnTheWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dataDir.isValid());
        // Set before the window starts, because the country file and the spot log are looked for
        // below this folder; the user's own files stay out of the test.
        qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
        ASSERT_TRUE(pty.isValid());
    }
    void TearDown() override
    {
        // window is null when a test has closed it or never started one. The port is closed while
        // the pseudo-terminal, a member that goes only after TearDown(), still exists.
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }
    TTarvik16main& startMonitoring(const QByteArray& settings = {})
    {
        // settings is added after the [Ports] section, so it has to begin with a section header of
        // its own.
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n" + settings);
        TTarvik16main& w = start();
        w.Monitor1->trigger();
        EXPECT_TRUE(w.ApdComPort1->Open());
        return w;
    }
    void installCountryFile()
    {
        // QFile::copy() makes no folders and does not overwrite, so the folder comes first and a
        // second call in one test would fail. The tests call this before the window starts.
        QDir().mkpath(dataDir.filePath(QStringLiteral("Tarvik16")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE),
                                dataDir.filePath(QStringLiteral("Tarvik16/cty.dat"))));
    }
    // Sends the lines and waits until the last one is in the terminal pane.
    void sendLines(const QList<QByteArray>& lines)
    {
        QByteArray bytes;
        for (const QByteArray& l : lines)
            bytes += l + "\r\n";
        // The port delivers in order, so once this marker is in the pane the lines before it have
        // gone through. The marker stays there, and a second call in the same test would find the
        // old one and not wait; no test calls this twice.
        bytes += "end of batch\r\n";
        pty.send(bytes);
        QTRY_VERIFY_WITH_TIMEOUT(
            terminalText(*window->ApdTerminal1).contains(QStringLiteral("end of batch")), 10000);
    }
    QTemporaryDir dataDir;
    Pty pty;
};

TEST_F(SpotsOnTheWindow, hiddenBandNeverReachesTheDXWindowButShowsInTheTerminal)
{
    TTarvik16main& w = startMonitoring();
    SpotFilter filter;
    filter.setBandShown(Band::B40m, false);
    filter.setModeShown(Mode::FT8, false);
    w.Spots->setFilter(filter);
    // 7025.0 falls to the band. 14074.0 lies in 20m, which is shown, so it can be held back only
    // by its mode, FT8. The last line begins like a spot but has no frequency, so no filter
    // applies and it must pass.
    sendLines({"DX de Q1ABC:     7025.0  Q9XYZ        CQ                     1200Z",
               "DX de Q1ABC:    14025.0  Q9XYZ        CQ                     1201Z",
               "DX de Q1ABC:    14074.0  Q9XYA        -10 dB                 1202Z",
               "DX de the node's own notice, no spot"});
    EXPECT_EQ(windowLines(*w.kxDXWindow),
              (QStringList{"DX Window",
                           "DX de Q1ABC:    14025.0  Q9XYZ        CQ                     1201Z",
                           "DX de the node's own notice, no spot"}));
    const QString pane = terminalText(*w.ApdTerminal1);
    EXPECT_TRUE(pane.contains(QStringLiteral("7025.0  Q9XYZ")));
    EXPECT_TRUE(pane.contains(QStringLiteral("14074.0  Q9XYA")));
}

TEST_F(SpotsOnTheWindow, boundAndDuplicateRuleStayTheWindows)
{
    TTarvik16main& w = startMonitoring();
    SpotFilter filter;
    filter.setBandShown(Band::B40m, false);
    w.Spots->setFilter(filter);
    QList<QByteArray> lines;
    QStringList shown;
    for (int i = 0; i < 300; ++i) {
        // Four lines a round, 1200 in all, of which one a round may reach the window. The
        // held-back line goes between the shown one and its duplicate, so it would show if it
        // disturbed the duplicate rule.
        const QByteArray call = "Q9A" + QByteArray::number(i);
        lines << "DX de Q1ABC: 14025.0 " + call + " 1200Z";           // shown
        lines << "DX de Q1ABC: 7025.0 " + call + " 1200Z";            // held back
        lines << "dx de q1abc: 14025.0 " + call + " 1200Z";           // not a spot line at all
        lines << "DX de Q1ABC: 14025.0 " + call.toLower() + " 1200Z"; // a duplicate
        shown << QString::fromLatin1("DX de Q1ABC: 14025.0 " + call + " 1200Z");
    }
    sendLines(lines);
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxDXWindow).size(), 255, 10000);
    // The window holds 255 lines. Of the 300 shown ones the first 45 are gone, the heading too, so
    // the list starts at Q9A45.
    EXPECT_EQ(windowLines(*w.kxDXWindow), shown.mid(300 - 255));
}

TEST_F(SpotsOnTheWindow, wantedLineStandsOutAndCountryIsInTipAndDescription)
{
    installCountryFile();
    TTarvik16main& w = startMonitoring();
    EXPECT_EQ(w.Spots->countries().countryCount(), 4);
    w.Spots->setSound([] {});
    w.Spots->setAlertSettings({{QStringLiteral("Q9XYZ")}, {}, false, false});
    sendLines({"DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z", "DX de Q1ABC: 14030.0 Q1DEF CQ 1201Z"});
    w.kxDXWindow->SetDeferredMirror(false);
    QTextBlock wanted = w.kxDXWindow->document()->findBlockByNumber(1);
    QTextBlock other = w.kxDXWindow->document()->findBlockByNumber(2);
    ASSERT_EQ(wanted.text(), "DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z");
    EXPECT_TRUE(wanted.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(other.blockFormat().hasProperty(QTextFormat::BackgroundBrush));

    // An alert list changed later is shown on the lines already there.
    w.Spots->setAlertSettings({{QStringLiteral("Q1*")}, {}, false, false});
    EXPECT_FALSE(w.kxDXWindow->document()->findBlockByNumber(1).blockFormat().hasProperty(
        QTextFormat::BackgroundBrush));
    EXPECT_TRUE(w.kxDXWindow->document()->findBlockByNumber(2).blockFormat().hasProperty(
        QTextFormat::BackgroundBrush));

    // The caret on a line: what the screen reader reads names the country.
    QTextCursor caret(w.kxDXWindow->document()->findBlockByNumber(1));
    w.kxDXWindow->setTextCursor(caret);
    // Q9XYZ is no longer wanted after the change above, so the note starts with the call and not
    // with "Wanted:". The full stop and blank part it from the window's own text.
    EXPECT_TRUE(w.kxDXWindow->accessibleDescription().startsWith(
        QStringLiteral("Q9XYZ, Kingdom of Q9, EU, CQ zone 14, ITU zone 28, 14025.0 kHz, 20m CW. ")))
        << w.kxDXWindow->accessibleDescription().toStdString();
    EXPECT_TRUE(w.kxDXWindow->accessibleDescription().endsWith(
        QStringLiteral("The DX spots received from the cluster, newest last")));
    EXPECT_TRUE(
        w.Spots->lineNote("DX de Q1ABC: 14030.0 Q1DEF CQ 1201Z").contains("Republic of Q1"));

    // Changing the alerts again keeps the window's own description once.
    w.Spots->setAlertSettings({{QStringLiteral("Q9*")}, {}, false, false});
    // The caret has not moved, so the change of the list alone must renew the description.
    // Comparing the whole text shows that the old note is gone and the window's own text was not
    // added twice.
    EXPECT_EQ(w.kxDXWindow->accessibleDescription(),
              QStringLiteral("Wanted: Q9XYZ, Kingdom of Q9, EU, CQ zone 14, ITU zone 28, 14025.0 "
                             "kHz, 20m CW. The DX spots received from the cluster, newest last"));
}

TEST_F(SpotsOnTheWindow, withoutACountryFileEverythingElseWorks)
{
    TTarvik16main& w = startMonitoring();
    EXPECT_TRUE(w.Spots->countries().isEmpty());
    EXPECT_EQ(w.Spots->countryState(), "No country file found.");
    sendLines({"DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"});
    // Without a country the note goes straight from the call to the frequency; continent and zones
    // are left out, not shown as empty. The line names no mode, so CW comes from 14025.0.
    EXPECT_EQ(w.Spots->lineNote("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"),
              "Q9XYZ, 14025.0 kHz, 20m CW");
    EXPECT_EQ(w.kxDXWindow->LineCount(), 2);
}

// What the station's log says of a spot shows on its line: a new country,
// band or mode is marked (underlined, more than a colour), and every note
// says the status in words for the tool tip and the screen reader.
TEST_F(SpotsOnTheWindow, neededSpotsAreMarkedAndTheirNotesSayWhy)
{
    TTarvik16main& w = startMonitoring();
    w.Spots->setNeeded([](const Spot& spot) {
        return spot.call == "Q9XYZ"   ? Needed::NewCountry
               : spot.call == "Q1DEF" ? Needed::Worked
               : spot.call == "Q2GHI" ? Needed::NewBand
                                      : Needed::Nothing;
    });
    // Q2GHI is wanted and a new band at once. The wanted look wins, so the line is not underlined,
    // but the note still gives both reasons.
    w.Spots->setAlertSettings({{QStringLiteral("Q2GHI")}, {}, false, false});
    sendLines({"DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z", "DX de Q1ABC: 14030.0 Q1DEF CQ 1201Z",
               "DX de Q1ABC: 7010.0 Q2GHI CQ 1202Z", "DX de Q1ABC: 7012.0 Q3JKL CQ 1203Z"});
    w.kxDXWindow->SetDeferredMirror(false);
    const struct
    {
        int block;
        bool underlined;
        const char* note;
    } cases[] = {
        {1, true, "New country: Q9XYZ, 14025.0 kHz, 20m CW"},
        {2, false, "Worked: Q1DEF, 14030.0 kHz, 20m CW"},
        {3, false, "Wanted, new band: Q2GHI, 7010.0 kHz, 40m CW"}, // stands out instead
        {4, false, "Q3JKL, 7012.0 kHz, 40m CW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const QTextBlock block = w.kxDXWindow->document()->findBlockByNumber(c.block);
        QTextCursor cursor(block);
        // charFormat() tells the format of the character before the cursor, so one step to the
        // right makes it the line's first character.
        cursor.movePosition(QTextCursor::NextCharacter);
        EXPECT_EQ(cursor.charFormat().fontUnderline(), c.underlined);
        EXPECT_EQ(w.Spots->lineNote(block.text().toLatin1()).isEmpty(), false);
        // The description follows the caret, so the caret has to be on the line before it is read.
        // The note must be followed by ". " at once, which also shows that nothing, such as a
        // country, comes after the mode.
        w.kxDXWindow->setTextCursor(QTextCursor(block));
        EXPECT_TRUE(w.kxDXWindow->accessibleDescription().startsWith(
            QString::fromLatin1(c.note) + QStringLiteral(". ")))
            << w.kxDXWindow->accessibleDescription().toStdString();
    }
}

// Send Spot is off, saying why, until the Monitor port is open; then the
// dialog starts from the call under the DX window's caret and the node gets
// the line as the dialog showed it.
TEST_F(SpotsOnTheWindow, sendSpotWritesTheShownLineToTheMonitorPortOnlyWhileItIsOpen)
{
    // startMonitoring() would open the port at once, and this test needs to see the item before
    // that.
    writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
    TTarvik16main& w = start();
    QAction* item = w.SendSpot->SendSpot1;
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), "Monitoring is off: choose Monitor to reach the node first.");
    w.Monitor1->trigger();
    ASSERT_TRUE(w.ApdComPort1->Open());
    EXPECT_TRUE(item->isEnabled());

    sendLines({"DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"});
    w.kxDXWindow->SetDeferredMirror(false);
    w.kxDXWindow->setTextCursor(QTextCursor(w.kxDXWindow->document()->findBlockByNumber(1)));
    w.SendSpot->open();
    SendSpotDialog* dialog = w.SendSpot->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->callEdit->text(), "Q9XYZ");
    dialog->frequencyEdit->setText(QStringLiteral("14025.1"));
    dialog->commentEdit->setText(QStringLiteral("up 2"));
    dialog->sendButton->click();
    // The line is 22 bytes long: 21 characters and one carriage return, with no line feed. It
    // carries the typed 14025.1, not the 14025.0 of the spot.
    EXPECT_EQ(pty.receive(2000, 22), QByteArray("DX 14025.1 Q9XYZ up 2\r"));

    w.Monitor1->trigger();
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(SpotsOnTheWindow, aCountryFileWhereAPackagePutsOneIsFoundThere)
{
    // As on a machine with tlf installed: the package's place holds one.
    const QString tlf = dataDir.filePath(QStringLiteral("usr/share/tlf/cty.dat"));
    QDir().mkpath(QFileInfo(tlf).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE), tlf));
    // The first place is empty, since nothing was installed there, so the search must go on to the
    // second. The state names the file that was read.
    TestHook places(&CountryFile::SetTestHook, [&] {
        return QStringList{dataDir.filePath(QStringLiteral("Tarvik16/cty.dat")), tlf};
    });
    TTarvik16main& w = startMonitoring();
    EXPECT_EQ(w.Spots->countryState(), QStringLiteral("4 countries from %1.").arg(tlf));
    EXPECT_EQ(w.Spots->countryName("DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z"), "Kingdom of Q9");
}

TEST_F(SpotsOnTheWindow, aFifoAsCountryFileOrSpotLogNeitherHoldsTheStartNorGoesUnsaid)
{
    const QString fifoPath = dataDir.filePath(QStringLiteral("cty.fifo"));
    // Opening a FIFO for reading normally blocks until somebody opens the other end, so a start
    // that simply opened these paths would hang. Both must exist before the window does.
    Fifo countryFifo(fifoPath);
    QDir().mkpath(dataDir.filePath(QStringLiteral("Tarvik16")));
    Fifo logFifo(dataDir.filePath(QStringLiteral("Tarvik16/spots.csv")));
    ASSERT_TRUE(countryFifo.made() && logFifo.made());
    TTarvik16main& w = startMonitoring("[Country File]\nPath=" + fifoPath.toLocal8Bit() +
                                       "\n[Spot Log]\nEnabled=1\n");
    EXPECT_FALSE(countryFifo.released() || logFifo.released()) << "the start waited on a FIFO";
    EXPECT_EQ(
        w.Spots->countryState(),
        QStringLiteral("Cannot read the country file %1: it is not a regular file.").arg(fifoPath));
    // The two troubles are told in different ways: the country file's in the state text alone, the
    // spot log's in a message box. That is why exactly one box is expected.
    QTRY_COMPARE(boxes.boxes.size(), std::size_t(1));
    EXPECT_EQ(boxes.boxes.front().text,
              QStringLiteral("Cannot open the spot log %1: it is not a regular file.")
                  .arg(dataDir.filePath(QStringLiteral("Tarvik16/spots.csv"))));
}

// Send Spot opened with no band map reading the radio asks rigctld itself
// and fills in the radio's frequency.
TEST_F(SpotsOnTheWindow, sendSpotTakesTheRadiosFrequencyFromRigctld)
{
    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start()) << "rigctld (libhamlib-utils) is needed";
    TTarvik16main& w = startMonitoring(
        "[Rig Control]\nHost=127.0.0.1\nPort=" + QByteArray::number(rigctld.port()) + "\n");
    Spot spot;
    spot.kHz = 14030.5;
    spot.call = "Q9XYZ";
    spot.mode = Mode::CW;
    w.Spots->Tuning.tune(spot);
    // 14030.5 kHz is 14030500 Hz to rigctld. The dialog must not open before the radio is there,
    // or it could read an older frequency.
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.readBack(), QStringLiteral("14030500 CW"), 10000);
    w.SendSpot->SendSpot1->trigger();
    SendSpotDialog* dialog = w.SendSpot->dialog();
    ASSERT_NE(dialog, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->frequencyEdit->text(), QStringLiteral("14030.5"), 10000);
    dialog->close();
}

TEST_F(SpotsOnTheWindow, enterOnTheCaretLineTunesTheRealRadio)
{
    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start()) << "rigctld (libhamlib-utils) is needed";
    TTarvik16main& w = startMonitoring(
        "[Rig Control]\nHost=127.0.0.1\nPort=" + QByteArray::number(rigctld.port()) + "\n");
    sendLines({"DX de Q1ABC: 7003.5 Q9XYZ CW 1200Z", "DX de Q1ABC: 21074.0 Q9XYA 1201Z"});
    w.kxDXWindow->SetDeferredMirror(false);
    w.show();
    w.activateWindow();
    w.ApdTerminal1->setFocus();
    // The keyboard alone: into the DX window by its menu item, to the end,
    // up one line, Enter.
    w.Spots->GoToDXWindow1->trigger();
    ASSERT_EQ(w.focusWidget(), w.kxDXWindow);
    QTest::keyClick(w.kxDXWindow, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(w.kxDXWindow, Qt::Key_Up);
    AccessibleEvents events;
    QTest::keyClick(w.kxDXWindow, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.readBack(), QStringLiteral("7003500 CW"), 10000);
    // The tune says which spot it took, on the window and to the screen reader.
    QTRY_COMPARE_WITH_TIMEOUT(w.kxDXWindow->Word(), QStringLiteral("Radio on 7003.5 kHz CW, Q9XYZ"),
                              10000);
    EXPECT_TRUE(events.announced().contains(QStringLiteral("Radio on 7003.5 kHz CW, Q9XYZ")));
    QTest::keyClick(w.kxDXWindow, Qt::Key_Down);
    // Qt tells the keypad's Enter from the main Return key, so both are pressed in this test. This
    // line names no mode, so PKTUSB follows from 21074.0 kHz, whereas the first line said CW
    // itself.
    QTest::keyClick(w.kxDXWindow, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.readBack(), QStringLiteral("21074000 PKTUSB"), 10000);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SpotsOnTheWindow, tuningWithoutRigctldSaysSoAndChangesNothingElse)
{
    const quint16 port = freePort();
    TTarvik16main& w = startMonitoring("[Rig Control]\nPort=" + QByteArray::number(port) + "\n");
    sendLines({"DX de Q1ABC: 7003.5 Q9XYZ CW 1200Z"});
    const QStringList before = windowLines(*w.kxDXWindow);
    emit w.kxDXWindow->LineActivated("DX de Q1ABC: 7003.5 Q9XYZ CW 1200Z");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), size_t(1), 10000);
    EXPECT_EQ(boxes.boxes[0].caption, "Tune the Radio");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(
        QStringLiteral("No rigctld answers at 127.0.0.1:%1").arg(port)));
    EXPECT_EQ(w.kxDXWindow->Word(), QStringLiteral("Radio not tuned to Q9XYZ: %1").arg(boxes.boxes[0].text));
    EXPECT_EQ(windowLines(*w.kxDXWindow), before);
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring ON");
    EXPECT_TRUE(w.ApdComPort1->Open());
    // A line that is no spot tunes nothing and says nothing.
    emit w.kxDXWindow->LineActivated("DX Window");
    // An absence cannot be waited for, so the test gives a box 100 ms to appear; the count stays
    // at the one from the failed tune.
    QTest::qWait(100);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(SpotsOnTheWindow, afterTheTuneBoxTheFocusIsBackInTheDXWindow)
{
    const quint16 port = freePort();
    TTarvik16main& w = startMonitoring("[Rig Control]\nPort=" + QByteArray::number(port) + "\n");
    sendLines({"DX de Q1ABC: 7003.5 Q9XYZ CW 1200Z"});
    w.kxDXWindow->SetDeferredMirror(false);
    w.show();
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    w.Spots->GoToDXWindow1->trigger();
    ASSERT_EQ(w.focusWidget(), w.kxDXWindow);
    // The box as a window of its own: it takes the activation, and the main
    // window has it back once the box has gone.
    bool shown = false;
    // Shows a real dialog in place of a recorded box, since only a window that takes the
    // activation moves the focus. If it never becomes active, QTRY_VERIFY leaves the function
    // early, shown stays false and the wait below fails.
    TestHook box(&MessageBox::SetTestHook, [&](const ShownBox&) {
        QDialog dialog(&w);
        dialog.show();
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        shown = true;
        dialog.hide();
        // Deferred to the event loop, so the main window is activated after this function has
        // returned and the box is over.
        QTimer::singleShot(0, &w, [&w] { w.activateWindow(); });
    });
    QTest::keyClick(w.kxDXWindow, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shown, 10000);
    QTRY_VERIFY(w.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), w.kxDXWindow);
    // Coming back to the window later gives the pane the keys again.
    QDialog other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    other.hide();
    QTest::qWait(1100); // past the activation that ends the box
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    // This is the same activation as after the box but with the other result: the terminal gets
    // the keys. The DX window keeps them only when the activation ends a box, which is why the
    // wait above must be long enough.
    EXPECT_EQ(QApplication::focusWidget(), w.ApdTerminal1);
}

TEST_F(SpotsOnTheWindow, goToTheDXWindowLandsOnTheNewestSpot)
{
    TTarvik16main& w = startMonitoring();
    w.show();
    w.activateWindow();
    QList<QByteArray> lines;
    for (int i = 0; i < 30; ++i)
        lines << "DX de Q1ABC: 14025.0 Q9G" + QByteArray::number(i) + " CQ 1200Z";
    sendLines(lines);
    w.Spots->GoToDXWindow1->trigger();
    // The operator reads back to an old spot, and goes back to the pane.
    QTest::keyClick(w.kxDXWindow, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(w.kxDXWindow, Qt::Key_Down);
    w.ApdTerminal1->setFocus();
    // New spots come meanwhile, some not shown yet.
    pty.send("DX de Q1ABC: 21025.0 Q9H1 CQ 1300Z\r\nDX de Q1ABC: 21025.0 Q9H2 CQ 1301Z\r\n");
    // sendLines() is no help here, as its marker is in the pane already; the test waits for the
    // last new line itself.
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxDXWindow).last(),
                              QStringLiteral("DX de Q1ABC: 21025.0 Q9H2 CQ 1301Z"), 10000);
    EXPECT_NE(w.kxDXWindow->textCursor().block().text(), "DX de Q1ABC: 21025.0 Q9H2 CQ 1301Z");

    w.Spots->GoToDXWindow1->trigger();
    EXPECT_EQ(w.focusWidget(), w.kxDXWindow);
    EXPECT_EQ(w.kxDXWindow->textCursor().block().text(), "DX de Q1ABC: 21025.0 Q9H2 CQ 1301Z");
    const QScrollBar* bar = w.kxDXWindow->verticalScrollBar();
    // With nothing to scroll, value and maximum would both be 0 and the next check would prove
    // nothing.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(SpotsOnTheWindow, settingsGoInSectionsOfTheirOwnAndComeBack)
{
    TTarvik16main& w = start();
    SpotFilter filter;
    filter.setBandShown(Band::B160m, false);
    filter.setModeShown(Mode::FT8, false);
    w.Spots->setFilter(filter);
    QStringList many;
    // Ten patterns of 5 characters and seventy of 6 make 470 characters before any separators,
    // more than an entry's 255, so the list has to be spread over numbered entries.
    for (int i = 0; i < 80; ++i)
        many << QStringLiteral("Q9A%1*").arg(i);
    w.Spots->setAlertSettings(
        {many, {QStringLiteral("Kingdom of Q9"), QStringLiteral("Q7")}, true, false});
    w.Spots->setRadioSettings({QStringLiteral("192.0.2.7"), 4533, QStringLiteral("/opt/cty.dat")});
    w.close();
    window.reset();

    const QByteArray ini = settingsOnDisk();
    // The texts hold line ends, so the order of the keys within a section is checked as well. User
    // Trigger String is not set in this test; it must survive the writing of the new sections.
    for (const char* entry :
         {"[Spot Filter]\nHidden Bands=160m\nHidden Modes=FT8\n",
          "[Rig Control]\nHost=192.0.2.7\nPort=4533\n", "[Country File]\nPath=/opt/cty.dat\n",
          "Wanted Countries=Kingdom of Q9;Q7\n", "Notify=1\nSound=0\n", "[Spot Log]\nEnabled=0\n",
          "User Trigger String=Q9XQZ de\n"})
        EXPECT_TRUE(ini.contains(entry)) << entry << "\n" << ini.toStdString();
    EXPECT_TRUE(ini.contains("Wanted Calls 2=")); // too long for one entry
    // 255 for the value and 20 for the key with its equals sign; "Wanted Calls 2=" takes 15.
    for (const QByteArray& line : ini.split('\n'))
        EXPECT_LE(line.trimmed().size(), 255 + 20);

    TTarvik16main& again = start();
    EXPECT_EQ(again.Spots->filter(), filter);
    EXPECT_EQ(again.Spots->alertSettings().calls, many);
    EXPECT_EQ(again.Spots->alertSettings().countries, (QStringList{"Kingdom of Q9", "Q7"}));
    EXPECT_FALSE(again.Spots->alertSettings().sound);
    EXPECT_EQ(again.Spots->radioSettings().host, "192.0.2.7");
    EXPECT_EQ(again.Spots->radioSettings().port, 4533);
    EXPECT_EQ(again.Spots->radioSettings().countryFile, "/opt/cty.dat");

    // A shorter list blanks the entries the longer one needed.
    again.Spots->setAlertSettings({{QStringLiteral("Q9XYZ")}, {}, true, true});
    again.close();
    window.reset();
    // An entry left over from the longer list would be joined to the new one at the next start. It
    // may stay in the file, but without a value.
    EXPECT_FALSE(settingsOnDisk().contains("Wanted Calls 2=Q"));
    EXPECT_EQ(start().Spots->alertSettings().calls, QStringList{"Q9XYZ"});
}

TEST_F(SpotsOnTheWindow, spotLogTakesEverySpotFilteredOrNot)
{
    installCountryFile();
    TTarvik16main& w = startMonitoring("[Spot Log]\nEnabled=1\n");
    EXPECT_TRUE(w.Spots->SpotLog1->isChecked());
    SpotFilter filter;
    filter.setBandShown(Band::B40m, false);
    w.Spots->setFilter(filter);
    sendLines({"DX de Q1ABC: 7025.0 Q9XYZ CQ 1200Z", "DX de Q1ABC: 14025.0 Q1DEF CQ 1201Z",
               "not a spot"});
    QFile log(dataDir.filePath(QStringLiteral("Tarvik16/spots.csv")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // One line above the spots, the two spots, and the empty piece after the last line end make
    // four. The text that is no spot adds no line, nor does the end marker.
    ASSERT_EQ(lines.size(), 4);
    // endsWith() leaves out what stands before the sender. The hidden 7025.0 spot is logged as
    // well, since the filter acts on the window, not on the log.
    EXPECT_TRUE(lines[1].endsWith(",Q1ABC,7025.0,Q9XYZ,CQ,40m,CW,Kingdom of Q9"))
        << lines[1].data();
    EXPECT_TRUE(lines[2].endsWith(",Q1ABC,14025.0,Q1DEF,CQ,20m,CW,Republic of Q1"));
    EXPECT_EQ(w.kxDXWindow->LineCount(), 2);
}

TEST_F(SpotsOnTheWindow, spotLogThatCannotBeWrittenSaysSoOnceAndSpotsGoOn)
{
    // A plain file with the folder's name makes the log impossible to create even for root, whom
    // missing write permissions would not stop. It must be there before the start, when the log is
    // opened.
    QFile blocker(dataDir.filePath(QStringLiteral("Tarvik16")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    TTarvik16main& w = startMonitoring("[Spot Log]\nEnabled=1\n");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), size_t(1), 10000);
    EXPECT_EQ(boxes.boxes[0].caption, "Spot Log");
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("Cannot open the spot log ")));
    sendLines({"DX de Q1ABC: 14025.0 Q9XYZ CQ 1200Z", "DX de Q1ABC: 14026.0 Q9XYA CQ 1200Z"});
    // Both spots are through when sendLines() returns; the short wait gives a second box time to
    // show itself. The count must stay at one.
    QTest::qWait(50);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(w.kxDXWindow->LineCount(), 3);
}

} // namespace
