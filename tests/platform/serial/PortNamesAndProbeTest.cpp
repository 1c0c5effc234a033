// SPDX-License-Identifier: GPL-3.0-or-later
// Which device "COM" n is, and the presence probe of the port list.
#include "ComPort.h"
#include "TryMacros.h"
#include "ComPortNames.h"
#include "DeviceProbe.h"
#include "Pty.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks how port numbers turn into device paths, and what the probe reports for a device that is
// free, held or unusable. The two halves meet where setMappings binds number 3 to the slave path
// of a pseudo-terminal, so a port opened by number and a probe given a path reach the same device.
// Busy is provoked once by a port of this process and once by a helper process.
struct NameCase
{
    std::uint16_t port;
    const char* path;
};

TEST(ComPortNames, defaultsCoverUsbAcmAndOnboardPorts)
{
    const ComPortNames names;
    const NameCase cases[] = {
        {0, ""},
        {1, "/dev/ttyUSB0"},
        {4, "/dev/ttyUSB3"},
        {5, "/dev/ttyACM0"},
        {8, "/dev/ttyACM3"},
        {9, "/dev/ttyS0"},
        {16, "/dev/ttyS7"},
        {17, ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(names.devicePath(c.port), QString(c.path)) << "COM" << c.port;
}

TEST(ComPortNames, mappingsReplaceTheDefaultsOfTheirNumbersOnly)
{
    ComPortNames names;
    // Three cases in one set: 1 overrides a default, 20 lies beyond the defaults, which end at 16,
    // and 0 has to be ignored even when mapped.
    names.setMappings({{1, "/dev/ttyAMA0"}, {20, "/dev/rfcomm0"}, {0, "/dev/ttyS9"}});
    EXPECT_EQ(names.devicePath(1), QString("/dev/ttyAMA0"));
    EXPECT_EQ(names.devicePath(2), QString("/dev/ttyUSB1"));
    EXPECT_EQ(names.devicePath(20), QString("/dev/rfcomm0"));
    EXPECT_EQ(names.devicePath(0), QString()); // 0 is no port
    // A new set replaces the one before.
    names.setMappings({{2, "/dev/ttyAMA1"}});
    EXPECT_EQ(names.devicePath(1), QString("/dev/ttyUSB0"));
    EXPECT_EQ(names.devicePath(2), QString("/dev/ttyAMA1"));
}

TEST(DeviceProbe, freeDeviceOpensAndIsFreeAgainAfterwards)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    const termios before = pty.slaveSettings();
    EXPECT_EQ(probeDevice(pty.slavePath()), ProbeResult::Opened);
    // A first probe that kept the device would make this second one report Busy.
    EXPECT_EQ(probeDevice(pty.slavePath()), ProbeResult::Opened);
    // No line settings are left behind.
    const termios after = pty.slaveSettings();
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    ComPortNames names;
    names.setMappings({{3, pty.slavePath()}});
    TApdComPort port;
    // The port is given a pointer, so names is declared before it and is destroyed after it.
    port.SetPortNames(&names);
    port.SetComNumber(3);
    EXPECT_NO_THROW(port.SetOpen(true));
    port.SetOpen(false);
}

TEST(DeviceProbe, deviceHeldByThisProgramsPortIsBusy)
{
    Pty pty;
    ComPortNames names;
    names.setMappings({{3, pty.slavePath()}});
    TApdComPort port;
    port.SetPortNames(&names);
    port.SetComNumber(3);
    port.SetOpen(true);
    EXPECT_EQ(probeDevice(pty.slavePath()), ProbeResult::Busy);
    // The probe leaves the port as it was.
    EXPECT_TRUE(port.Open());
    // A byte reaching the master shows that the line still carries data, which the open flag alone
    // would not prove.
    port.PutChar('x');
    EXPECT_EQ(pty.receive(5000, 1), QByteArray("x"));
    port.SetOpen(false);
}

TEST(DeviceProbe, deviceHeldByAnotherProgramIsBusy)
{
    Pty pty;
    QProcess holder;
    holder.start(QStringLiteral(T16_SERIAL_HOLDER), {pty.slavePath()});
    ASSERT_TRUE(holder.waitForStarted());
    // Probing before the helper has reported could run ahead of its open and find the device free.
    QTRY_VERIFY(holder.canReadLine());
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
    EXPECT_EQ(probeDevice(pty.slavePath()), ProbeResult::Busy);
    // End of input ends the helper's read loop; it then closes the device and exits, which the
    // next line waits for.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_EQ(probeDevice(pty.slavePath()), ProbeResult::Opened);
}

TEST(DeviceProbe, missingDeviceOrNoSerialDeviceFails)
{
    EXPECT_EQ(probeDevice("/dev/t16-no-such-device"), ProbeResult::Failed);
    // This path exists, unlike the one above, so the failure has to come from its not being a
    // serial line.
    EXPECT_EQ(probeDevice("/dev/null"), ProbeResult::Failed);
    EXPECT_EQ(probeDevice(QString()), ProbeResult::Failed);
}

} // namespace
