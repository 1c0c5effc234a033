/*
 * Gives a test both ends of a pseudo-terminal, whose slave a program opens by its path. The master
 * is non-blocking, so send() and receive() can handle Qt events between tries and a program on the
 * same thread keeps running. Both stop once the master is closed, even by a handled event.
 */
#include "Pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

Pty::Pty()
{
    char name[256] = {};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    // The master starts raw, so the test sees exactly the bytes sent.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    // Kept open until the destructor: on Linux, reading the master fails with EIO while nobody has
    // the slave open.
    m_slave = slave;
    m_slavePath = QString::fromLocal8Bit(name);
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

// Waits in poll and handles no events, so the slave must be read on another thread for a full
// queue to drain.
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

// With expected 0 or less, gathers until the timeout. Otherwise the result can exceed expected, as
// one read takes what is there: asked for 10 with 12 waiting, it returns 12.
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
