// SPDX-License-Identifier: GPL-3.0-or-later
// Lock files of serial devices: what each form says, and that a device locked
// by a live process is busy for the port and the presence probe while a lock
// of an ended process is stale.
#include "ApdErrors.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "DeviceLock.h"
#include "DeviceProbe.h"
#include "ForeignLock.h"
#include "Pty.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct LockCase
{
    const char* what;
    QByteArray content;
    qint64 pid;
    DeviceLock::Holder holder; // pid 4242 runs, every other does not
};

TEST(DeviceLock, readsEveryFormProgramsWrite)
{
    const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
    const auto binary = [](std::int32_t pid) {
        return QByteArray(reinterpret_cast<const char*>(&pid), sizeof pid);
    };
    using H = DeviceLock::Holder;
    const LockCase cases[] = {
        {"ascii, padded", "      4242\n", 4242, H::Live},
        {"ascii, no newline", "4242", 4242, H::Live},
        {"ascii with the program's name", "      4242\npicocom\n", 4242, H::Live},
        {"ascii of an ended process", "      4243\n", 4243, H::Dead},
        {"binary", binary(4242), 4242, H::Live},
        {"binary of an ended process", binary(4243), 4243, H::Dead},
        {"Qt's form, this host", "4242\ntarvik16\n" + host + "\n", 4242, H::Live},
        {"Qt's form, ended", "4243\ntarvik16\n" + host + "\n", 4243, H::Dead},
        {"Qt's form, another host", "4243\ntarvik16\nfar-away-host\n", 4243, H::Live},
        {"empty", "", 0, H::Dead},
        {"not a number", "hello\n", 0, H::Dead},
        {"digits run into letters", "4242x\n", 0, H::Dead},
        {"zero", "0\n", 0, H::Dead},
        {"binary zero", binary(0), 0, H::Dead},
        {"binary negative", binary(-5), 0, H::Dead},
        {"too many digits", "123456789012\n", 0, H::Dead},
    };
    const auto alive = [](qint64 pid) { return pid == 4242; };
    for (const LockCase& c : cases) {
        const DeviceLock lock(c.content);
        EXPECT_EQ(lock.pid(), c.pid) << c.what;
        EXPECT_EQ(lock.holder(alive), c.holder) << c.what;
    }
}

TEST(DeviceLock, fileNamesAndDirectories)
{
    EXPECT_EQ(DeviceLock::fileName("/dev/ttyUSB0"), QString("LCK..ttyUSB0"));
    EXPECT_EQ(DeviceLock::fileName("/dev/pts/3"), QString("LCK..pts_3"));
    EXPECT_EQ(DeviceLock::fileName("/srv/ports/tnc"), QString("LCK..tnc"));
    EXPECT_TRUE(DeviceLock::processRuns(::getpid()));
    EXPECT_FALSE(DeviceLock::processRuns(endedPid()));
    EXPECT_TRUE(DeviceLock::directories().contains(DeviceLock::ownDirectory()));
}

// Another program's lock on the pty: the form it is written in, and whether
// its process runs (the test itself) or has ended.
struct ForeignCase
{
    const char* what;
    LockForm form;
    bool live;
};

const ForeignCase foreignCases[] = {
    {"ascii pid", LockForm::AsciiPid, true},
    {"ascii pid and name", LockForm::AsciiPidAndName, true},
    {"binary pid", LockForm::BinaryPid, true},
    {"Qt's form", LockForm::QtForm, true},
    {"ascii pid, ended", LockForm::AsciiPid, false},
    {"ascii pid and name, ended", LockForm::AsciiPidAndName, false},
    {"binary pid, ended", LockForm::BinaryPid, false},
    {"Qt's form, ended", LockForm::QtForm, false},
};

TEST(ForeignLockFile, liveHolderMakesTheDeviceBusyAndAStaleLockIsTakenOver)
{
    const qint64 ended = endedPid();
    ASSERT_GT(ended, 0);
    for (const ForeignCase& c : foreignCases) {
        Pty pty;
        ASSERT_TRUE(pty.isValid());
        ComPortNames names;
        names.setMappings({{1, pty.slavePath()}});
        const QByteArray text = lockText(c.form, c.live ? ::getpid() : ended);
        ForeignLock lock(pty.slavePath(), text);
        ASSERT_TRUE(lock.written()) << lock.path().toStdString();

        EXPECT_EQ(probeDevice(pty.slavePath()), c.live ? ProbeResult::Busy : ProbeResult::Opened)
            << c.what;
        TApdComPort port;
        port.SetPortNames(&names);
        port.SetComNumber(1);
        if (c.live) {
            EXPECT_THROW(port.SetOpen(true), EAlreadyOpen) << c.what;
            EXPECT_FALSE(port.Open());
            // The other program's lock is left alone.
            EXPECT_EQ(lock.contents(), text) << c.what;
            continue;
        }
        ASSERT_NO_THROW(port.SetOpen(true)) << c.what;
        // The stale lock became this program's own, and goes at the close.
        EXPECT_EQ(DeviceLock(lock.contents()).pid(), ::getpid()) << c.what;
        port.PutChar('x');
        EXPECT_EQ(pty.receive(5000, 1), QByteArray("x")) << c.what;
        port.SetOpen(false);
        EXPECT_FALSE(QFile::exists(lock.path())) << c.what;
    }
}

} // namespace
