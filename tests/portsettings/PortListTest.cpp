// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdTSel.h"
#include "ComPort.h"
#include "DeniedDevice.h"
#include "ForeignLock.h"
#include "PortTestSupport.h"
#include "Pty.h"
#include "TestHook.h"

#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Checks which COM ports get listed, how one port is judged present, and how an entry's text
// carries its COM number. The listing tests map COM numbers to device paths through PortMapping,
// run ListDirectPorts and compare DeviceList with the exact strings. Some tests use
// pseudo-terminals as real devices, others let a TestHook give the probe's answer for a path. The
// builder receives only a pointer to the names, so the mapping has to outlive it.
QStringList listedPorts(const PortMapping& mapping)
{
    TDeviceSelectionForm builder;
    builder.Names = &mapping.names;
    builder.ListDirectPorts();
    return builder.DeviceList;
}

TEST(PortList, isEmptyWhenNoPortIsPresent)
{
    const PortMapping mapping;
    EXPECT_TRUE(listedPorts(mapping).isEmpty());
}

TEST(PortList, listsPresentPortsInOrderAndNothingElse)
{
    Pty com1, com3;
    ASSERT_TRUE(com1.isValid() && com3.isValid());
    // COM3 is given before COM1, yet QMap sorts by key, so the expected order is that of the
    // numbers. COM2 keeps its nonexistent path and must be missing from the result.
    const PortMapping mapping({{3, com3.slavePath()}, {1, com1.slavePath()}});
    EXPECT_EQ(listedPorts(mapping), QStringList({"Direct to COM1", "Direct to COM3"}));
}

// A port another program has locked, in any form of lock file, is listed as
// present, and listing leaves that program's lock alone; a stale lock does
// not hide a free port.
TEST(PortList, portsLockedByOtherProgramsAreListedAndTheirLocksKept)
{
    // A lock counts as stale when its process has ended, so the stale half of this test means
    // nothing without a usable PID.
    const qint64 ended = endedPid();
    ASSERT_GT(ended, 0);
    for (const LockForm form :
         {LockForm::AsciiPid, LockForm::AsciiPidAndName, LockForm::BinaryPid, LockForm::QtForm}) {
        Pty held, stale;
        ASSERT_TRUE(held.isValid() && stale.isValid());
        const PortMapping mapping({{1, held.slavePath()}, {2, stale.slavePath()}});
        // This process is certainly running, so its PID makes the lock a live one. The text is
        // kept to compare the lock file byte for byte after the listing.
        const QByteArray text = lockText(form, ::getpid());
        ForeignLock live(held.slavePath(), text);
        ForeignLock gone(stale.slavePath(), lockText(form, ended));
        ASSERT_TRUE(live.written() && gone.written());
        EXPECT_EQ(listedPorts(mapping), QStringList({"Direct to COM1", "Direct to COM2"})) << int(form);
        EXPECT_EQ(live.contents(), text) << int(form);
    }
}

TEST(PortList, portNumberZeroIsAbsentWithoutAProbe)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    // COM0 leads to a real device here, so its absence can't be put down to a path that does not
    // exist.
    const PortMapping mapping({{0, pty.slavePath()}});
    int probes = 0;
    // The hook would report the port as opened, so a result of absent together with a count of 0
    // shows that the number alone decided.
    const TestHook probe(&TDeviceSelectionForm::SetTestHook, [&probes](const QString&) {
        ++probes;
        return ProbeResult::Opened;
    });
    EXPECT_FALSE(TDeviceSelectionForm::IsPortPresent(0, mapping.names));
    EXPECT_EQ(probes, 0);
}

TEST(PortList, portsAboveSixteenAreNeverListed)
{
    Pty com16, com17;
    ASSERT_TRUE(com16.isValid() && com17.isValid());
    // COM17 also has a real device behind it, so only the upper limit of the listing can keep it
    // out; 16 is the last number included.
    const PortMapping mapping({{16, com16.slavePath()}, {17, com17.slavePath()}});
    EXPECT_EQ(listedPorts(mapping), QStringList({"Direct to COM16"}));
}

TEST(PortList, heldPortsAreListedAndFreePortsAreFreeAfterwards)
{
    Pty other, own, free1, free2;
    ASSERT_TRUE(other.isValid() && own.isValid() && free1.isValid() && free2.isValid());
    const PortMapping mapping({{1, other.slavePath()},
                               {2, own.slavePath()},
                               {4, free1.slavePath()},
                               {12, free2.slavePath()}});

    // COM1 is held by another program, COM2 by the program's own port.
    QSerialPort otherProgram(other.slavePath());
    // QSerialPort opens a device for exclusive use, so while this object is open the probe of COM1
    // meets a port in use.
    ASSERT_TRUE(otherProgram.open(QIODevice::ReadWrite));
    TApdComPort ownPort;
    // The names and the number are set before opening, because together they decide which device
    // COM2 is.
    ownPort.SetPortNames(&mapping.names);
    ownPort.SetComNumber(2);
    ownPort.SetOpen(true);

    EXPECT_EQ(listedPorts(mapping), QStringList({"Direct to COM1", "Direct to COM2", "Direct to COM4",
                                          "Direct to COM12"}));

    // Listing must not disturb a port the program itself has open.
    EXPECT_TRUE(ownPort.Open());
    for (const Pty* pty : {&free1, &free2}) {
        // This open would fail if the listing had kept the device open. The port is closed again
        // by its destructor at the end of each pass.
        QSerialPort port(pty->slavePath());
        EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << pty->slavePath().toStdString();
    }
    ownPort.SetOpen(false);
    otherProgram.close();
}

