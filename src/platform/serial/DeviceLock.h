// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock files of serial devices, as programs on this machine write them:
// "LCK..<device>" in a lock directory, holding the pid of the program that
// has the device. Three forms are in use: the pid in ASCII (padded with
// spaces, with or without a newline, sometimes followed by the program's
// name), the pid as 4 binary bytes, and Qt's form (pid, program name and
// host name, a line each). A lock naming a live process means the device is
// busy; only a lock of a process that is gone is stale and may be removed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceLock
{
public:
    enum class Holder {
        Live, // the process named is running (or runs on another host)
        Dead, // the process named is gone, or the file names none: stale
    };
    using ProcessCheck = std::function<bool(qint64 pid)>;

    explicit DeviceLock(QByteArray content) : m_content(std::move(content)) {}

    // The pid the lock names; 0 when it names none.
    qint64 pid() const;
    // The host the lock was taken on, where the file says (Qt's form).
    QByteArray host() const;
    // Whether the holder still runs; alive tells whether a local pid runs.
    Holder holder(const ProcessCheck& alive = processRuns) const;

    static bool processRuns(qint64 pid);

    // The lock file's name for a device path: "LCK..ttyUSB0" for
    // /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3.
    static QString fileName(const QString& devicePath);
    // The directories where programs put these files, in the order they
    // look for a writable one; existing ones only, each once.
    static QStringList directories();
    // Where this program puts its own lock: the first writable directory,
    // as other Qt programs choose it (so that each sees the other's lock).
    static QString ownDirectory();

    // The live holder's lock of the device in any of the directories, or an
    // empty text when there is none. Stale locks found on the way are
    // removed where that is allowed.
    static QString liveLockOf(const QString& devicePath);

private:
    QByteArray m_content;
};
