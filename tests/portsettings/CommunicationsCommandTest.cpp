// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdTSel.h"
#include "TryMacros.h"
#include "AdXPort.h"
#include "BoxRecorder.h"
#include "ComPort.h"
#include "Kxmemo16.h"
#include "PortTestSupport.h"
#include "Pty.h"
#include "RadioGroup.h"
#include "Terminal.h"
#include "Trvmain.h"
#include "TestHook.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Actions = std::function<void(TComPortOptions&)>;

// Tests compare this with the first line of the box text alone, so further lines in the box do not
// matter to them.
const QString alreadyOpen = QStringLiteral(
    "Port Already Open.  Select another Com port or close the application using the Com port.");

// What the status bar shows.
QStringList statusBar(const TTarvik16main& w)
{
    // The status comes last on purpose: the cancel test reads it with last() to see that
    // monitoring was on.
    return {w.COMLabel->text(),      w.BaudLabel->text(),     w.ParityLabel->text(),
            w.DatabitsLabel->text(), w.StopBitsLabel->text(), w.StatusLabel->text()};
}

// The main window started without a settings file, with COM1 and COM3 on
// pseudo-terminals; the Communications command is chosen from its menu.
class CommunicationsCommand : public ::testing::Test
{
protected:
    // The order matters here: the environment first, then the window, its dialogs, and the port
    // names, which would otherwise be replaced by the settings step. Focus is set at the end, once
    // the window is shown.
    CommunicationsCommand()
    {
        // Set before the window is built, so that it looks for its settings in an empty temporary
        // directory and not in the configuration of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
        window = std::make_unique<TTarvik16main>();
        window->CreateDialogs();
        // After the settings step, which reads the port mappings.
        window->Session->portNames().setMappings(
            noPortsExcept({{1, com1.slavePath()}, {3, com3.slavePath()}}));
        window->show();
        // Starts the focus away from the terminal; otherwise terminalHasFocus() would hold even if
        // the command never moved it.
        window->kxDXWindow->setFocus();
    }

    // Takes things down by hand, in reverse of the constructor: the port closes while its
    // pseudo-terminal still exists, the window goes while the environment still points at the
    // temporary directory, and the variable is removed last.
    ~CommunicationsCommand() override
    {
        window->ApdComPort1->SetOpen(false);
        window.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Chooses Settings, Communications; the operator does `actions` in the dialog.
    void choose(const Actions& actions)
    {
        // Has to outlive the trigger() below, which runs the whole command: when choose() returns,
        // the dialog has ended and its results can be checked.
        const TestHook runner(&TComPortOptions::SetTestHook, actions);
        window->Communications1->trigger();
    }

    // Asks the window for its own focus child, which QWidget keeps even while the window is not
    // the active one, so the answer does not depend on a window manager.
    bool terminalHasFocus() const { return window->focusWidget() == window->ApdTerminal1; }

    // Members are destroyed in reverse order, so the directory, the pseudo-terminals and the box
    // recorder declared before the window outlast it.
    QTemporaryDir configDir;
    Pty com1, com3;
    BoxRecorder boxes;
    // A pointer, because the window must be built after the environment is set and destroyed
    // before it is unset, neither of which a plain member would allow.
    std::unique_ptr<TTarvik16main> window;
};

// Follows the chosen settings the whole way: from the dialog to the status bar, to the device as
// termios reports it, and then a received line to the DX window.
TEST_F(CommunicationsCommand, okOpensThePortWithTheChosenSettingsAndRoutesLines)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    choose([](TComPortOptions& d) {
        d.PortComboBox->setCurrentIndex(0); // Direct to COM1
        d.Bauds->Button(7)->click();        // 38400
        d.Stopbits->Button(1)->click();     // 2
        d.SoftwareRcv->click();             // transmit only
        // The dollar sign marks hexadecimal: $12 is 1 * 16 + 2 = 18, the VSTART value expected
        // below. The 20 in the other field is plain decimal.
        d.Edit1->setText(QStringLiteral("$12"));
        d.Edit2->setText(QStringLiteral("20"));
        d.OK->click();
    });

    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(window->ApdComPort1->Open());
    // Parity and data bits were not touched in the dialog, so N and 8 are what the window started
    // with.
    EXPECT_EQ(statusBar(*window), QStringList({"COM1", "38400", "N", "8", "2", "Monitoring ON"}));
    EXPECT_TRUE(terminalHasFocus());

