// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device that is there and that this user may not open: the open fails
// with EACCES, as it does for a serial port of group dialout when the user
// is not in that group.
#include "Pty.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The slave of `pty` with every permission taken away; for the superuser,
// whom permissions do not stop, a kernel file that refuses to be opened for
// writing. Empty when there is no such device here.
inline QString deniedDevicePath(const Pty& pty)
{
    auto refused = [](const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        return errno == EACCES;
    };
    if (::geteuid() != 0 && pty.isValid() &&
        ::chmod(QFile::encodeName(pty.slavePath()).constData(), 0) == 0 && refused(pty.slavePath()))
        return pty.slavePath();
    for (const char* path : {"/sys/kernel/notes", "/sys/kernel/vmcoreinfo"}) {
        if (QFile::exists(QString::fromLatin1(path)) && refused(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}
