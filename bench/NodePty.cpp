/*
 * Opens a pseudo-terminal pair and pushes bytes into its master with blocking writes, so a slow
 * reader on the slave holds the sender back.
 */
#include "NodePty.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

NodePty::NodePty()
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
}

NodePty::~NodePty()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool NodePty::send(const char* bytes, qsizetype count)
{
    while (count > 0) {
        const ssize_t n = ::write(m_master, bytes, size_t(count));
        if (n < 0) {
            // An interrupted write took nothing, so the same bytes are tried again.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes += n;
        count -= n;
    }
    return true;
}
