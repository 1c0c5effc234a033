// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "IniFile.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "SettingsLocation.h"
#include "TestHook.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

// Trimming also takes off a CR at the end of a line, so the comparison depends neither on the line
// endings nor on the blank lines between sections.
QList<QByteArray> nonBlankLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

using SettingsFile = MainWindowTest;

// Counts the renames and flushes of the saves, made as the system makes them.
class CountingCalls : public IniFileCalls
{
public:
    int renames = 0;
    int fsyncs = 0;
    int fsync(int fd) override
    {
        // Counted before the call is made, so a flush that fails is counted as well.
        ++fsyncs;
        return IniFileCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override
    {
        ++renames;
        return IniFileCalls::rename(from, to);
    }
};

// All entries have to go out in a single replacement: a save that rewrote the file once per entry
// would show more than one rename.
TEST_F(SettingsFile, closingAWindowReplacesTheFileOnce)
{
    // The second round starts from the file the first one saved, so creating the file and
    // replacing it are both counted.
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "no file yet" : "the file the first close wrote");
        CountingCalls calls;
        // Declared after calls, so it is destroyed before the object it points to.
        TestHook hook{&SettingsLocation::SetTestHook, &calls};
        TTarvik16main& w = start();
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(calls.renames, 1);
        EXPECT_EQ(calls.fsyncs, 1);
        EXPECT_TRUE(settingsOnDisk().contains("User Trigger String=Q9XQZ de"));
        // The window goes while calls still exists, so nothing it does on its way out can reach a
        // counter that is gone.
        window.reset();
    }
}

// What the program read and did not change keeps its bytes: a start-up
// command, a trigger and a [Ports] address longer than 255 characters, a
// lone CR, a number spelt the operator's way.
TEST_F(SettingsFile, entriesTheProgramDidNotChangeKeepTheirBytes)
{
    const QByteArray longTrigger = QByteArray(20000, 't');
    const QByteArray longAddress = "telnet://" + QByteArray(300, 'h') + ".example.net:7300";
    const QByteArray longCommand = "set/filter " + QByteArray(400, 'f');
    // 09600 reads as 9600, so a save that wrote the number back from memory would drop the zero.
    const QByteArray before = "[Communications]\nBaud=09600\n"
                              "[Ports]\nCOM3=" +
                              longAddress +
                              "\nCOM4=telnet://a\rb:23\n"
                              "[Node COM3]\nCallsign=Q1OPR\nCommands=1\nCommand1=" +
                              longCommand + "\n[User Options]\nUser Trigger String=" + longTrigger +
                              "\n";
    writeSettings(before);
    TTarvik16main& w = start();
    // Memory holds 255 of the 20000 characters. Writing that value back at the close would cut the
    // operator's entry short, which the line comparison below would catch.
    EXPECT_EQ(w.UserTriggerString.bytes(), longTrigger.left(255));
    w.close();
    // Every line of the file is still there, whole and in its order; the
    // save only added the entries that were missing.
    const QList<QByteArray> afterLines = settingsOnDisk().split('\n');
    // The search for each line starts after the previous match, so lines that survive but change
    // places are reported too.
    qsizetype at = 0;
    for (const QByteArray& line : before.split('\n')) {
        const qsizetype found = afterLines.indexOf(line, at);
        EXPECT_GE(found, 0) << "lost or changed: " << line.left(60).toStdString();
        // A lost line leaves the position alone, so the lines after it are still looked for from
        // the last match and are not reported along with it.
        if (found >= 0)
            at = found + 1;
    }
    EXPECT_GT(settingsOnDisk().size(), before.size());
}

TEST_F(SettingsFile, noFileGivesDefaultsAndTheFirstCloseWritesAllElevenEntries)
{
    TTarvik16main& w = start();
    EXPECT_EQ(w.UserTriggerString.bytes(), "Q9XQZ de");
    EXPECT_EQ(w.ApdComPort1->Baud(), 9600);
    EXPECT_EQ(w.ApdComPort1->ComNumber(), 1);
    w.close();
    // Three section headings and eleven entries. The lists are compared in order, so the order in
    // which a new file is written is fixed here as well.
    EXPECT_EQ(
        nonBlankLines(settingsOnDisk()),
        (QList<QByteArray>{"[Communications]", "Baud=9600", "Port=1", "DataBits=8", "Parity=0",
                           "StopBits=1", "SW Flow Options=3", "[Screen]", "Height=547", "Width=750",
                           "Top=50", "Left=50", "[User Options]", "User Trigger String=Q9XQZ de"}));
}

TEST_F(SettingsFile, portAndParityFromTheFileShowInTheStatusBar)
{
    // The lines end in CR LF, and the last check expects the flow entry to keep that ending after
    // the save. Its 0 differs from the default of 3, so falling back to the default would show.
    writeSettings("[Communications]\r\nPort=3\r\nParity=2\r\nSW Flow Options=0\r\n");
    TTarvik16main& w = start();
    EXPECT_EQ(w.COMLabel->text(), "COM3");
    EXPECT_EQ(w.ParityLabel->text(), "E");
    EXPECT_EQ(w.ApdComPort1->SWFlowOptions(), TSWFlowOptions::swfNone);
    w.close();
    EXPECT_TRUE(settingsOnDisk().contains("SW Flow Options=0\r\n"));
}

