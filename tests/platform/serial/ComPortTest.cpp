// SPDX-License-Identifier: GPL-3.0-or-later
// The port object on a pseudo-terminal: opening and its errors, line settings
// on the device, triggers across close and open, sending, and the far end
// going away. A failing fake device shows refused writes.
#include "ComPort.h"
#include "TryMacros.h"
#include "ApdErrors.h"
#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "FakeDevice.h"
#include "Pty.h"
#include "TtyDevice.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the event loop for a while: the time a message box stays up, or a
// check that nothing more arrives.
void runEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A port on COM1, mapped to the slave of a pseudo-terminal, with a capture
// that reads every byte and records the lines at the data events.
class PtyPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        names.setMappings({{1, pty.slavePath()}, {2, "/dev/t16-no-such-device"}});
        port.SetPortNames(&names);
        port.SetComNumber(1);
        port.SetErrorSink([this](const std::exception& error) { errors.push_back(error.what()); });
        port.SetOnTriggerAvail([this](TApdComPort& cp, std::uint16_t count) {
            for (int i = 0; i < count; ++i)
                lineBuffer.append(cp.GetChar());
        });
        port.SetOnTriggerData([this](TApdComPort&, std::uint16_t) {
            lines.push_back(lineBuffer);
            lineBuffer.clear();
        });
    }
    void TearDown() override
    {
        port.SetOpen(false);
    }

    std::vector<std::string> errors; // what reached the error sink
    Pty pty;
    ComPortNames names;
    TApdComPort port;
    QByteArray lineBuffer;
    std::vector<QByteArray> lines;
};

TEST_F(PtyPort, triggersStayArmedAcrossCloseAndOpen)
{
    port.AddDataTrigger("\r", true);
    port.SetOpen(true);
    ASSERT_TRUE(port.Open());
    pty.send("AB\r\nCD\r\n");
    QTRY_COMPARE(lines.size(), std::size_t(2));
    EXPECT_EQ(lines, (std::vector<QByteArray>{"AB", "\r\nCD"}));

    port.SetOpen(false);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.TriggerCount(), 1);
    port.SetOpen(true);
    pty.send("EF\r\nGH\r\n");
    QTRY_COMPARE(lines.size(), std::size_t(4));
    // One data event per carriage return: the trigger is in force once.
    EXPECT_EQ(lines[2], QByteArray("\r\nEF"));
    EXPECT_EQ(lines[3], QByteArray("\r\nGH"));
    EXPECT_EQ(port.TriggerCount(), 1);
}

TEST_F(PtyPort, closingDropsBytesNotDeliveredAndWritingTheSameOpenDoesNothing)
{
    port.AddDataTrigger("\r", true);
    port.SetOpen(true);
    port.SetOpen(true); // the present value: nothing happens
    pty.send("one\r");
    QTRY_COMPARE(lines.size(), std::size_t(1));
    QTRY_COMPARE(lineBuffer, QByteArray("\r"));
    port.SetOpen(false);
    port.SetOpen(false);
    EXPECT_FALSE(port.Open());
}

struct OpenErrorCase
{
    const char* name;
    std::uint16_t comNumber;
    std::function<void(TApdComPort&)> change;
    std::function<void(TApdComPort&)> expectThrow;
};

