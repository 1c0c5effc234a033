// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lock files of other programs for a device, in the lock directory this
// program uses, in the forms such programs write; removed again when the
// guard goes (a failed assertion leaves none behind).
#include "DeviceLock.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QSysInfo>

#include <cstdint>
#include <cstring>

enum class LockForm { AsciiPid, AsciiPidAndName, BinaryPid, QtForm };

// The contents of a lock file of pid in the given form.
inline QByteArray lockText(LockForm form, qint64 pid)
{
    switch (form) {
    case LockForm::AsciiPid:
        return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
    case LockForm::AsciiPidAndName:
        return QByteArray::number(pid).rightJustified(10, ' ') + "\nminicom\n";
    case LockForm::BinaryPid: {
        const auto value = std::int32_t(pid);
        QByteArray bytes(4, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    }
    case LockForm::QtForm:
        return QByteArray::number(pid) + "\nother-program\n" +
               QSysInfo::machineHostName().toLocal8Bit() + '\n';
    }
    return {};
}

// The pid of a process that has ended.
inline qint64 endedPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

class ForeignLock
{
public:
    ForeignLock(const QString& devicePath, const QByteArray& contents)
        : m_path(DeviceLock::ownDirectory() + QLatin1Char('/') + DeviceLock::fileName(devicePath))
    {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            m_written = file.write(contents) == contents.size();
    }
    ~ForeignLock() { QFile::remove(m_path); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool written() const { return m_written; }
    const QString& path() const { return m_path; }
    QByteArray contents() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
    bool m_written = false;
};