TEST_F(SettingsFile, speedReadsDecimalAndBothHexadecimalForms)
{
    // 4B00 in hexadecimal is 4 * 4096 + 11 * 256 = 19200. Text that is no number, and an empty
    // value, give the default 9600, while -300 is taken as it stands: reading does not check the
    // range.
    const std::pair<QByteArray, std::int32_t> cases[] = {
        {"19200", 19200}, {"0x4B00", 19200}, {"0X4b00", 19200},  {"$4B00", 19200},
        {"fast", 9600},   {"", 9600},        {"115200", 115200}, {"-300", -300}};
    for (const auto& [text, baud] : cases) {
        writeSettings("[Communications]\nBaud=" + text + "\n");
        TTarvik16main& w = start();
        EXPECT_EQ(w.ApdComPort1->Baud(), baud) << text.constData();
        EXPECT_EQ(w.BaudLabel->text(), QString::number(baud));
    }
}

TEST_F(SettingsFile, triggerTextEmptyMissingAndTooLong)
{
    // An entry that is present but empty means an empty trigger; the default is for a missing
    // entry. 300 characters are cut to 255, and section and key names match in either case.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"[User Options]\nUser Trigger String=\n", ""},
        {"[User Options]\nOther=1\n", "Q9XQZ de"},
        {"[User Options]\nUser Trigger String=" + QByteArray(300, 'Z') + "\n",
         QByteArray(255, 'Z')},
        {"[user options]\nuser trigger string=Q7ZZ\n", "Q7ZZ"}};
    for (const auto& [file, trigger] : cases) {
        writeSettings(file);
        TTarvik16main& w = start();
        EXPECT_EQ(w.UserTriggerString.bytes(), trigger) << file.constData();
    }
}

TEST_F(SettingsFile, theTriggerTextTakesPartInTheRouting)
{
    writeSettings("[User Options]\nUser Trigger String=Q5MINE\n");
    TTarvik16main& w = start();
    // The line is put in the buffer and the handler called directly, so the routing is tested
    // without a port being opened.
    w.LineBuffer = QByteArray("\r\nQ1ABC: hello Q5MINE, are you there?");
    w.ApdComPort1TriggerData(*w.ApdComPort1, 0);
    ASSERT_EQ(w.kxMemoAnnouncements->LineCount(), 2);
    // The text shown begins at the trigger from the file, without the "hello" before it.
    EXPECT_EQ(w.kxMemoAnnouncements->Line(1), "Q5MINE, are you there?");
}

TEST_F(SettingsFile, otherKeysSectionsAndCommentsSurviveAClose)
{
    const QByteArray before = "; my station\n"
                              "[Communications]\n"
                              "Baud=4800\n"
                              "Logging=yes\n"
                              "\n"
                              "[Ports]\n"
                              "COM2=/dev/ttyAMA0\n"
                              "[Screen]\n"
                              "; placement\n"
                              "Left=10\n";
    writeSettings(before);
    start().close();
    const QByteArray after = settingsOnDisk();
    // "[Ports]" is looked for together with its entry, so a line added between the two would fail,
    // as would a comment moved or dropped.
    for (const char* kept : {"; my station\n", "Logging=yes\n", "[Ports]\nCOM2=/dev/ttyAMA0\n",
                             "; placement\n", "Baud=4800\n"})
        EXPECT_TRUE(after.contains(kept)) << kept << "\n--- file:\n" << after.constData();
    // The sections the operator had keep their order, even though the save adds missing entries to
    // the first of them.
    EXPECT_TRUE(after.indexOf("[Communications]") < after.indexOf("[Ports]"));
}

TEST_F(SettingsFile, portsSectionMapsComNumbersToDevices)
{
    // The second entry has a lower-case key and spaces around the equals sign, and must still be
    // found as COM16.
    writeSettings("[Ports]\nCOM2=/dev/ttyAMA0\ncom16 = /dev/pts/42\nCOM17=/dev/null\n");
    const ComPortNames& names = start().Session->portNames();
    EXPECT_EQ(names.devicePath(2), "/dev/ttyAMA0");
    EXPECT_EQ(names.devicePath(16), "/dev/pts/42");
    // COM1 has no entry in the file, so it falls back to the built-in device name.
    EXPECT_EQ(names.devicePath(1), "/dev/ttyUSB0");
}

TEST_F(SettingsFile, aMovedAndResizedWindowComesBackAtTheNextStart)
{
    {
        TTarvik16main& w = start();
        // Size and position all differ from the defaults of 750 by 547 at 50, 50, so a second
        // start that ignored the file would be noticed.
        w.resize(640, 480);
        w.move(-20, -5);
        w.close();
    }
    TTarvik16main& w = start();
    EXPECT_EQ(w.size(), QSize(640, 480));
    // Negative coordinates have to survive both the writing and the reading; an unsigned or
    // clamped value would move the window.
    EXPECT_EQ(w.pos(), QPoint(-20, -5));
    EXPECT_TRUE(settingsOnDisk().contains("Left=-20"));
}