TEST(PortList, pendingEventsAreHandledBetweenProbes)
{
    Pty com1, com2;
    ASSERT_TRUE(com1.isValid() && com2.isValid());
    const PortMapping mapping({{1, com1.slavePath()}, {2, com2.slavePath()}});
    TDeviceSelectionForm builder;
    builder.Names = &mapping.names;
    // Stays null until the timer fires, which tells an event that never ran from one that saw an
    // empty list.
    std::unique_ptr<QStringList> seen;
    // A zero timer fires only when events are processed, and the test runs no event loop itself,
    // so the snapshot can only be taken inside ListDirectPorts. It must hold COM1 but not yet
    // COM2.
    QTimer::singleShot(0, &builder,
                       [&] { seen = std::make_unique<QStringList>(builder.DeviceList); });
    builder.ListDirectPorts();
    // The event waiting before the listing ran after the first probe.
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, QStringList({"Direct to COM1"}));
    EXPECT_EQ(builder.DeviceList, QStringList({"Direct to COM1", "Direct to COM2"}));
}

TEST(PortList, busyAndOpenedProbesArePresentOthersAbsent)
{
    // COM5 has only a nonexistent path here, so the result for each case comes from the hook's
    // answer.
    const PortMapping mapping;
    struct Case
    {
        ProbeResult probe;
        bool present;
    } cases[] = {{ProbeResult::Opened, true},
                 {ProbeResult::Busy, true},
                 {ProbeResult::Denied, false}, // there, but it cannot be opened
                 {ProbeResult::Failed, false}};
    for (const Case& c : cases) {
        const TestHook probe(&TDeviceSelectionForm::SetTestHook,
                             [&c](const QString&) { return c.probe; });
        EXPECT_EQ(TDeviceSelectionForm::IsPortPresent(5, mapping.names), c.present) << int(c.probe);
    }
}

// A port this user may not open is listed all the same, and marked, so the
// operator learns it is there and why it will not open.
TEST(PortList, aPortThatMayNotBeOpenedIsListedAndMarked)
{
    const PortMapping mapping(
        {{2, QStringLiteral("/dev/t16-denied")}, {4, QStringLiteral("/dev/t16-open")}});
    // COM numbers other than 2 and 4 get Failed and stay off the list. Denied differs by caller:
    // IsPortPresent returns false for it, while the listing keeps the port and repeats its entry
    // in UnopenableList.
    const TestHook probe(&TDeviceSelectionForm::SetTestHook, [](const QString& path) {
        if (path == QLatin1String("/dev/t16-denied"))
            return ProbeResult::Denied;
        if (path == QLatin1String("/dev/t16-open"))
            return ProbeResult::Opened;
        return ProbeResult::Failed;
    });
    TDeviceSelectionForm builder;
    builder.Names = &mapping.names;
    builder.ListDirectPorts();
    EXPECT_EQ(builder.DeviceList, QStringList({"Direct to COM2", "Direct to COM4"}));
    EXPECT_EQ(builder.UnopenableList, QStringList({"Direct to COM2"}));
}

TEST(PortProbe, aDeviceThisUserMayNotOpenIsDenied)
{
    Pty pty;
    // Whether a device refuses access depends on the machine and the user, so an empty path skips
    // the test instead of failing it.
    const QString denied = deniedDevicePath(pty);
    if (denied.isEmpty())
        GTEST_SKIP() << "no device here refuses to be opened with EACCES";
    EXPECT_EQ(probeDevice(denied), ProbeResult::Denied);
}

TEST(PortEntry, readsBackThePortNumber)
{
    // Numbers too large for 16 bits wrap instead of failing: 65537 is 65536 + 1, which leaves 1.
    // With the dollar sign, 10 is read as hexadecimal and gives 16.
    struct Case
    {
        const char* text;
        std::uint16_t port;
    } cases[] = {
        {"Direct to COM1", 1},     {"Direct to COM10", 10},
        {"Direct to COM16", 16},   {"Direct to COM 7", 7}, // leading blanks are skipped
        {"Direct to COM$10", 16},                          // hexadecimal
        {"Direct to COM65537", 1},                         // the low 16 bits
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_TRUE(DirectPortEntry::isDirectPort(text)) << c.text;
        EXPECT_EQ(DirectPortEntry::portNumber(text), c.port) << c.text;
    }
    EXPECT_EQ(DirectPortEntry::text(10), QStringLiteral("Direct to COM10"));
}

TEST(PortEntry, isRecognisedInExactCaseOnlyAndNonNumbersFailToConvert)
{
    EXPECT_FALSE(DirectPortEntry::isDirectPort(QStringLiteral("direct to com1")));
    EXPECT_FALSE(DirectPortEntry::isDirectPort(QString()));
    // The entry text is found anywhere in the string, not just at its start.
    EXPECT_TRUE(DirectPortEntry::isDirectPort(QStringLiteral("my Direct to COM1")));
    // No digits, a trailing blank, a letter and a lone sign all throw. Blanks are thus accepted
    // before the number but not after it.
    for (const char* text :
         {"Direct to COM", "Direct to COM1 ", "Direct to COMx", "Direct to COM+"})
        EXPECT_THROW(DirectPortEntry::portNumber(QString::fromLatin1(text)), EConvertError) << text;
}

} // namespace
