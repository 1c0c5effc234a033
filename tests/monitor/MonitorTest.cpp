// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor switch and the capture, on the real main window with its port
// on a pseudo-terminal.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "DeniedDevice.h"
#include "ForeignLock.h"
#include "Kxmemo16.h"
#include "OpenErrorText.h"
#include "Pty.h"
#include "Terminal.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

class Monitoring : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        // The operator's way of pointing the program at a device.
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() +
                      "\nCOM2=/dev/tarvik16-none\n");
        start();
        // Every line event is watched: what LineBuffer holds when it comes.
        window->ApdComPort1->SetOnTriggerData([this](TApdComPort& cp, std::uint16_t handle) {
            lineEvents.push_back(window->LineBuffer.bytes());
            window->ApdComPort1TriggerData(cp, handle);
        });
    }
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
    }

    // Runs the event loop until no byte of the pty waits to be read.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            QTest::qWait(5);
    }

    Pty pty;
    std::vector<QByteArray> lineEvents;
};

TEST_F(Monitoring, monitorOpensThePortAndShowsMonitoringOn)
{
    TTarvik16main& w = *window;
    w.Monitor1->trigger();
    EXPECT_TRUE(w.ApdComPort1->Open());
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring ON");
    EXPECT_TRUE(w.LineTriggerArmed);
    for (const ShownBox& box : boxes.boxes)
        ADD_FAILURE() << box.text.toStdString();

    w.Monitor1->trigger();
    EXPECT_FALSE(w.ApdComPort1->Open());
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring OFF");
}