    // A pseudo-terminal keeps 8 data bits and no parity whatever it is given,
    // so the device shows the speed, the stop bits and the flow control.
    const termios t = com1.slaveSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B38400));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    // IXON lets a received stop character pause sending, which is the transmit half of software
    // flow control; IXOFF is the receive half, switched off by the click on SoftwareRcv.
    EXPECT_TRUE(t.c_iflag & IXON);
    EXPECT_FALSE(t.c_iflag & IXOFF);
    EXPECT_EQ(t.c_cc[VSTART], cc_t(18));
    EXPECT_EQ(t.c_cc[VSTOP], cc_t(20));

    // The line trigger is in force: the node's line reaches the DX window.
    com1.send("DX de K1ABC:     14025.0  W1AW         cq\r\n");
    // The bytes arrive through the event loop, so the check has to keep it running until the line
    // is there.
    QTRY_COMPARE(window->kxDXWindow->LineCount(), 2);
    EXPECT_EQ(window->kxDXWindow->Line(1),
              QStringLiteral("DX de K1ABC:     14025.0  W1AW         cq"));
}

TEST_F(CommunicationsCommand, secondOkReopensThePortWithoutArmingTheLineTriggerAgain)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    choose([](TComPortOptions& d) {
        d.PortComboBox->setCurrentIndex(0);
        d.OK->click();
    });
    ASSERT_TRUE(window->ApdComPort1->Open());

    // The open port is listed, and its entry is chosen for the operator.
    QString shown, device;
    // Text and device label are read before OK, since they show what the dialog chose by itself
    // from the port already open.
    choose([&](TComPortOptions& d) {
        shown = d.PortComboBox->currentText();
        device = d.DeviceLabel->text();
        d.Bauds->Button(8)->click(); // 57600
        d.OK->click();
    });
    EXPECT_EQ(shown, QStringLiteral("Direct to COM1"));
    EXPECT_EQ(device, com1.slavePath());
    ASSERT_TRUE(window->ApdComPort1->Open());
    EXPECT_EQ(statusBar(*window), QStringList({"COM1", "57600", "N", "8", "1", "Monitoring ON"}));
    const termios t = com1.slaveSettings();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B57600));
    // OK ran twice but the count stays at 1. A second trigger on the same character would report
    // each carriage return twice.
    EXPECT_EQ(window->ApdComPort1->TriggerCount(), 1);
    EXPECT_TRUE(window->LineTriggerArmed);

    // One line event for each carriage return.
    int lineEvents = 0;
    // Counts the event and then passes it to the window's own handler, so the line buffer is still
    // worked as in normal running.
    window->ApdComPort1->SetOnTriggerData([this, &lineEvents](TApdComPort& cp, std::uint16_t h) {
        ++lineEvents;
        window->ApdComPort1TriggerData(cp, h);
    });
    com1.send("A\rB\rC");
    // The two carriage returns end A and B. What remains is the second return followed by C, which
    // no return has ended yet.
    QTRY_COMPARE(window->LineBuffer, ShortString("\rC"));
    EXPECT_EQ(lineEvents, 2);
}

TEST_F(CommunicationsCommand, cancelAfterChangingEveryControlChangesNothing)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // Monitoring is started first, so the test can show that Cancel leaves an open port open and
    // its settings untouched.
    window->Monitor1->trigger();
    ASSERT_TRUE(window->ApdComPort1->Open());
    const PortSettings before = window->ApdComPort1->Settings();
    const QStringList shown = statusBar(*window);
    ASSERT_EQ(shown.last(), QStringLiteral("Monitoring ON"));
    window->kxDXWindow->setFocus();

    choose([](TComPortOptions& d) {
        // Picking an entry is written at once to the dialog's own port, so the later comparison
        // also shows that this port is separate from ApdComPort1.
        d.PortComboBox->setCurrentIndex(1);
        d.Bauds->Button(0)->click();
        d.Paritys->Button(4)->click();
        d.Databits->Button(3)->click();
        d.Stopbits->Button(1)->click();
        d.DTRRTS->click();
        d.RTSCTS->click();
        d.SoftwareXmit->click();
        d.SoftwareRcv->click();
        d.Edit1->setText(QStringLiteral("1"));
        d.Edit2->setText(QStringLiteral("2"));
        d.Cancel->click();
    });

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(window->ApdComPort1->Open());
    EXPECT_EQ(window->ApdComPort1->Settings(), before);
    EXPECT_EQ(statusBar(*window), shown);
    EXPECT_TRUE(terminalHasFocus());
}

