// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A FIFO in the test's own folder, for code that must not open one. Should
// the code block on it all the same, the FIFO is given a peer of its own
// after a while, so the blocked open returns and the test can fail instead
// of hanging; released() says it came to that.
#include <QFile>
#include <QString>

#include "DelayedRelease.h"

#include <memory>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// Makes a character device node (1, 5 reads zeros without end; 1, 3 takes
// every byte); empty when made, else why not (it needs root).
inline std::string makeCharDevice(const QString& path, unsigned major, unsigned minor)
{
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(major, minor)) == 0)
        return {};
    return "cannot make a device node here (" + std::string(std::strerror(errno)) +
           "): that needs root";
}

class Fifo
{
public:
    explicit Fifo(const QString& path) : m_name(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_name.constData(), 0600) == 0;
        if (m_made) // reader and writer at once: an open of either kind returns
            m_release = std::make_unique<DelayedRelease>(std::chrono::seconds(10), [this] {
                m_peer = ::open(m_name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            });
    }
    ~Fifo()
    {
        m_release.reset();
        if (m_peer >= 0)
            ::close(m_peer);
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    bool made() const { return m_made; }
    bool released() const { return m_release && m_release->released(); }

private:
    QByteArray m_name;
    bool m_made = false;
    int m_peer = -1;
    std::unique_ptr<DelayedRelease> m_release;
};