// The window hands its error box to the port: a line a window cannot take
// shows the box, and the port stays open and goes on delivering.
TEST_F(Monitoring, anErrorOfALineEventShowsTheErrorBoxAndThePortGoesOn)
{
    TTarvik16main& w = *window;
    w.kxDXWindow->SetTextStoreLimit(0);
    w.Monitor1->trigger();
    pty.send("DX de Q1ABC: 14025.0 Q2XYZ\r");
    QTRY_COMPARE(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Tarvik 16");
    EXPECT_EQ(boxes.boxes[0].text, "Unable to insert a line.");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(w.ApdComPort1->Open());
    pty.send("next\r");
    QTRY_COMPARE(lineEvents.size(), 2u);
}

TEST_F(Monitoring, bytesInOnePieceOrInPiecesGiveTheSameLinesAtTheLineEvents)
{
    const std::vector<std::vector<QByteArray>> splits = {
        {"AB\r\nCD\r\n"},
        {"A", "B\r\n", "CD\r\n"},
        {"A", "B", "\r", "\n", "C", "D", "\r", "\n"},
    };
    for (const auto& pieces : splits) {
        lineEvents.clear();
        window->LineBuffer.clear();
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
        for (const QByteArray& piece : pieces) {
            pty.send(piece);
            settle();
        }
        QTRY_COMPARE(lineEvents.size(), 2u);
        EXPECT_EQ(lineEvents[0], "AB");
        EXPECT_EQ(lineEvents[1], "\r\nCD");
        QTRY_COMPARE(window->LineBuffer.bytes(), QByteArray("\r\n"));
        window->Monitor1->trigger();
    }
}

TEST_F(Monitoring, moreThan255CharactersKeepTheFirst255)
{
    window->Monitor1->trigger();
    const QByteArray longLine = QByteArray(200, 'a') + QByteArray(200, 'b');
    pty.send(longLine + "\r");
    QTRY_COMPARE(lineEvents.size(), 1u);
    EXPECT_EQ(lineEvents[0], longLine.left(255));
}

TEST_F(Monitoring, anyNumberOfMonitorCommandsArmOneLineTrigger)
{
    for (int i = 0; i < 5; ++i) {
        window->Monitor1->trigger(); // on
        ASSERT_EQ(window->StatusLabel->text(), "Monitoring ON");
        window->Monitor1->trigger(); // off
    }
    window->Monitor1->trigger();
    EXPECT_EQ(window->ApdComPort1->TriggerCount(), 1);
    pty.send("one\rtwo\rthree\r");
    QTRY_COMPARE(lineEvents.size(), 3u);
    settle();
    EXPECT_EQ(lineEvents.size(), 3u);
    EXPECT_EQ(lineEvents[2], "\rthree");
}

// A line cut off by closing the port, or by the device going away, ends
// there: the first line after the next opening is a line of its own.
TEST_F(Monitoring, aPartialLineEndsWhenThePortClosesOrItsDeviceGoes)
{
    for (const bool deviceGoes : {false, true}) {
        SCOPED_TRACE(deviceGoes ? "device goes" : "monitor off");
        Pty device;
        ASSERT_TRUE(device.isValid());
        window->Session->portNames().setMappings({{1, device.slavePath()}});
        lineEvents.clear();
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
        device.send("DX de Q1ABC: 14025.0 Q9X");
        QTRY_COMPARE(window->LineBuffer.bytes(), QByteArray("DX de Q1ABC: 14025.0 Q9X"));
        Pty replugged;
        if (deviceGoes) {
            device.closeMaster();
            QTRY_VERIFY(!window->ApdComPort1->Open());
            window->Session->portNames().setMappings({{1, replugged.slavePath()}});
        } else {
            window->Monitor1->trigger();
        }
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
        (deviceGoes ? replugged : device).send("HALFDX 1200Z\r\nDX de Q1ABC: 14030.0 Q9YYY\r");
        QTRY_COMPARE(lineEvents.size(), 2u);
        EXPECT_EQ(lineEvents[0], "HALFDX 1200Z");
        EXPECT_EQ(lineEvents[1], "\r\nDX de Q1ABC: 14030.0 Q9YYY");
        ASSERT_EQ(window->kxDXWindow->LineCount(), 2); // below its title line
        EXPECT_EQ(window->kxDXWindow->Line(1), "DX de Q1ABC: 14030.0 Q9YYY");
        window->Monitor1->trigger();
        boxes.boxes.clear();
    }
}

// The box keeps the command's text on its first line and says why on the
// next ones: the device path and the system's reason, and what to do.
TEST_F(Monitoring, openFailuresShowTheirBoxAndLeaveMonitoringOff)
{
    Pty heldHere;
    Pty heldElsewhere;
    Pty forbidden;
    const QString denied = deniedDevicePath(forbidden);
    window->Session->portNames().setMappings({{1, pty.slavePath()},
                               {2, QStringLiteral("/dev/tarvik16-none")},
                               {3, heldHere.slavePath()},
                               {4, heldElsewhere.slavePath()},
                               {5, denied}});
    TApdComPort otherHolder;
    otherHolder.SetPortNames(&window->Session->portNames());
    otherHolder.SetComNumber(3);
    otherHolder.SetOpen(true);
    QProcess otherProgram;
    otherProgram.start(QStringLiteral(T16_SERIAL_HOLDER), {heldElsewhere.slavePath()});
    ASSERT_TRUE(otherProgram.waitForStarted());
    QTRY_VERIFY(otherProgram.canReadLine());
    ASSERT_EQ(otherProgram.readLine().trimmed(), QByteArray("held"));

    const QString inUse =
        QStringLiteral("Serial device %1 is already in use by another program or port");
    struct Case
    {
        std::uint16_t port;
        const char* what;
        QStringList cause; // the lines after the command's text
    };
    std::vector<Case> cases = {
        {0, "no port selected", {"No serial port is selected (port number 0)"}},
        {2,
         "missing device",
         {"Serial device /dev/tarvik16-none does not exist", OpenErrorText::NothingPluggedIn}},
        {3, "device held by another port object", {inUse.arg(heldHere.slavePath())}},
        {4, "device held by another program", {inUse.arg(heldElsewhere.slavePath())}},
    };
    if (!denied.isEmpty()) {
        cases.push_back(
            {5,
             "device this user may not open",
             {QStringLiteral("No permission to use serial device %1 (Permission denied)")
                  .arg(denied),
              OpenErrorText::DialoutAdvice}});
    } else {
        RecordProperty("denied", "no device here refuses to be opened; that case is not shown");
    }
    for (const Case& c : cases) {
        boxes.boxes.clear();
        window->ApdComPort1->SetComNumber(c.port);
        window->Monitor1->trigger();
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].caption, "Serial Port Error");
        const QStringList lines = boxes.boxes[0].text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), "Port Already Open.  Select another Com port.") << c.what;
        EXPECT_EQ(lines.mid(1), c.cause) << c.what;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(window->StatusLabel->text(), "Monitoring OFF");
        EXPECT_FALSE(window->ApdComPort1->Open());
        EXPECT_TRUE(window->ApdTerminal1->hasFocus() || !window->isVisible());
    }
    otherHolder.SetOpen(false);
    otherProgram.closeWriteChannel();
    EXPECT_TRUE(otherProgram.waitForFinished());
}