TEST_F(CommunicationsCommand, openFailureShowsTheBoxAndMonitoringOff)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // Keeps COM3's device open as a serial port for the length of the test, so the window's own
    // attempt to open it is refused.
    QSerialPort otherProgram(com3.slavePath());
    ASSERT_TRUE(otherProgram.open(QIODevice::ReadWrite));

    struct Case
    {
        const char* name;
        int entry;        // -1: the operator types into the box with no entry selected
        const char* port; // the status bar shows the settings that failed
    } cases[] = {
        {"no entry selected", -1, "COM0"},
        {"port held by another program", 1, "COM3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        // Monitoring was on before.
        window->ApdComPort1->SetComNumber(1);
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
        window->kxDXWindow->setFocus();

        choose([&c](TComPortOptions& d) {
            if (c.entry >= 0)
                d.PortComboBox->setCurrentIndex(c.entry);
            else {
                // Deselecting sets port number 0, and the COM1 typed next is not read as a choice,
                // which is why the status bar says COM0.
                d.PortComboBox->setCurrentIndex(-1);
                QTest::keyClicks(d.PortComboBox->lineEdit(), QStringLiteral("COM1"));
            }
            d.OK->click();
        });

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Serial Port Error"));
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes[0].text.section(QLatin1Char('\n'), 0, 0), alreadyOpen);
        // Monitoring ran on COM1 before the command; a failed open does not go back to that port.
        EXPECT_FALSE(window->ApdComPort1->Open());
        EXPECT_EQ(window->StatusLabel->text(), QStringLiteral("Monitoring OFF"));
        EXPECT_EQ(window->COMLabel->text(), QString::fromLatin1(c.port));
        EXPECT_TRUE(terminalHasFocus());
    }
    otherProgram.close();
}

// Arming the trigger comes after opening the port. With the trigger table full, the open succeeds
// and the next step fails, which leads to the general message instead of the one for a port in
// use.
TEST_F(CommunicationsCommand, failureToArmTheLineTriggerIsAnUnknownOpenError)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // Every trigger place is taken before the line trigger is armed.
    for (int i = 0; i < TApdComPort::MaxTriggers; ++i)
        window->ApdComPort1->AddDataTrigger(QByteArray("x"), false);

    choose([](TComPortOptions& d) {
        d.PortComboBox->setCurrentIndex(0);
        d.OK->click();
    });

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Serial Port Error"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Unkown Port Open Error"));
    EXPECT_EQ(window->StatusLabel->text(), QStringLiteral("Monitoring OFF"));
    EXPECT_FALSE(window->LineTriggerArmed);
    EXPECT_TRUE(window->ApdComPort1->Open()) << "nothing closes the port that opened";
    EXPECT_TRUE(terminalHasFocus());
}

TEST_F(CommunicationsCommand, isIgnoredWhileItRuns)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    int runs = 0;
    choose([&](TComPortOptions& d) {
        ++runs;
        // Chosen from inside the running dialog. If it were not ignored, the same actions would
        // run again and raise the count above 1.
        window->Communications1->trigger();
        d.Cancel->click();
    });
    EXPECT_EQ(runs, 1);

    // Chosen again afterwards, it runs.
    choose([&](TComPortOptions& d) {
        ++runs;
        d.Cancel->click();
    });
    EXPECT_EQ(runs, 2);
}

TEST_F(CommunicationsCommand, failureWhileListingPortsGoesToTheErrorBoxBeforeTheDialog)
{
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    window->ApdComPort1->SetComNumber(3); // not shown yet: the status bar still says COM1
    const QStringList shown = statusBar(*window);
    const PortSettings before = window->ApdComPort1->Settings();
    // Held by pointer so that the failing probe can be lifted in the middle of the test, before
    // the command is chosen a second time.
    auto failingProbe = std::make_unique<TestHook>(
        &TDeviceSelectionForm::SetTestHook,
        [](const QString&) -> ProbeResult { throw std::runtime_error("Device probe failed"); });
    int runs = 0;
    choose([&](TComPortOptions&) { ++runs; });

    EXPECT_EQ(runs, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Tarvik 16"));
    // The box shows the exception's text with a full stop added.
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Device probe failed."));
    EXPECT_EQ(statusBar(*window), shown);
    EXPECT_EQ(window->ApdComPort1->Settings(), before);
    EXPECT_FALSE(window->ApdComPort1->Open());
    // The dialog was not shown, so the focus stays where it was, unlike after OK or Cancel, which
    // end on the terminal.
    EXPECT_EQ(window->focusWidget(), window->kxDXWindow);
    // The form used for listing the ports is a child of the dialog; it must be gone even though an
    // exception ended the listing.
    EXPECT_TRUE(window->ComPortOptions->findChildren<TDeviceSelectionForm*>().isEmpty());

    // The command runs again once the ports can be listed.
    failingProbe.reset();
    choose([&](TComPortOptions& d) {
        ++runs;
        d.Cancel->click();
    });
    EXPECT_EQ(runs, 1);
}

} // namespace
