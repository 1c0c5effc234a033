// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeTcp.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

NodeTcp::NodeTcp()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // sin_port stays 0, so the system picks a free port, which getsockname() reads back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listen, 1) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(m_listen);
        // A throwing constructor gets no destructor call, hence the close above.
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
}

NodeTcp::~NodeTcp()
{
    if (m_caller >= 0)
        ::close(m_caller);
    ::close(m_listen);
}

QByteArray NodeTcp::address() const
{
    return "telnet://127.0.0.1:" + QByteArray::number(m_port);
}

bool NodeTcp::accept()
{
    // accept() alone could block for ever; poll() ends the wait after 60 s.
    pollfd waiting{m_listen, POLLIN, 0};
    if (::poll(&waiting, 1, 60000) != 1)
        return false;
    m_caller = ::accept(m_listen, nullptr, nullptr);
    const char offers[] = {'\xff', '\xfb', '\x01', '\xff', '\xfb', '\x03'};
    return m_caller >= 0 && send(offers, sizeof offers);
}

bool NodeTcp::askLogin()
{
    if (!send("\r\nlogin: "))
        return false;
    // Reading byte by byte leaves what follows the newline in the socket; the 10 s limit starts
    // anew for each byte.
    for (char c = 0; c != '\n';) {
        pollfd answer{m_caller, POLLIN, 0};
        if (::poll(&answer, 1, 10000) != 1 || ::recv(m_caller, &c, 1, 0) != 1)
            return false;
        m_login.append(c);
    }
    return true;
}

QByteArray NodeTcp::login() const
{
    QByteArray call;
    for (const char c : m_login) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test, so
        // \xff\xfd\x01Q1OPR\r\n gives Q1OPR.
        if (c > ' ' && c < 0x7f)
            call.append(c);
    }
    return call;
}

bool NodeTcp::send(const char* bytes, qsizetype count)
{
    while (count > 0) {
        // MSG_NOSIGNAL makes a closed connection an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(m_caller, bytes, size_t(count), MSG_NOSIGNAL);
        if (n < 0)
            return false;
        bytes += n;
        count -= n;
    }
    return true;
}

int NodeTcp::unsent() const
{
    int queued = 0;
    // 0 can also mean no connection yet or a failed query.
    return m_caller >= 0 && ::ioctl(m_caller, SIOCOUTQ, &queued) == 0 ? queued : 0;
}