// Another program's lock on the device, in the older forms as in Qt's: while
// its program runs, Monitor finds the port taken and leaves it alone; a lock
// left by a program that has ended does not stop monitoring.
TEST_F(Monitoring, anotherProgramsLockFileMakesThePortTakenWhileThatProgramRuns)
{
    const qint64 ended = endedPid();
    ASSERT_GT(ended, 0);
    for (const LockForm form :
         {LockForm::AsciiPid, LockForm::AsciiPidAndName, LockForm::BinaryPid, LockForm::QtForm}) {
        for (const bool live : {true, false}) {
            const QByteArray text = lockText(form, live ? ::getpid() : ended);
            ForeignLock lock(pty.slavePath(), text);
            ASSERT_TRUE(lock.written());
            boxes.boxes.clear();
            window->Monitor1->trigger();
            if (live) {
                ASSERT_EQ(boxes.boxes.size(), 1u) << int(form);
                // The command's text, then why: the device is in use.
                const QStringList lines = boxes.boxes[0].text.split(QLatin1Char('\n'));
                EXPECT_EQ(lines.value(0), "Port Already Open.  Select another Com port.");
                EXPECT_EQ(lines.mid(1),
                          QStringList({"Serial device " + pty.slavePath() +
                                       " is already in use by another program or port"}))
                    << int(form);
                EXPECT_EQ(window->StatusLabel->text(), "Monitoring OFF");
                EXPECT_FALSE(window->ApdComPort1->Open());
                EXPECT_EQ(lock.contents(), text); // left to its program
                continue;
            }
            EXPECT_TRUE(boxes.boxes.empty()) << int(form);
            EXPECT_EQ(window->StatusLabel->text(), "Monitoring ON");
            pty.send("DX de Q1ABC: 14025.0 Q2XYZ\r");
            QTRY_COMPARE(lineEvents.size(), 1u);
            lineEvents.clear();
            window->Monitor1->trigger(); // off: the lock goes
            EXPECT_FALSE(QFile::exists(lock.path()));
        }
    }
}

TEST_F(Monitoring, pullingTheDeviceShowsTheLostBoxAndTurnsMonitoringOff)
{
    window->Monitor1->trigger();
    pty.send("To ALL de Q1ABC: net at 8");
    QTRY_COMPARE(window->LineBuffer.bytes(), QByteArray("To ALL de Q1ABC: net at 8"));

    pty.closeMaster();
    QTRY_COMPARE(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Serial Port Error");
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("The serial device %1 (COM1) was lost (the device hung up). "
                             "Monitoring is off.")
                  .arg(pty.slavePath()));
    EXPECT_EQ(window->StatusLabel->text(), "Monitoring OFF");
    EXPECT_FALSE(window->ApdComPort1->Open());
    EXPECT_EQ(window->LineBuffer.bytes(), "To ALL de Q1ABC: net at 8");

    // Nothing more comes: the port does not go on reporting the loss.
    settle();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(Monitoring, theLostBoxNamesTheDeviceAsTheOperatorWroteItPercentSignsAndAll)
{
    // The operator's [Ports] line names the device by a link whose name holds
    // '%' sequences; the box shows that name as written.
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString device = links.filePath(QStringLiteral("tnc%1%2%3"));
    ASSERT_TRUE(QFile::link(pty.slavePath(), device));
    writeSettings("[Ports]\nCOM1=" + device.toLocal8Bit() + "\n");
    start();

    window->Monitor1->trigger();
    ASSERT_TRUE(window->ApdComPort1->Open());
    pty.closeMaster();
    QTRY_COMPARE(boxes.boxes.size(), 1u);
    const QString text = boxes.boxes[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The serial device ") + device +
                                QStringLiteral(" (COM1) was lost")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(". Monitoring is off."))) << text.toStdString();
    EXPECT_EQ(window->StatusLabel->text(), "Monitoring OFF");
}

} // namespace
