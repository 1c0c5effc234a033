// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pty.h"

#include "DeviceLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <vector>

namespace {

struct PtyPair
{
    int master = -1;
    int slave = -1;
    QString slavePath;
};

PtyPair openPair()
{
    PtyPair pair;
    char name[256] = {};
    if (::openpty(&pair.master, &pair.slave, name, nullptr, nullptr) != 0)
        return {};
    pair.slavePath = QString::fromLocal8Bit(name);
    return pair;
}

} // namespace

Pty::Pty()
{
    // Pseudo-terminal numbers are used again as soon as they are free, and a
    // program elsewhere on the machine (another test) can still hold its lock
    // of the number it had, until it sees its device gone and closes it. A
    // pair whose number is locked so is kept open while another is taken, so
    // the same number does not come back.
    std::vector<PtyPair> locked;
    PtyPair pair = openPair();
    while (pair.master >= 0 && locked.size() < 64 &&
           !DeviceLock::liveLockOf(pair.slavePath).isEmpty()) {
        locked.push_back(pair);
        pair = openPair();
    }
    for (const PtyPair& other : locked) {
        ::close(other.master);
        ::close(other.slave);
    }
    if (pair.master < 0)
        return;
    const int master = pair.master;
    const int slave = pair.slave;
    // The master starts raw, so the test sees exactly the bytes sent.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slave = slave;
    m_slavePath = pair.slavePath;
}

Pty::~Pty()
{
    closeMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

void Pty::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            // The slave's input queue is full: let the program read.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
}

bool Pty::sendFromThread(const char* bytes, qsizetype count)
{
    while (m_master >= 0 && count > 0) {
        const ssize_t n = ::write(m_master, bytes, size_t(count));
        if (n > 0) {
            bytes += n;
            count -= n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else {
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 100);
        }
    }
    return count == 0;
}

QByteArray Pty::receive(int timeoutMs, int expected)
{
    QByteArray result;
    QDeadlineTimer deadline(timeoutMs);
    while (m_master >= 0 && !deadline.hasExpired()) {
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            result.append(buffer, n);
            if (expected > 0 && result.size() >= expected)
                break;
            continue;
        }
        // The program writes from its event loop: keep it running.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return result;
}

void Pty::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

termios Pty::slaveSettings() const
{
    termios t{};
    ::tcgetattr(m_slave, &t);
    return t;
}