// Printed by its name: the bytes of the whole case hold padding never set.
void PrintTo(const OpenErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

template <class E> std::function<void(TApdComPort&)> throws()
{
    return [](TApdComPort& p) { EXPECT_THROW(p.SetOpen(true), E); };
}

class OpenErrors : public PtyPort, public ::testing::WithParamInterface<OpenErrorCase>
{
};

TEST_P(OpenErrors, openFailsWithItsKindAndLeavesThePortClosed)
{
    const OpenErrorCase& c = GetParam();
    port.SetComNumber(c.comNumber);
    if (c.change)
        c.change(port);
    c.expectThrow(port);
    EXPECT_FALSE(port.Open());
    // The device is free again: the right settings open it.
    port.SetSettings(PortSettings{});
    port.SetComNumber(1);
    EXPECT_NO_THROW(port.SetOpen(true));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenErrors,
    ::testing::Values(
        OpenErrorCase{"portNumberZero", 0, nullptr, throws<ENoPortSelected>()},
        OpenErrorCase{"missingDevice", 2, nullptr, throws<EBadId>()},
        OpenErrorCase{"numberWithoutDevice", 17, nullptr, throws<EBadId>()},
        OpenErrorCase{"speedZero", 1, [](TApdComPort& p) { p.SetBaud(0); }, throws<EBaudRate>()},
        OpenErrorCase{"negativeSpeed", 1, [](TApdComPort& p) { p.SetBaud(-9600); },
                      throws<EBaudRate>()},
        OpenErrorCase{"nineDataBits", 1, [](TApdComPort& p) { p.SetDataBits(9); },
                      throws<EByteSize>()},
        OpenErrorCase{"fourDataBits", 1, [](TApdComPort& p) { p.SetDataBits(4); },
                      throws<EByteSize>()},
        OpenErrorCase{"parityOutOfRange", 1, [](TApdComPort& p) { p.SetParity(TParity(7)); },
                      throws<EDefault>()},
        OpenErrorCase{"threeStopBits", 1, [](TApdComPort& p) { p.SetStopBits(3); },
                      throws<EDefault>()},
        OpenErrorCase{"zeroStopBits", 1, [](TApdComPort& p) { p.SetStopBits(0); },
                      throws<EDefault>()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PtyPort, openErrorsAreOpenClassAndNameTheDevice)
{
    port.SetComNumber(2);
    try {
        port.SetOpen(true);
        FAIL() << "open succeeded";
    } catch (const EOpenComm& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/t16-no-such-device"), std::string::npos)
            << e.what();
    }
}

TEST_F(PtyPort, openFailsWhenDeviceIsHeldByAnotherPortObject)
{
    port.SetOpen(true);
    TApdComPort second;
    second.SetPortNames(&names);
    second.SetComNumber(1);
    EXPECT_THROW(second.SetOpen(true), EAlreadyOpen);
    EXPECT_FALSE(second.Open());
    // The first port goes on receiving.
    port.AddDataTrigger("\r", true);
    pty.send("still here\r");
    QTRY_COMPARE(lines.size(), std::size_t(1));
}

TEST_F(PtyPort, openFailsWhenDeviceIsHeldByAnotherProgram)
{
    QProcess holder;
    holder.start(QStringLiteral(T16_SERIAL_HOLDER), {pty.slavePath()});
    ASSERT_TRUE(holder.waitForStarted());
    QTRY_VERIFY(holder.canReadLine());
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));

    EXPECT_THROW(port.SetOpen(true), EAlreadyOpen);
    EXPECT_FALSE(port.Open());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_NO_THROW(port.SetOpen(true));
}

struct LineCase
{
    const char* name;
    std::function<void(PortSettings&)> set;
    std::function<void(const termios&)> check;
};

class LineSettings : public PtyPort, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(LineSettings, reachTheDevice)
{
    PortSettings s;
    s.ComNumber = 1;
    GetParam().set(s);
    port.SetSettings(s);
    port.SetOpen(true);
    GetParam().check(pty.slaveSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LineSettings,
    ::testing::Values(
        LineCase{"defaults", [](PortSettings&) {},
                 [](const termios& t) {
                     EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
                     EXPECT_EQ(cfgetispeed(&t), speed_t(B19200));
                     EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
                     EXPECT_FALSE(t.c_cflag & PARENB);
                     EXPECT_FALSE(t.c_cflag & CSTOPB);
                     EXPECT_FALSE(t.c_cflag & CRTSCTS);
                     EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
                 }},
        LineCase{"speed9600TwoStopBits",
                 [](PortSettings& s) {
                     s.Baud = 9600;
                     s.StopBits = 2;
                 },
                 [](const termios& t) {
                     EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
                     EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
                     EXPECT_TRUE(t.c_cflag & CSTOPB);
                 }},
        LineCase{"speed1200", [](PortSettings& s) { s.Baud = 1200; },
                 [](const termios& t) { EXPECT_EQ(cfgetospeed(&t), speed_t(B1200)); }},
        LineCase{"receiveFlowOnlyWithOwnCharacters",
                 [](PortSettings& s) {
                     s.SWFlowOptions = TSWFlowOptions::swfReceive;
                     s.XOnChar = 'Q';
                     s.XOffChar = 'S';
                 },
                 [](const termios& t) {
                     EXPECT_TRUE(t.c_iflag & IXOFF);
                     EXPECT_FALSE(t.c_iflag & IXON);
                     EXPECT_EQ(t.c_cc[VSTART], cc_t('Q'));
                     EXPECT_EQ(t.c_cc[VSTOP], cc_t('S'));
                 }},
        LineCase{"transmitFlowOnly",
                 [](PortSettings& s) { s.SWFlowOptions = TSWFlowOptions::swfTransmit; },
                 [](const termios& t) {
                     EXPECT_TRUE(t.c_iflag & IXON);
                     EXPECT_FALSE(t.c_iflag & IXOFF);
                     EXPECT_EQ(t.c_cc[VSTART], cc_t(17));
                     EXPECT_EQ(t.c_cc[VSTOP], cc_t(19));
                 }},
        LineCase{"bothFlows", [](PortSettings& s) { s.SWFlowOptions = TSWFlowOptions::swfBoth; },
                 [](const termios& t) {
                     EXPECT_TRUE(t.c_iflag & IXON);
                     EXPECT_TRUE(t.c_iflag & IXOFF);
                 }},
        LineCase{"rtsCtsWithDtr",
                 [](PortSettings& s) {
                     s.HWFlow.bits = HWFlowOptions::hwfUseRTS | HWFlowOptions::hwfRequireCTS |
                                     HWFlowOptions::hwfUseDTR;
                 },
                 [](const termios& t) { EXPECT_TRUE(t.c_cflag & CRTSCTS); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A pseudo-terminal holds 8 data bits and no parity only: what it cannot
// take fails the open, what it ignores opens.
TEST_F(PtyPort, byteSizeTheDeviceCannotTakeFailsTheOpen)
{
    port.SetDataBits(7);
    EXPECT_THROW(port.SetOpen(true), EByteSize);
    EXPECT_FALSE(port.Open());
    for (const TParity parity :
         {TParity::pOdd, TParity::pEven, TParity::pMark, TParity::pSpace, TParity::pNone}) {
        port.SetDataBits(8);
        port.SetParity(parity);
        EXPECT_NO_THROW(port.SetOpen(true)) << int(parity);
        port.SetOpen(false);
    }
}

TEST_F(PtyPort, putCharBytesReachTheMasterInOrder)
{
    EXPECT_EQ(port.OutBuffFree(), 4096u); // closed: the whole buffer
    port.SetOpen(true);
    for (const char c : QByteArray("sh/dx\r"))
        port.PutChar(c);
    EXPECT_EQ(pty.receive(5000, 6), QByteArray("sh/dx\r"));
    QTRY_COMPARE(port.OutBuffFree(), 4096u);
}

TEST_F(PtyPort, putCharOnAClosedPortFails)
{
    try {
        port.PutChar('x');
        FAIL() << "PutChar on a closed port succeeded";
    } catch (const ESerialIO& e) {
        EXPECT_STREQ(e.what(), "Failed to put entire block");
    }
}

TEST_F(PtyPort, farEndGoingAwayClosesThePortOnceAndDeliversWhatCameBefore)
{
    port.AddDataTrigger("\r", true);
    std::vector<QString> lost;
    port.SetOnDeviceLost([&](TApdComPort& cp, const QString& reason) {
        EXPECT_FALSE(cp.Open());
        lost.push_back(reason);
    });
    port.SetOpen(true);
    pty.send("DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z\r\n");
    QTRY_COMPARE(lines.size(), std::size_t(1));
    QTRY_COMPARE(lineBuffer, QByteArray("\r\n"));
    // (A pseudo-terminal discards what its slave had not read when the master
    // closes, so only bytes the program read before are delivered.)
    pty.closeMaster();
    QTRY_COMPARE(lost.size(), std::size_t(1));
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(lost[0], QString("the device hung up"));

    // Nothing more comes: no second report, no events, no error box.
    const QByteArray bufferAfterLoss = lineBuffer;
    runEventsFor(300);
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lineBuffer, bufferAfterLoss);
    EXPECT_TRUE(errors.empty());
    EXPECT_THROW(port.PutChar('x'), ESerialIO);
}

// The reason given for a loss says what happened to the device, not what
// the last call on it happened to report.
// A transport plugs in as a kind of device for the paths it serves: a port
// opens that kind for such a path and the terminal device for every other.
TEST_F(PtyPort, aRegisteredKindOfDeviceServesItsPaths)
{
    FakeDevice* made = nullptr;
    DeviceFactory kinds;
    kinds.registerKind("test:", fakeDeviceMaker(made));
    port.SetDeviceFactory(&kinds);
    names.setMappings({{1, "test:node"}, {2, pty.slavePath()}, {3, "TEST:node"}});
    port.AddDataTrigger("\r", true);
    port.SetOpen(true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isOpen());
    made->receive("DX de Q1ABC: 14025.0 Q2XYZ\r");
    QTRY_COMPARE(lines.size(), std::size_t(1));
    EXPECT_EQ(lines[0], QByteArray("DX de Q1ABC: 14025.0 Q2XYZ"));
    port.PutChar('k');
    EXPECT_EQ(made->written, QByteArray("k"));

    // The next open of another path goes to the pty again.
    port.SetOpen(false);
    port.SetComNumber(2);
    port.SetOpen(true);
    port.PutChar('x');
    EXPECT_EQ(pty.receive(5000, 1), QByteArray("x"));

    // The prefix is matched without regard to case.
    port.SetOpen(false);
    port.SetComNumber(3);
    made = nullptr;
    port.SetOpen(true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isOpen());
    port.SetOpen(false);
    port.SetDeviceFactory(nullptr);
}

// What differs between kinds of device is what the device says of itself,
// asked for the port's path whether it is open or not.
TEST_F(PtyPort, whatThePortsDeviceCanDoIsAskedOfTheKindForItsPath)
{
    DeviceFactory kinds;
    kinds.registerKind("test:", [] {
        auto device = std::make_unique<FakeDevice>();
        device->can.holdsFarEnd = false;
        device->can.reconnects = true;
        return device;
    });
    port.SetDeviceFactory(&kinds);
    names.setMappings({{1, "test:node"}, {2, pty.slavePath()}});
    const struct
    {
        std::uint16_t com;
        bool open;
        bool holdsFarEnd;
        bool reconnects;
    } cases[] = {
        {1, false, false, true},
        {1, true, false, true},
        {2, false, true, false},
        {2, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "COM" << c.com << (c.open ? " open" : " closed"));
        port.SetOpen(false);
        port.SetComNumber(c.com);
        port.SetOpen(c.open);
        EXPECT_EQ(port.Capabilities().holdsFarEnd, c.holdsFarEnd);
        EXPECT_EQ(port.Capabilities().reconnects, c.reconnects);
    }
    port.SetOpen(false);
    port.SetDeviceFactory(nullptr);
}

TEST(DeviceLoss, theReasonSaysWhatHappenedToTheDevice)
{
    struct Case
    {
        DeviceAtLoss device;
        const char* reason;
    } cases[] = {
        {{false, false, EIO}, "the device was removed"},
        {{false, false, 0}, "the device was removed"},
        {{false, false, ENODEV}, "the device was removed"},
        {{false, true, EIO}, "the device hung up"},
        {{false, true, 0}, "the device hung up"},
        {{true, false, EIO}, "the device hung up"},
        {{true, true, 0}, "the device hung up"},
        {{false, true, EBADF}, "Bad file descriptor"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deviceLossReason(c.device), QString(c.reason))
            << c.device.pseudoTerminal << c.device.nodeRemains << c.device.error;
}

// A held device leaves what arrives with the system, says nothing, and takes
// it in at the release; then it announces new bytes again.
class HeldDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        device.open(pty.slavePath(), PortSettings{});
    }

    Pty pty;
    TtyDevice device;
};

TEST_F(HeldDevice, keepsBytesWithTheSystemUntilReleased)
{
    QSignalSpy ready(&device, &SerialDevice::readyRead);

    device.setHold(true);
    pty.send("DX de Q1ABC:");
    pty.send("     14025.0  Q2XYZ\r\n");
    QTRY_COMPARE(device.bytesWaiting(), qint64(33));
    runEventsFor(100);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(device.bytesAvailable(), 0);

    device.setHold(false);
    EXPECT_EQ(device.readAll(), QByteArray("DX de Q1ABC:     14025.0  Q2XYZ\r\n"));
    EXPECT_EQ(device.bytesWaiting(), 0);
    ready.clear();
    pty.send("next");
    QTRY_VERIFY(ready.count() > 0);
    EXPECT_EQ(device.readAll(), QByteArray("next"));
}

// Fetching while held takes in what waits, in order behind what came
// before, and the device stays held.
TEST_F(HeldDevice, fetchingWhileHeldKeepsOrderAndTheHold)
{
    QSignalSpy ready(&device, &SerialDevice::readyRead);
    pty.send("one ");
    QTRY_COMPARE(device.bytesAvailable(), qint64(4));
    device.setHold(true);
    ready.clear();
    pty.send("two ");
    QTRY_COMPARE(device.bytesWaiting(), qint64(4));
    device.fetchWaiting();
    pty.send("three");
    QTRY_COMPARE(device.bytesWaiting(), qint64(5));
    runEventsFor(50);
    EXPECT_EQ(ready.count(), 0);
    device.fetchWaiting();
    EXPECT_EQ(device.bytesWaiting(), 0);
    EXPECT_EQ(device.readAll(), QByteArray("one two three"));

    pty.send("four");
    QTRY_COMPARE(device.bytesWaiting(), qint64(4));
    runEventsFor(50);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(device.bytesAvailable(), 0);
    device.setHold(false);
    EXPECT_EQ(device.readAll(), QByteArray("four"));
}

TEST_F(HeldDevice, farEndGoingAwayWhileHeldIsReportedOnce)
{
    QSignalSpy lost(&device, &SerialDevice::lost);
    device.setHold(true);
    pty.closeMaster();
    runEventsFor(50);
    device.setHold(false);
    QTRY_COMPARE(lost.count(), 1);
    EXPECT_FALSE(device.isOpen());
    runEventsFor(100);
    EXPECT_EQ(lost.count(), 1);
}

// Text that trickles in, a few bytes at a time over several gatherings,
// arrives whole and in order, and the port notices new text after a pause.
TEST_F(PtyPort, textTricklingInArrivesWholeAndInOrder)
{
    port.AddDataTrigger("\r", true);
    port.SetOpen(true);
    const QByteArray text = "DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z\r\n"
                            "To ALL de Q3DEF: net tonight\r\n";
    for (qsizetype i = 0; i < text.size(); i += 3) {
        pty.send(text.mid(i, 3));
        runEventsFor(7);
    }
    QTRY_COMPARE(lines.size(), std::size_t(2));
    EXPECT_EQ(lines[0], QByteArray("DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z"));
    EXPECT_EQ(lines[1], QByteArray("\r\nTo ALL de Q3DEF: net tonight"));

    runEventsFor(300); // the line falls quiet
    pty.send("WWV de Q4GHI <18>:   SFI=150\r");
    QTRY_COMPARE(lines.size(), std::size_t(3));
    EXPECT_EQ(lines[2], QByteArray("\r\nWWV de Q4GHI <18>:   SFI=150"));
}

TEST_F(PtyPort, handlerRunningANestedEventLoopLosesNothingAndKeepsOrder)
{
    port.AddDataTrigger("\r", true);
    bool boxShown = false;
    std::size_t linesWhileBoxShown = 0;
    port.SetOnTriggerData([&](TApdComPort&, std::uint16_t) {
        lines.push_back(lineBuffer);
        lineBuffer.clear();
        if (!boxShown) {
            boxShown = true;
            // A modal box: its event loop runs while the node sends on.
            pty.send("line two\rline three\r");
            runEventsFor(300);
            linesWhileBoxShown = lines.size();
        }
    });
    port.SetOpen(true);
    pty.send("line one\r");
    QTRY_COMPARE(lines.size(), std::size_t(3));
    EXPECT_EQ(linesWhileBoxShown, 1u);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"line one", "\rline two", "\rline three"}));
}

TEST_F(PtyPort, exceptionInAHandlerGoesToTheErrorSinkAndTheRestIsDelivered)
{
    port.AddDataTrigger("\r", true);
    port.SetOnTriggerData([&](TApdComPort&, std::uint16_t) {
        lines.push_back(lineBuffer);
        lineBuffer.clear();
        if (lines.size() == 1)
            throw std::runtime_error("Unable to insert a line");
    });
    port.SetOpen(true);
    pty.send("one\rtwo\rthree\r");
    QTRY_COMPARE(lines.size(), std::size_t(3));
    EXPECT_EQ(errors, (std::vector<std::string>{"Unable to insert a line"}));
    EXPECT_EQ(lines[2], QByteArray("\rthree"));
}

TEST_F(PtyPort, handlerClosingThePortStopsDelivery)
{
    port.AddDataTrigger("\r", true);
    port.SetOnTriggerData([&](TApdComPort& cp, std::uint16_t) {
        lines.push_back(lineBuffer);
        cp.SetOpen(false);
    });
    port.SetOpen(true);
    pty.send("one\rtwo\rthree\r");
    QTRY_COMPARE(lines.size(), std::size_t(1));
    runEventsFor(100);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(lineBuffer, QByteArray("one"));
}

TEST_F(PtyPort, terminalReceiverAndCaptureBothSeeEveryByte)
{
    port.AddDataTrigger("\r", true);
    QByteArray shown;
    bool scrollback = true; // the pane reads nothing at first
    const int id = port.AddAvailReceiver([&](TApdComPort& cp, std::uint16_t count) {
        if (scrollback)
            return;
        for (int i = 0; i < count; ++i)
            shown.append(cp.GetChar());
    });
    port.SetOpen(true);
    pty.send("AB\r");
    QTRY_COMPARE(lines.size(), std::size_t(1));
    QTRY_COMPARE(lineBuffer, QByteArray("\r"));
    scrollback = false;
    pty.send("CD\r");
    QTRY_COMPARE(lines.size(), std::size_t(2));
    EXPECT_EQ(lines[1], QByteArray("\rCD"));
    // The pane never gets what came in scrollback.
    QTRY_COMPARE(shown, QByteArray("CD\r"));
    port.RemoveAvailReceiver(id);
    pty.send("EF\r");
    QTRY_COMPARE(lines.size(), std::size_t(3));
    EXPECT_EQ(shown, QByteArray("CD\r"));
}

// A port on a FakeDevice, COM1.
class FakeDevicePort : public ::testing::Test
{
protected:
    FakeDevicePort()
    {
        names.setMappings({{1, "/dev/fake"}});
        port.SetPortNames(&names);
        port.SetComNumber(1);
    }

    ComPortNames names;
    std::unique_ptr<FakeDevice> owned = std::make_unique<FakeDevice>();
    FakeDevice* device = owned.get();
    TApdComPort port{std::move(owned)};
};

TEST_F(FakeDevicePort, putCharFailsWhenTheDeviceRefusesOrItsBufferIsFull)
{
    port.SetOutSize(100);
    port.SetOpen(true);

    port.PutChar('a');
    EXPECT_EQ(device->written, QByteArray("a"));

    device->refuseWrites = true;
    EXPECT_THROW(port.PutChar('b'), ESerialIO);

    device->refuseWrites = false;
    device->waiting = 40;
    EXPECT_EQ(port.OutBuffFree(), 60u);
    device->waiting = 100;
    EXPECT_EQ(port.OutBuffFree(), 0u);
    EXPECT_THROW(port.PutChar('c'), ESerialIO);
    device->waiting = 250; // more than the buffer size
    EXPECT_EQ(port.OutBuffFree(), 0u);
    EXPECT_EQ(device->written, QByteArray("a"));

    port.SetOpen(false);
    EXPECT_EQ(port.OutBuffFree(), 100u);
}

TEST_F(FakeDevicePort, lostDeviceClosesThePortAndCallsTheHandlerOnce)
{
    int calls = 0;
    port.SetOnDeviceLost([&](TApdComPort&, const QString&) { ++calls; });
    port.SetOpen(true);
    emit device->lost("gone");
    emit device->lost("gone again");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(device->isOpen());
}

// A device that loses its far end and reaches it again (a network node):
// the bytes before the end are delivered, then the owner hears that a new
// stream starts, and nothing of a trigger's text seen before counts on.
TEST_F(FakeDevicePort, aStreamThatEndsTakesUnfinishedTriggerTextWithIt)
{
    port.AddDataTrigger("Q9XQZ de", false);
    QStringList events;
    port.SetOnTriggerAvail([&](TApdComPort& cp, std::uint16_t count) {
        QByteArray bytes;
        for (std::uint16_t i = 0; i < count; ++i)
            bytes += cp.GetChar();
        events << "bytes " + QString::fromLatin1(bytes);
    });
    port.SetOnTriggerData([&](TApdComPort&, std::uint16_t) { events << "trigger"; });
    port.SetOnStreamStart([&](TApdComPort&) { events << "start"; });
    port.SetOpen(true);
    device->receive("Q9X");
    emit device->streamEnded();
    device->receive("QZ de|");
    QTRY_COMPARE(events.size(), 4);
    EXPECT_EQ(events, (QStringList{"start", "bytes Q9X", "start", "bytes QZ de|"}));
    // The same text within one stream is the trigger.
    events.clear();
    device->receive("Q9XQZ de");
    QTRY_VERIFY(events.contains("trigger"));
    port.SetOpen(false);
}

// The connection ends while a handler waits in a nested event loop (an
// error box) with lines of it still to come: none of them is lost.
TEST_F(FakeDevicePort, aStreamEndingDuringANestedLoopLosesNoLineOfIt)
{
    port.AddDataTrigger("\r", false);
    QByteArray line;
    QList<QByteArray> lines;
    port.SetOnTriggerAvail([&](TApdComPort& cp, std::uint16_t count) {
        for (std::uint16_t i = 0; i < count; ++i)
            line += cp.GetChar();
    });
    port.SetOnTriggerData([&](TApdComPort&, std::uint16_t) {
        lines << std::exchange(line, {});
        if (lines.size() == 1) {
            QEventLoop box;
            QTimer::singleShot(0, device, [&] {
                emit device->streamEnded();
                box.quit();
            });
            box.exec();
        }
    });
    port.SetOpen(true);
    device->receive("one\rtwo\rthree\r");
    QTRY_COMPARE(lines.size(), 3);
    EXPECT_EQ(lines, (QList<QByteArray>{"one", "\rtwo", "\rthree"}));
    port.SetOpen(false);
}

} // namespace