TEST_F(SettingsFile, communicationsChangesReachTheFileButNotFlowOrXonXoff)
{
    {
        TTarvik16main& w = start();
        TApdComPort& port = *w.ApdComPort1;
        // Each value set here differs from its default, so the second window shows which ones went
        // through the file and which were forgotten.
        port.SetComNumber(4);
        port.SetBaud(38400);
        port.SetDataBits(7);
        port.SetParity(TParity::pOdd);
        port.SetStopBits(2);
        port.SetSWFlowOptions(TSWFlowOptions::swfReceive);
        port.SetHWFlow({HWFlowOptions::hwfUseRTS | HWFlowOptions::hwfRequireCTS});
        port.SetXOnChar(1);
        port.SetXOffChar(2);
        w.close();
    }
    TTarvik16main& w = start();
    const TApdComPort& port = *w.ApdComPort1;
    EXPECT_EQ(port.ComNumber(), 4);
    EXPECT_EQ(port.Baud(), 38400);
    EXPECT_EQ(port.DataBits(), 7);
    EXPECT_EQ(port.Parity(), TParity::pOdd);
    EXPECT_EQ(port.StopBits(), 2);
    // The software flow choice is saved. The hardware flow set and the two characters below are
    // not, and come back as empty, 17 and 19.
    EXPECT_EQ(port.SWFlowOptions(), TSWFlowOptions::swfReceive);
    EXPECT_TRUE(port.HWFlow().isEmpty());
    EXPECT_EQ(port.XOnChar(), 17);
    EXPECT_EQ(port.XOffChar(), 19);
}

TEST_F(SettingsFile, anUnwritableFileShowsTheErrorBoxAndTheWindowStaysOpen)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    // A pseudo-terminal stands in for the serial port, so that monitoring really opens a device
    // and the exit has something to close.
    writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
    TTarvik16main& w = start();
    w.show();
    w.Monitor1->trigger();
    ASSERT_TRUE(w.ApdComPort1->Open());
    // A folder where the file should be: no write can go through.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    ASSERT_TRUE(QDir(configDir.path()).mkdir(QStringLiteral("Tarvik16.ini")));
    // Taken while monitoring, to compare with the status bar after the refused exit.
    const QStringList labels = {w.COMLabel->text(), w.StatusLabel->text()};

    w.Exit1->trigger();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Tarvik 16");
    EXPECT_EQ(boxes.boxes[0].text, "Unable to write to Tarvik16.ini.\n" + settingsPath() +
                                       " is a folder, not a settings file.");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    // The box offers to quit without saving; the box's escape keeps it open.
    EXPECT_EQ(boxes.boxes[0].choices, (QStringList{"&Stay Open", "&Quit Without Saving"}));
    // The port was closed before the write failed; the status bar is as it was.
    EXPECT_FALSE(w.ApdComPort1->Open());
    EXPECT_EQ((QStringList{w.COMLabel->text(), w.StatusLabel->text()}), labels);
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring ON");

    // Closing again runs the whole sequence again.
    ASSERT_TRUE(QDir(configDir.path()).rmdir(QStringLiteral("Tarvik16.ini")));
    // rmdir takes only an empty folder, so getting this far also shows that the failed save left
    // nothing inside it.
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The file is made anew here, the old one having been removed, so it begins with the program's
    // own first section and not with [Ports].
    EXPECT_TRUE(settingsOnDisk().startsWith("[Communications]"));
}

} // namespace

namespace {

// Bad values are let through at the start and refused when the port is opened. The first case
// opens the same pseudo-terminal with a usable value, which shows that the later refusals come
// from the entries and not from the device.
TEST_F(SettingsFile, valuesThePortCannotUseAreReportedWhenItOpens)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    struct Case
    {
        const char* entries;
        // A parity number with no letter of its own, such as 9, is shown as N, the same as 0.
        const char* parityShown;
        bool opens;
    } cases[] = {
        {"Parity=0\n", "N", true}, // the same device opens with usable values
        {"Parity=9\n", "N", false},   {"SW Flow Options=7\n", "N", false},
        {"DataBits=3\n", "N", false}, {"StopBits=5\n", "N", false},
        {"Baud=0\n", "N", false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count of one below covers the start and the opening of
        // this case alone.
        boxes.boxes.clear();
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n[Communications]\n" +
                      c.entries);
        TTarvik16main& w = start();
        EXPECT_EQ(w.ParityLabel->text(), c.parityShown) << c.entries;
        w.Monitor1->trigger();
        EXPECT_EQ(w.ApdComPort1->Open(), c.opens) << c.entries;
        if (c.opens) {
            EXPECT_TRUE(boxes.boxes.empty());
            // The same action again, to stop monitoring before the next case uses the
            // pseudo-terminal.
            w.Monitor1->trigger();
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.entries;
        EXPECT_EQ(boxes.boxes[0].caption, "Serial Port Error");
        // After the refusal the status bar must not claim to be monitoring, since the port is not
        // open.
        EXPECT_EQ(w.StatusLabel->text(), "Monitoring OFF");
    }
}

} // namespace
