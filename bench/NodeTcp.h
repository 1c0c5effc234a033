// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cluster node's end of a telnet connection on 127.0.0.1 for the
// benchmarks: listens on a free port, accepts the program and sends it bytes
// with blocking writes (from any one thread).

#include <QByteArray>
#include <cstdint>

class NodeTcp
{
public:
    NodeTcp(); // throws std::runtime_error where it cannot listen
    ~NodeTcp();
    NodeTcp(const NodeTcp&) = delete;
    NodeTcp& operator=(const NodeTcp&) = delete;

    std::uint16_t port() const { return m_port; }
    // The device path the program's port takes: telnet://127.0.0.1:PORT.
    QByteArray address() const;

    // Takes the program's connection (waiting a minute at most) and offers
    // what a node offers.
    bool accept();
    // Asks for the program's call ("login: ") and waits for its answer line
    // (10 s at most).
    bool askLogin();
    // The call it answered with (the telnet answers before it left out).
    QByteArray login() const;

    bool send(const char* bytes, qsizetype count);
    bool send(const QByteArray& bytes) { return send(bytes.constData(), bytes.size()); }

    // Bytes written and not yet read by the program.
    int unsent() const;

private:
    int m_listen = -1;
    int m_caller = -1;
    std::uint16_t m_port = 0;
    QByteArray m_login;
};
